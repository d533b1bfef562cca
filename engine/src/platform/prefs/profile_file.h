// What the profile learns about a file before SQLite is let near it, read with plain reads that
// change no byte: whether the file carries this game's mark, whether its -wal journal is
// damaged; and the advisory lock that keeps a second running game off the same profile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace km::prefs_detail {

// PRAGMA application_id of every profile this game writes ("KMPR"). Builds before it wrote 0
// there; their files are known by user_version 1 and the prefs table, and get stamped.
inline constexpr std::int32_t application_id = 0x4B4D5052;

enum class header_kind : std::uint8_t {
  absent,      // no file, or it cannot be read (the caller says why)
  empty,       // 0 bytes
  ours,        // SQLite, with our application_id
  unmarked,    // SQLite with application_id 0: a database of an older build, or anyone's
  foreign,     // SQLite with another program's application_id
  not_sqlite,  // bytes that are not a SQLite database
};

struct header_finding {
  header_kind kind = header_kind::absent;
  std::int32_t user_version = 0;
  std::string detail;  // for not_sqlite and foreign: what was found
};

header_finding read_header(const std::filesystem::path& path);

// The journal's state as SQLite will see it. SQLite reads a -wal up to its first frame that
// fails its checksum and silently drops the rest; committed frames after that point mean a
// damaged journal whose last values are lost, as opposed to the torn tail of an unfinished write.
struct wal_finding {
  bool exists = false;
  bool damaged = false;
  bool carries_mark = false;  // a page 1 in it has our application_id
  std::string detail;         // what is damaged, for the one line
};

wal_finding scan_wal(const std::filesystem::path& wal);

// Copies path to path.TAG-STAMP[-N] without replacing anything; returns the copy's name or
// empty (why says what failed).
std::filesystem::path copy_aside(const std::filesystem::path& path, const std::string& tag, std::string& why);

// Moves path and its -wal/-shm companions to path.TAG-STAMP[-N], never replacing a file.
bool move_aside(const std::filesystem::path& path, const std::string& tag, std::filesystem::path& moved_to,
                std::string& why);

std::string timestamp_now();

// An exclusive flock on PROFILE.lock, a file of the store's own beside the profile, for as
// long as the process keeps it. A second game on the profile finds it taken. Locks follow the
// open file description, so the same process taking it twice also finds it taken.
class profile_lock {
 public:
  enum class outcome : std::uint8_t { held, busy, unavailable };

  profile_lock() = default;
  profile_lock(const profile_lock&) = delete;
  profile_lock& operator=(const profile_lock&) = delete;
  profile_lock(profile_lock&& other) noexcept;
  profile_lock& operator=(profile_lock&& other) noexcept;
  ~profile_lock();

  // busy: another process holds it; unavailable: the lock file cannot be had (why says why).
  outcome acquire(const std::filesystem::path& profile, std::string& why);
  void release();
  [[nodiscard]] bool held() const { return fd_ >= 0; }

  static std::filesystem::path path_for(const std::filesystem::path& profile);

 private:
  int fd_ = -1;
};

}  // namespace km::prefs_detail
