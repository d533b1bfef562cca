/*
 * Walks the line once with a single index, skipping blanks and collecting either a quoted or a
 * bare word at each stop. An error returns at once with the words found so far, so the caller has
 * to look at the error before using the tokens.
 */
#include "app/script_lexer.h"

namespace km::app {

lex_result lex_line(std::string_view line) {
  lex_result out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Checked only where a word would start, so a#b is one word and "#" in quotes is text.
    if (c == '#') break;
    token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character is kept as it is: \n stays two characters.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text.push_back(line[i++]);
          continue;
        }
        t.text.push_back(d);
      }
      if (!closed) {
        out.error = "unterminated quoted text";
        return out;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (line[i] == '"') {
          out.error = "a quote inside a word; put spaces around quoted text";
          return out;
        }
        t.text.push_back(line[i++]);
      }
    }
    out.tokens.push_back(std::move(t));
  }
  return out;
}

}  // namespace km::app
