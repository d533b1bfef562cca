/*
 * Reads a whole regular file or stream into memory up to a byte limit, and gives back either the
 * text or a failure kind with a message. A file is checked by name first, then opened and checked
 * again through its descriptor, and the limit is tested both on the reported size and on the bytes
 * read. Messages are worded to follow a file's name, as in "is a directory".
 */
#include "platform/content/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <system_error>

#include <fmt/format.h>

namespace km::content {

namespace fs = std::filesystem;

namespace {

// Empty means a regular file, which callers test for. The other results are noun phrases, so they
// fit after "is " and "is a symbolic link to ".
std::string kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string errno_text(int err) { return std::generic_category().message(err); }

// The first two texts must keep their opening words: read_regular_file looks for "no such file" to
// tell a missing file from other problems.
std::string lookup_problem(int err) {
  if (err == ENOENT) return "no such file";
  if (err == ENOTDIR) return "no such file (a part of its path is not a folder)";
  return "cannot be looked at: " + errno_text(err);
}

file_read_result failed(file_read_result::failure why, std::string error, std::uintmax_t size = 0) {
  file_read_result r;
  r.why = why;
  r.error = std::move(error);
  r.size = size;
  return r;
}

// A size of 0 stands for "not known", used when the limit is passed while reading. A known size
// that is too large is at least 1, so the two cannot be confused.
std::string too_large_text(std::uintmax_t size, std::size_t max_bytes) {
  if (size == 0) return fmt::format("is more than {} bytes, the most that is read", max_bytes);
  return fmt::format("is {} bytes; at most {} bytes are read", size, max_bytes);
}

// Closes the descriptor on every way out.
struct fd_guard {
  // Negative when open failed; there is nothing to close then.
  int fd;
  ~fd_guard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// Uses the same words as kind_of_mode, but for a std::filesystem status, which can also say that
// nothing is there.
std::string file_kind_text(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::regular:
      return "";
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::character:
      return "a character device";
    case fs::file_type::block:
      return "a block device";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::symlink:
      return "a symbolic link";
    case fs::file_type::not_found:
      return "nothing (no such file)";
    default:
      return "not a regular file";
  }
}

std::string regular_file_problem(const fs::path& file) {
  struct stat link {};
  // lstat does not follow a link, so a dangling link is told apart from a missing name. A link to
  // a regular file is accepted further down.
  if (::lstat(file.c_str(), &link) != 0) return lookup_problem(errno);
  if (!S_ISLNK(link.st_mode)) {
    const std::string kind = kind_of_mode(link.st_mode);
    return kind.empty() ? std::string() : "is " + kind;
  }
  struct stat target {};
  if (::stat(file.c_str(), &target) != 0) {
    // Saved at once, since later calls may change errno.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return "is a symbolic link whose target does not exist";
    if (err == ELOOP) return "is a symbolic link in a loop of links";
    return "is a symbolic link whose target cannot be looked at: " + errno_text(err);
  }
  const std::string kind = kind_of_mode(target.st_mode);
  return kind.empty() ? std::string() : "is a symbolic link to " + kind;
}

file_read_result read_regular_file(const fs::path& file, std::size_t max_bytes) {
  using failure = file_read_result::failure;
  if (std::string problem = regular_file_problem(file); !problem.empty()) {
    const bool missing = problem.starts_with("no such file");
    return failed(missing ? failure::missing : failure::not_regular, std::move(problem));
  }
  // Non-blocking, so that a FIFO put in the file's place since the check cannot hold the open.
  fd_guard in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (in.fd < 0) {
    const int err = errno;
    // The name was there at the check above, so the file has vanished since.
    if (err == ENOENT) return failed(failure::missing, "no such file");
    return failed(failure::unreadable, "cannot be opened: " + errno_text(err));
  }
  struct stat st {};
  // Asks about the opened file itself, whatever the name points to by now.
  if (::fstat(in.fd, &st) != 0) return failed(failure::unreadable, "cannot be read: " + errno_text(errno));
  if (!S_ISREG(st.st_mode)) return failed(failure::not_regular, "is " + kind_of_mode(st.st_mode));
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  // A file of exactly max_bytes passes. Refusing here also bounds the reserve below.
  if (size > max_bytes) return failed(failure::too_large, too_large_text(size, max_bytes), size);

  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any data came, so it is tried again.
      if (errno == EINTR) continue;
      return failed(failure::unreadable, "cannot be read: " + errno_text(errno));
    }
    if (got == 0) break;
    // The file may grow after fstat; the cap holds for the bytes actually read.
    if (text.size() + static_cast<std::size_t>(got) > max_bytes)
      return failed(failure::too_large, too_large_text(0, max_bytes));
    text.append(buffer, static_cast<std::size_t>(got));
  }
  file_read_result r;
  r.text = std::move(text);
  return r;
}

file_read_result read_stream(std::istream& in, std::size_t max_bytes) {
  using failure = file_read_result::failure;
  std::string text;
  char buffer[64 * 1024];
  // A short last block sets the fail state, but gcount still tells its length, so it is appended
  // before the loop ends: 100000 bytes arrive as 65536 and then 34464.
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (text.size() + got > max_bytes) return failed(failure::too_large, too_large_text(0, max_bytes));
    text.append(buffer, got);
  }
  // Only bad() counts as an error, because reaching the end normally sets the fail state too.
  if (in.bad()) return failed(failure::unreadable, "could not be read to its end");
  file_read_result r;
  r.text = std::move(text);
  return r;
}

}  // namespace km::content
