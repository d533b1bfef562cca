/*
 * Creates a file that must not exist yet and writes the whole text to it, reporting the first
 * failure as one line.
 */
#include "app/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace km::app {

bool write_new_file(const std::filesystem::path& file, std::string_view text, std::string& error) {
  // O_EXCL makes the existence check and the creation one step, so no other process can slip a
  // file in between.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    error = e == EEXIST ? fmt::format("{} exists already; name a new file", file.string())
                        : fmt::format("cannot create {}: {}", file.string(), std::strerror(e));
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from done.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = fmt::format("writing {} failed: {}", file.string(), std::strerror(errno));
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) {
    error = fmt::format("writing {} failed: {}", file.string(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace km::app
