// Splits one scenario line into words. "Quoted text" is one word (\" and \\ escape);
// an unquoted '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km::app {

struct token {
  std::string text;
  bool quoted = false;
};

struct lex_result {
  std::vector<token> tokens;
  std::string error;  // empty when the line was well formed
};

lex_result lex_line(std::string_view line);

}  // namespace km::app
