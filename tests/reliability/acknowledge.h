// How a crash-test writer tells its parent what it has stored.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace km_test {

// One write(2) per line: a pipe takes up to PIPE_BUF bytes whole, so a kill never leaves half
// a line behind, and no stdio buffer can hold an acknowledgement back.
inline bool say(std::string_view line) {
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace km_test
