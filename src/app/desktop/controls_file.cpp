/*
 * Turns the controls file into settings and falls back on default_controls() when there is no
 * path, no file yet or no readable text. A missing file is created from the default text, while an
 * existing one is read and parsed, and its problems are logged. When the parser finds settings
 * absent, they are appended only to a regular file that starts with controls_file_mark. Failed
 * writes are logged and never stop the load.
 */
#include "app/desktop/controls_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/content/file_read.h"
#include "platform/core/log.h"
#include "platform/services/config.h"

namespace km::app::desktop {

namespace {

constexpr std::size_t max_controls_bytes = 1u << 20;

// Writes all of `text` to `fd`; false with `error`.
bool write_all(int fd, std::string_view text, std::string& error) {
  while (!text.empty()) {
    // write may take fewer bytes than asked, so the loop drops what went out and sends the rest:
    // of 3000 bytes with 1000 taken, 2000 remain for the next pass.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      // A signal arrived before any byte was written, so the same text is tried again.
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  // A successful write may only have reached the system's cache; fsync also brings out errors that
  // appear on the way to the disk.
  if (::fsync(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// A new file only: O_EXCL never replaces what appeared meanwhile, and O_NOFOLLOW never writes
// through a link someone left at the path.
void write_new(const std::filesystem::path& file) {
  std::error_code ec;
  // Folders that already exist are no error here, so ec is set only when the path cannot be made.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    log::info("controls: {} could not be made ({}); the default controls are used", file.parent_path().string(),
              ec.message());
    return;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::info("controls: {} could not be written ({}); the default controls are used", file.string(),
              std::strerror(errno));
    return;
  }
  std::string error;
  const bool ok = write_all(fd, default_controls_text(), error);
  ::close(fd);
  if (!ok) {
    // A half-written file of our own would only confuse the next start.
    std::filesystem::remove(file, ec);
    log::info("controls: {} could not be written ({}); the default controls are used", file.string(), error);
    return;
  }
  log::info("controls: the default controls were written to {}; edit it to change them", file.string());
}

// `text` must not be empty, since front() is read from it; the caller checks this.
void append_missing(const std::filesystem::path& file, const std::string& text, bool ends_with_newline) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    log::info("controls: settings {} is missing could not be added ({}); their defaults are used", file.string(),
              std::strerror(errno));
    return;
  }
  std::string error;
  // A last line without its newline is ended first, or the heading would become part of that
  // setting. One leading newline of `text` is dropped so that the heading stands directly above
  // the settings.
  const std::string block = std::string(ends_with_newline ? "" : "\n") +
                            "\n# Added by the game: settings this file did not have yet, with their defaults.\n" +
                            text.substr(text.front() == '\n' ? 1 : 0);
  const bool ok = write_all(fd, block, error);
  ::close(fd);
  if (!ok)
    log::info("controls: settings {} is missing could not be added ({}); their defaults are used", file.string(),
              error);
  else
    log::info("controls: settings this game knows were added at the end of {}", file.string());
}

}  // namespace

std::filesystem::path default_controls_path() {
  const auto config = services::configuration::default_override_path();
  // Without this check the result would be a bare "controls.conf", relative to the working
  // directory.
  if (config.empty()) return {};
  return config.parent_path() / "controls.conf";
}

control_settings load_controls_file(const std::filesystem::path& file) {
  if (file.empty()) {
    log::info("controls: no configuration folder can be named (HOME is not set); the default controls are used");
    return default_controls();
  }
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and is not taken
  // for a missing file.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) {
    write_new(file);
    return default_controls();
  }
  content::file_read_result r = content::read_regular_file(file, max_controls_bytes);
  if (!r.text) {
    log::error("controls: {}: {}; the default controls are used and the file is left as it is", file.string(), r.error);
    return default_controls();
  }
  parsed_controls parsed = parse_controls(*r.text, file.string());
  for (const auto& p : parsed.problems) log::error("controls: {}", p);
  const std::string missing = missing_controls_text(parsed.present);
  if (!missing.empty()) {
    // A link fails the regular-file test even when its target carries the mark, so nothing is
    // appended through it.
    const bool ours = r.text->starts_with(controls_file_mark) && status.type() == std::filesystem::file_type::regular;
    if (ours)
      append_missing(file, missing, r.text->empty() || r.text->back() == '\n');
    else
      log::info("controls: {} does not set every control; the defaults are used for the rest", file.string());
  }
  return parsed.settings;
}

}  // namespace km::app::desktop
