// The player's profile: a flat store of int, float and string values addressed by a text key,
// kept in one SQLite file so settings, progress and purchases survive a crash of the game.
//
// On disk (SQLite 3, WAL journal, PRAGMA user_version = 1):
//
//   CREATE TABLE prefs(
//     key   TEXT PRIMARY KEY NOT NULL,
//     kind  INTEGER NOT NULL CHECK(kind IN (1, 2, 3)),   -- pref_kind: 1 int, 2 float, 3 string
//     value ANY NOT NULL                                  -- INTEGER, REAL or TEXT as kind says
//   ) STRICT, WITHOUT ROWID;
//
// Every set_/delete_ call is one autocommitted statement that is durable before the call
// returns, so killing the process at any moment loses no value a setter has returned from
// (a setter that would not change a stored bit skips the disk). Floats are stored as REAL,
// which holds every float exactly. Every read is served from a map loaded at open and never
// touches the disk.
//
// A path that cannot hold a profile never stops the game, and the store never changes or moves
// a file that is not its own. Its own files carry PRAGMA application_id 0x4B4D5052 (files of
// builds before the mark are known by user_version 1 and the prefs table, and are stamped);
// at the game's default location whatever sits at the path counts as its own. A file of its
// own that is corrupt is moved aside beside the path, with its -wal and -shm
// (profile.sqlite3.corrupt-20261223-101500, or .bad-schema-... for another schema; a counter
// is added when the name is taken; never overwritten, never deleted) and a fresh profile
// replaces it. Any other file at a named path (not SQLite, SQLite without the mark, a folder, a
// special file) is left as it is byte for byte and status().refused is set: the game exits.
// A missing permission, a profile another running game holds (an flock on PROFILE.lock) or one
// written by a newer game version leaves the disk alone and the store runs in memory (on a copy
// of the stored values where they can be read), or read-only when the file or its folder is.
// Either way exactly one error line names the path and what is wrong, and status() tells the game.
//
// Not thread-safe: the game thread owns the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace km {

// What a key holds; none for a missing key. The numbers are the ones stored in prefs.kind.
enum class pref_kind : std::uint8_t { none = 0, int32 = 1, float32 = 2, string = 3 };

// A stored value; its alternative index + 1 is its pref_kind.
using pref_value = std::variant<std::int32_t, float, std::string>;

// How hard every write waits for the disk.
// FULL (default) syncs the WAL on every commit: a write that returned survives a power cut,
// which matters because the profile holds purchases. NORMAL syncs only at checkpoints: a
// write still survives the game being killed, but the last few may be lost if the machine
// loses power. NORMAL writes are several times cheaper; pick it only for tools and tests.
enum class pref_sync : std::uint8_t { full, normal };

// Who chose the path, which decides what the store may do with a file it finds there.
enum class pref_location : std::uint8_t {
  // Someone named it (--profile, tools, tests): only a file carrying the game's mark is ever
  // written or moved; anything else is refused and left as it is. Only the profile's own
  // folder is created, and only when its parent exists.
  named,
  // The game's default path: whatever sits there is the game's, and its folders are created.
  default_location,
};

struct pref_open_options {
  pref_sync sync = pref_sync::full;
  // How long a write waits for another process holding the file, in ms; typically 2000.
  int busy_timeout_ms = 2000;
  pref_location location = pref_location::named;
  // The SQLite VFS the file is opened through; null for the platform's own. The power-loss
  // tests pass one that forgets unsynced writes.
  const char* vfs = nullptr;
};

// Where the values live for this session. read_only: loaded from the file, changes stay in memory.
enum class pref_storage : std::uint8_t { persistent, read_only, memory };

struct pref_status {
  pref_storage storage = pref_storage::memory;
  // Why a store meant to be persistent runs in memory; empty when persistent or in memory on
  // purpose (open_in_memory).
  std::string reason;
  // Where a bad profile found at open was moved to; empty when nothing was moved.
  std::filesystem::path moved_aside_to;
  // The named path is not this store's to use: a file that is not the game's profile, a folder
  // chain that does not exist, a profile another running game holds. Nothing was changed; the
  // store runs in memory, and a caller that named the path should stop.
  bool refused = false;
};

// $XDG_DATA_HOME/kestrelmoor/profile.sqlite3, or ~/.local/share/kestrelmoor/profile.sqlite3 when
// XDG_DATA_HOME is unset or not absolute. Only computes the path; open() with
// pref_location::default_location creates the folders.
std::filesystem::path default_profile_path();

class pref_store {
 public:
  // Opens (creating when absent) the profile at path. Never throws and never fails: a path that
  // cannot hold a profile gives a store in memory, see status(). Also makes SIGXFSZ ignored, so
  // that a file size limit fails a write like a full disk instead of killing the game.
  static pref_store open(const std::filesystem::path& path, const pref_open_options& options = {});
  // A store that keeps nothing beyond this session (tests, tools, --no-profile).
  static pref_store open_in_memory();

  pref_store(pref_store&&) noexcept;
  pref_store& operator=(pref_store&&) noexcept;
  pref_store(const pref_store&) = delete;
  pref_store& operator=(const pref_store&) = delete;
  ~pref_store();

  // Setters replace whatever the key held, of any kind. When the disk starts refusing writes
  // (disk full, file size limit, I/O error) one error line says so; the values stay readable in
  // memory and are written again together once the disk accepts writes, with one line saying so.
  // A profile file removed or truncated, or its -wal journal deleted, while the game runs is
  // noticed at the next write (file identity and size are checked before each one) and written
  // again from memory, with one line. A float that is NaN is refused with an error line (SQLite
  // cannot store it) and the key keeps its old value.
  void set_int(std::string_view key, std::int32_t value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);

  // Several integers in one durable write (one transaction): a crash or power cut leaves the
  // profile holding all of the new values or none of them, never a part. A purchase writes the
  // new balance and what was bought this way. A key named twice takes its last value. Failing
  // writes are kept in memory and written again whole, as for the single setters.
  struct int_entry {
    std::string_view key;
    std::int32_t value;
  };
  void set_ints(std::span<const int_entry> entries);
  void set_ints(std::initializer_list<int_entry> entries) { set_ints(std::span(entries.begin(), entries.size())); }

  // Getters return def when the key is missing or holds another kind. A kind mismatch is a
  // game bug, not a crash: it logs one info line the first time per key and returns def.
  [[nodiscard]] std::int32_t get_int(std::string_view key, std::int32_t def = 0) const;
  [[nodiscard]] float get_float(std::string_view key, float def = 0.0f) const;
  [[nodiscard]] std::string get_string(std::string_view key, std::string_view def = "") const;

  [[nodiscard]] bool has_key(std::string_view key) const;
  [[nodiscard]] pref_kind kind_of(std::string_view key) const;

  // The game never deletes; these are for tools and tests.
  void delete_key(std::string_view key);
  void delete_all();

  // Calls f for every key, sorted by key (bytewise), with its kind and value.
  void for_each(const std::function<void(std::string_view key, pref_kind kind, const pref_value& value)>& f) const;
  // Number of keys held.
  [[nodiscard]] std::size_t size() const;

  // The path given to open(); empty for open_in_memory().
  [[nodiscard]] const std::filesystem::path& path() const;
  [[nodiscard]] const pref_status& status() const;
  [[nodiscard]] bool is_persistent() const;

 private:
  struct impl;
  explicit pref_store(std::unique_ptr<impl> p);
  std::unique_ptr<impl> impl_;
};

}  // namespace km
