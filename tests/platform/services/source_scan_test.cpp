// No code under src/ may start programs through a shell: no system() and no popen() call,
// whoever wrote it. Comments and string literals are not calls and are skipped.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services_test.h"

namespace km::services {
namespace {

// The text with comments, string and character literals blanked (newlines kept, so line
// numbers still match).
std::string code_only(const std::string& s) {
  // Characters are overwritten and never removed, so an offset in the result is the same offset in
  // the input. shell_calls depends on this when it finds a call in the blanked text and quotes the
  // line from the original.
  std::string out = s;
  enum class in { code, line_comment, block_comment, string, chr, raw } state = in::code;
  std::string raw_end;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // The NUL stands in at the end of the text, so looking ahead stays in range.
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    auto blank = [&](std::size_t k) {
      if (out[k] != '\n') out[k] = ' ';
    };
    switch (state) {
      case in::code:
        if (c == '/' && next == '/') {
          state = in::line_comment;
          blank(i);
        } else if (c == '/' && next == '*') {
          state = in::block_comment;
          blank(i);
          blank(++i);
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_'))) {
          // An R that ends a longer identifier is no raw string prefix, which the condition above
          // rules out. The delimiter is whatever stands between the quote and this parenthesis.
          const std::size_t open = s.find('(', i + 2);
          if (open == std::string::npos) break;
          // For R"x(system("rm"))x" the delimiter is x, so the literal ends only at )x" and the
          // quotes around rm do not close it.
          raw_end = ")" + s.substr(i + 2, open - i - 2) + "\"";
          for (std::size_t k = i; k <= open; ++k) blank(k);
          i = open;
          state = in::raw;
        } else if (c == '"') {
          // The quotes themselves stay in the output; only what is between them is blanked.
          state = in::string;
        } else if (c == '\'') {
          state = in::chr;
        }
        break;
      case in::line_comment:
        if (c == '\n') {
          state = in::code;
        } else {
          blank(i);
        }
        break;
      case in::block_comment:
        blank(i);
        if (c == '*' && next == '/') {
          blank(++i);
          state = in::code;
        }
        break;
      case in::string:
      case in::chr:
        if (c == '\\') {
          blank(i);
          if (i + 1 < s.size()) blank(++i);
        } else if ((state == in::string && c == '"') || (state == in::chr && c == '\'')) {
          // Each kind of literal is closed only by its own quote. In '"' the double quote is plain
          // content, so a system(x) behind it is still seen as code.
          state = in::code;
        } else {
          blank(i);
        }
        break;
      case in::raw:
        if (s.compare(i, raw_end.size(), raw_end) == 0) {
          // Stops on the last character of the closing sequence; the loop's own increment moves
          // past it.
          i += raw_end.size() - 1;
          state = in::code;
        } else {
          blank(i);
        }
        break;
    }
  }
  return out;
}

// Whether the name at `at` with its '(' at `open` starts a constructor's member initialiser
// ("world(...) : eng(e), system(sys) {"): it follows ':' or ',' outside any parentheses and its
// closing ')' is followed by ',' or '{'. A call statement ends with ';' instead.
bool is_member_initialiser(const std::string& code, std::size_t at, std::size_t open) {
  std::size_t b = at;
  while (b > 0 && std::isspace(static_cast<unsigned char>(code[b - 1]))) --b;
  if (b == 0) return false;
  const char before = code[b - 1];
  // A double colon is a scope, not the start of an initialiser list, so std::system( stays a call.
  const bool after_colon = before == ':' && (b < 2 || code[b - 2] != ':');
  if (!after_colon && before != ',') return false;
  // Parentheses are counted from the start of the text. In "int a = f(1, system(x));" the comma
  // lies inside f's open parenthesis, depth 1, so this is an argument and counts as a call.
  const auto depth = std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(b), '(') -
                     std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(b), ')');
  if (depth != 0) return false;
  int inner = 0;
  std::size_t k = open;
  for (; k < code.size(); ++k) {
    // Finds the parenthesis that matches the one at open. For system(make()) the count goes 1, 2,
    // 1, 0 and the loop stops at the last one.
    if (code[k] == '(') ++inner;
    if (code[k] == ')' && --inner == 0) break;
  }
  for (++k; k < code.size() && std::isspace(static_cast<unsigned char>(code[k])); ++k) {
  }
  // This decides the cases the colon leaves open: in "case 1: system("ls");" a semicolon follows,
  // so it is a call. The bounds check covers text that ends before the parenthesis closes.
  return k < code.size() && (code[k] == ',' || code[k] == '{');
}

// "file:line: text" for every call of system( or popen( (bare, std:: or ::), also when the
// parenthesis sits on the next line. Member calls (x.system(), p->popen()) and member
// initialisers of something named system are not the C library's and are skipped.
std::vector<std::string> shell_calls(const std::string& text, const std::string& name) {
  // The first group needs a character that cannot belong to a name, or the start of the text,
  // which keeps ecosystem( and my_system( out. \s also matches a newline, so a parenthesis on the
  // next line is found.
  static const std::regex call(R"((^|[^A-Za-z0-9_])(system|popen)\s*\()");
  std::vector<std::string> found;
  const std::string code = code_only(text);
  for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
    const auto at = static_cast<std::size_t>(it->position(2));
    // The match ends with the parenthesis, so its last character is the opening one.
    const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0) - 1);
    std::size_t b = at;
    while (b > 0 && std::isspace(static_cast<unsigned char>(code[b - 1]))) --b;
    // Blanks before the name were skipped above, so "x. system(" is a member call too.
    const bool member_access = b > 0 && (code[b - 1] == '.' || (b > 1 && code[b - 1] == '>' && code[b - 2] == '-'));
    if (member_access || is_member_initialiser(code, at, open)) continue;
    // On the first line there is no newline to find and the line starts at 0. Likewise min() turns
    // a missing newline at the end into the text's length.
    const std::size_t line_start = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
    const std::size_t line_end = std::min(text.find('\n', at), text.size());
    const auto line_no =
        1 + static_cast<std::size_t>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    found.push_back(name + ":" + std::to_string(line_no) + ": " + text.substr(line_start, line_end - line_start));
  }
  return found;
}

TEST(ServicesSourceScan, FindsCallsAndIgnoresCommentsStringsAndLookalikes) {
  struct row {
    const char* code;
    std::size_t calls;
  };
  // Lookalikes sit beside real calls: the initialiser "w::w() : system(make()), other(1) {}" gives
  // 0, while the case label followed by system("ls"); gives 1.
  const row rows[] = {
      {"int r = system(\"ls\");", 1},
      {"std::system (cmd.c_str());", 1},
      {"::popen(cmd, \"r\");", 1},
      {"auto f = popen\n(cmd, \"r\");", 1},
      {"std::filesystem::path p; filesystem(x);", 0},
      {"ecosystem(3); my_system(1); system_clock::now();", 0},
      {"// never call system() here", 0},
      {"/* popen(x) */ int a;", 0},
      {"log(\"no system() or popen() please\");", 0},
      {"auto s = R\"x(system(\"rm\"))x\";", 0},
      {"char c = '\"'; system(x);", 1},
      {"world::world(engine& e, physics_system& sys) : eng(e), system(sys) {}", 0},
      {"w::w() : system(make()), other(1) {}", 0},
      {"switch (k) { case 1: system(\"ls\"); }", 1},
      {"int a = f(1, system(x));", 1},
      {"physics.system(dt); ptr->popen(x);", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(shell_calls(r.code, "t").size(), r.calls) << r.code;
}

TEST(ServicesSourceScan, NoShellCallsUnderSrc) {
  const fs::path src = services_test::source_dir() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::size_t files = 0;
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const auto ext = e.path().extension().string();
    // Other files, such as data or build scripts, are passed over and do not add to the file
    // count.
    if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc" && ext != ".c" && ext != ".inl") continue;
    ++files;
    const auto hits = shell_calls(services_test::read_bytes(e.path()), fs::relative(e.path(), src).string());
    found.insert(found.end(), hits.begin(), hits.end());
  }
  // A wrong or nearly empty folder would give no hits and pass, so the test also asks that a real
  // tree was read.
  EXPECT_GT(files, 10u);
  // Adds one failure per hit, so a single run lists them all.
  for (const auto& f : found) ADD_FAILURE() << "shell call: " << f;
}

}  // namespace
}  // namespace km::services
