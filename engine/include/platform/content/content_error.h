// A problem found in content: the file, the path inside it and what is wrong.
#pragma once

#include <string>
#include <vector>

namespace km::content {

struct content_error {
  std::string file;     // "content/levels/level_07.json"
  std::string path;     // "/objects/env/components/TVXGameController/waypoints[3]"
  std::string message;  // "no object with id \"wp4\""
  std::string text() const { return path.empty() ? file + ": " + message : file + ": " + path + ": " + message; }
};

using error_list = std::vector<content_error>;

}  // namespace km::content
