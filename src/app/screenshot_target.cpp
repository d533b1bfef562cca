/*
 * Decides from the file system alone whether a picture could be written to a path, and creates
 * nothing while doing so. An existing target is judged by its kind; otherwise the checks climb
 * from the file name to its folder and then to the folder above.
 */
#include "app/screenshot_target.h"

#include <system_error>

#include <fmt/format.h>

#include "platform/content/file_read.h"

namespace km::app {

namespace fs = std::filesystem;

std::string screenshot_target_problem(const fs::path& file) {
  if (file.empty()) return "is an empty file name";
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file passes as one.
  const fs::file_status st = fs::status(file, ec);
  if (fs::exists(st)) {
    // A FIFO or a device would take the PNG (or block the game) instead of a file.
    if (!fs::is_regular_file(st))
      return "is " + content::file_kind_text(st) + ", not a file a picture can be written to";
    return "";
  }
  // Catches paths such as "shots/", whose last part is empty.
  if (!file.has_filename() || file.filename() == "." || file.filename() == "..") return "does not name a file";
  const fs::path folder = file.parent_path();
  if (folder.empty()) return "";
  const fs::file_status f = fs::status(folder, ec);
  if (fs::is_directory(f)) return "";
  if (fs::exists(f)) {
    const std::string kind = content::file_kind_text(f);
    return fmt::format("cannot be made: {} is {}, not a folder", folder.string(), kind.empty() ? "a file" : kind);
  }
  const fs::path holder = folder.parent_path();
  // For "shots/a/x.png" the folder is shots/a and the holder shots, which must exist. For
  // "shots/x.png" the holder is empty, meaning the current folder.
  if (holder.empty() || fs::is_directory(holder, ec)) return "";  // the renderer makes this one folder
  return fmt::format(
      "cannot be made: its folder {} does not exist and neither does {} (only the file's own folder "
      "is made)",
      folder.string(), holder.string());
}

}  // namespace km::app
