// Lines logged since a capture began, for tests that provoke errors on purpose: the terminal
// echo is off while a capture lives, and the sink still records every line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace km_test {

class log_capture {
 public:
  log_capture() : start_(km::log::lines().size()) { km::log::set_echo(false); }
  ~log_capture() { km::log::set_echo(true); }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  // Forget what was logged so far (set-up noise before the steps under test).
  void reset() { start_ = km::log::lines().size(); }

  std::vector<std::string> lines(km::log::level lvl) const {
    return collect([lvl](const km::log::line& l) { return l.lvl == lvl; });
  }
  // Every line, of either level.
  std::vector<std::string> all_lines() const {
    return collect([](const km::log::line&) { return true; });
  }
  std::vector<std::string> errors() const { return lines(km::log::level::error); }
  // A line of either level that holds `part`.
  bool logged(std::string_view part) const {
    for (const auto& l : all_lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // An error line that holds every one of `parts`.
  bool has_error_with(std::initializer_list<std::string_view> parts) const {
    for (const auto& err : errors()) {
      bool every = true;
      for (auto part : parts) every = every && err.find(part) != std::string::npos;
      if (every) return true;
    }
    return false;
  }
  // Info lines that are exactly `text`.
  int count_info(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines(km::log::level::info)) n += l == text ? 1 : 0;
    return n;
  }

 private:
  template <typename Keep>
  std::vector<std::string> collect(Keep keep) const {
    std::vector<std::string> out;
    const auto& all = km::log::lines();
    // The sink may have been cleared since the capture began.
    for (std::size_t i = std::min(start_, all.size()); i < all.size(); ++i)
      if (keep(all[i])) out.push_back(all[i].text);
    return out;
  }

  std::size_t start_;
};

}  // namespace km_test
