#include "platform/prefs/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace km::prefs_detail {

namespace fs = std::filesystem;

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

std::uint32_t le32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[0]};
}

std::string errno_text(int e) { return std::generic_category().message(e); }

// Reads at most cap bytes; false when the file cannot be opened (errno kept).
bool read_prefix(const fs::path& path, std::size_t cap, std::vector<unsigned char>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  out.clear();
  std::array<unsigned char, 65536> buf{};
  while (out.size() < cap) {
    const ssize_t n = ::read(fd, buf.data(), std::min(buf.size(), cap - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.insert(out.end(), buf.data(), buf.data() + n);
  }
  ::close(fd);
  return true;
}

constexpr std::size_t header_size = 100;
constexpr std::size_t user_version_offset = 60;
constexpr std::size_t application_id_offset = 68;

bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// rename() would silently replace an existing target; RENAME_NOREPLACE makes a name collision
// an error instead, and filesystems without it get the (racy but single-process) check.
bool rename_no_replace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    if (exists_no_follow(to)) {
      ec = std::make_error_code(std::errc::file_exists);
      return false;
    }
    fs::rename(from, to, ec);
    return !ec;
  }
  ec = std::error_code(errno, std::generic_category());
  return false;
}

}  // namespace

std::string timestamp_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return std::string(buf, n);
}

header_finding read_header(const fs::path& path) {
  header_finding f;
  std::vector<unsigned char> head;
  if (!read_prefix(path, header_size, head)) return f;
  if (head.empty()) {
    f.kind = header_kind::empty;
    return f;
  }
  static constexpr std::string_view magic("SQLite format 3\0", 16);
  if (head.size() < header_size) {
    f.kind = header_kind::not_sqlite;
    f.detail = fmt::format("{} bytes, too short for a SQLite header", head.size());
    return f;
  }
  if (std::string_view(reinterpret_cast<const char*>(head.data()), magic.size()) != magic) {
    f.kind = header_kind::not_sqlite;
    f.detail = "no SQLite header";
    return f;
  }
  f.user_version = static_cast<std::int32_t>(be32(head.data() + user_version_offset));
  const auto app = static_cast<std::int32_t>(be32(head.data() + application_id_offset));
  if (app == application_id) {
    f.kind = header_kind::ours;
  } else if (app == 0) {
    f.kind = header_kind::unmarked;
  } else {
    f.kind = header_kind::foreign;
    f.detail =
        fmt::format("a SQLite database of another program, application id {:#010x}", static_cast<std::uint32_t>(app));
  }
  return f;
}

wal_finding scan_wal(const fs::path& wal) {
  wal_finding f;
  std::vector<unsigned char> bytes;
  // A profile's journal stays small; a huge one is not worth holding in memory to check.
  constexpr std::size_t cap = std::size_t{64} << 20;
  if (!read_prefix(wal, cap, bytes)) return f;
  f.exists = true;
  constexpr std::size_t wal_header = 32;
  constexpr std::size_t frame_header = 24;
  if (bytes.size() < wal_header) return f;  // SQLite treats it as an empty journal
  // A torn last transaction is what a power cut leaves (its commit was never acknowledged, as
  // the sync that acknowledges it did not finish), and so is a torn header of a journal just
  // restarted (everything before it was folded into the main file first). Damage shows as two
  // or more whole transactions past the point SQLite stops reading: a sync came between them.
  const std::uint32_t magic = be32(bytes.data());
  const bool magic_ok = magic == 0x377f0682u || magic == 0x377f0683u;
  const bool big_endian = !magic_ok || (magic & 1u) != 0;
  const auto word = [&](const unsigned char* p) { return big_endian ? be32(p) : le32(p); };
  const auto checksum = [&](const unsigned char* p, std::size_t n, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      s0 += word(p + i) + s1;
      s1 += word(p + i + 4) + s0;
    }
  };
  std::uint32_t page_size = magic_ok ? be32(bytes.data() + 8) : 4096;
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) page_size = 4096;
  std::uint32_t s0 = 0;
  std::uint32_t s1 = 0;
  checksum(bytes.data(), 24, s0, s1);
  const bool header_ok = magic_ok && s0 == be32(bytes.data() + 24) && s1 == be32(bytes.data() + 28);

  const std::size_t frame_size = frame_header + page_size;
  const std::size_t frames = (bytes.size() - wal_header) / frame_size;
  // Without a sound header, the generation is the one of the first frame.
  const unsigned char* salts = header_ok || frames == 0 ? bytes.data() + 16 : bytes.data() + wal_header + 8;
  const std::uint32_t salt1 = be32(salts);
  const std::uint32_t salt2 = be32(salts + 4);
  std::size_t first_bad = header_ok ? frames : 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const unsigned char* fh = bytes.data() + wal_header + i * frame_size;
    const bool current = be32(fh + 8) == salt1 && be32(fh + 12) == salt2;
    if (current && be32(fh) == 1) {
      const unsigned char* page = fh + frame_header;
      if (std::string_view(reinterpret_cast<const char*>(page), 16) == std::string_view("SQLite format 3\0", 16) &&
          static_cast<std::int32_t>(be32(page + application_id_offset)) == application_id) {
        f.carries_mark = true;
      }
    }
    if (first_bad != frames) continue;
    checksum(fh, 8, s0, s1);
    checksum(fh + frame_header, page_size, s0, s1);
    if (!current || s0 != be32(fh + 16) || s1 != be32(fh + 20)) first_bad = i;
  }
  // Past the bad frame, the frames whose checksums chain on from the bad frame's own stored
  // checksum were written whole after it: a flipped byte leaves that chain intact, while a torn
  // write breaks it (and what lies beyond, left over from earlier writes, never joins it).
  std::size_t commits_lost = 0;
  if (first_bad < frames) {
    const unsigned char* bad = bytes.data() + wal_header + first_bad * frame_size;
    s0 = be32(bad + 16);
    s1 = be32(bad + 20);
    if (be32(bad + 4) != 0) ++commits_lost;
    for (std::size_t i = first_bad + 1; i < frames; ++i) {
      const unsigned char* fh = bytes.data() + wal_header + i * frame_size;
      checksum(fh, 8, s0, s1);
      checksum(fh + frame_header, page_size, s0, s1);
      if (be32(fh + 8) != salt1 || be32(fh + 12) != salt2 || s0 != be32(fh + 16) || s1 != be32(fh + 20)) break;
      if (be32(fh + 4) != 0) ++commits_lost;
    }
  }
  if (commits_lost < 2) return f;
  f.damaged = true;
  f.detail =
      header_ok
          ? fmt::format("its -wal journal is damaged at frame {} of {}; {} later transaction(s) in it cannot be read",
                        first_bad + 1, frames, commits_lost)
          : fmt::format("its -wal journal's header is damaged, so its {} transaction(s) cannot be read", commits_lost);
  return f;
}

fs::path copy_aside(const fs::path& path, const std::string& tag, std::string& why) {
  std::vector<unsigned char> bytes;
  if (!read_prefix(path, std::size_t{1} << 30, bytes)) {
    why = errno_text(errno);
    return {};
  }
  const std::string base = fmt::format("{}.{}-{}", path.native(), tag, timestamp_now());
  for (int counter = 1; counter < 1000; ++counter) {
    const std::string name = counter == 1 ? base : fmt::format("{}-{}", base, counter);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      why = errno_text(errno);
      return {};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    const int e = errno;
    ::close(fd);
    if (!ok) {
      why = errno_text(e);
      return {};
    }
    return name;
  }
  why = "every name for it is taken";
  return {};
}

bool move_aside(const fs::path& path, const std::string& tag, fs::path& moved_to, std::string& why) {
  const std::string base = fmt::format("{}.{}-{}", path.native(), tag, timestamp_now());
  for (int counter = 1; counter < 1000; ++counter) {
    const std::string name = counter == 1 ? base : fmt::format("{}-{}", base, counter);
    if (exists_no_follow(name) || exists_no_follow(name + "-wal") || exists_no_follow(name + "-shm")) continue;
    std::error_code ec;
    if (!rename_no_replace(path, name, ec)) {
      if (ec == std::errc::file_exists) continue;
      why = ec.message();
      return false;
    }
    for (const char* companion : {"-wal", "-shm"}) {
      const fs::path from = path.native() + companion;
      if (!exists_no_follow(from)) continue;
      std::error_code cec;
      if (!rename_no_replace(from, name + companion, cec)) {
        // A fresh profile beside a stale -wal would have SQLite discard that -wal, which
        // belongs to the moved file: stop here and run in memory instead.
        why = fmt::format("moved the file to {} but not {} ({})", name, from.native(), cec.message());
        moved_to = name;
        return false;
      }
    }
    moved_to = name;
    return true;
  }
  why = "every name for it is taken";
  return false;
}

profile_lock::profile_lock(profile_lock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

profile_lock& profile_lock::operator=(profile_lock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

profile_lock::~profile_lock() { release(); }

void profile_lock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

fs::path profile_lock::path_for(const fs::path& profile) { return profile.native() + ".lock"; }

profile_lock::outcome profile_lock::acquire(const fs::path& profile, std::string& why) {
  release();
  const fs::path name = path_for(profile);
  // O_NOFOLLOW: a link planted at the lock's name must not make us create or lock its target.
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    why = fmt::format("its lock file {} cannot be opened ({})", name.native(),
                      errno == ELOOP ? std::string("it is a symbolic link") : errno_text(errno));
    return outcome::unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = fmt::format("its lock file {} is not a regular file", name.native());
    return outcome::unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      why = "another running game has it open";
      return outcome::busy;
    }
    why = fmt::format("its lock file {} cannot be locked ({})", name.native(), errno_text(e));
    return outcome::unavailable;
  }
  fd_ = fd;
  return outcome::held;
}

}  // namespace km::prefs_detail
