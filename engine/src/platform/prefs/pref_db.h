// The SQLite side of the profile: opening and vetting the file, moving bad files aside, and the
// prepared statements every write goes through. pref_store owns the values; this owns the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/pref_store.h"
#include "platform/prefs/profile_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace km::prefs_detail {

struct sqlite_closer {
  void operator()(sqlite3* db) const;
};
struct statement_finalizer {
  void operator()(sqlite3_stmt* st) const;
};
using db_handle = std::unique_ptr<sqlite3, sqlite_closer>;
using statement = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

// The value of user_version this build writes and reads.
inline constexpr int schema_version = 1;

struct stored_row {
  std::string key;
  pref_value value;
};

// What happened to the files under an open connection since the last write.
enum class disk_change : std::uint8_t {
  none,
  moved,      // the path names another file now, or nothing
  wal_lost,   // the -wal journal was deleted, replaced or truncated: what it held is gone at exit
  truncated,  // the main file shrank: pages SQLite will read back are gone
};

// An open, vetted profile file. Every call is one durable commit or a clean failure that
// leaves the file as it was (SQLite rolls a failed autocommit statement back).
class pref_db {
 public:
  pref_db(db_handle db, std::filesystem::path path);

  [[nodiscard]] bool upsert(std::string_view key, const pref_value& value);
  [[nodiscard]] bool erase(std::string_view key);
  [[nodiscard]] bool erase_all();
  // Writes every row (pointers to key/value pairs) in one transaction: all of them or none.
  template <typename Rows>
  [[nodiscard]] bool upsert_all(const Rows& rows) {
    if (!begin()) return false;
    bool ok = true;
    for (auto it = rows.begin(); ok && it != rows.end(); ++it) ok = upsert((*it)->first, (*it)->second);
    return ok ? commit() : (rollback(), false);
  }
  // Makes the file hold exactly rows, in one transaction.
  template <typename Map>
  [[nodiscard]] bool rewrite_all(const Map& values) {
    if (!begin()) return false;
    bool ok = erase_all();
    for (auto it = values.begin(); ok && it != values.end(); ++it) ok = upsert(it->first, it->second);
    return ok ? commit() : (rollback(), false);
  }
  // Compares the files at the path with the ones this connection writes to (two stat calls):
  // a removed or replaced file would take every later write with it at exit, and a deleted
  // journal or truncated file what was written since the last checkpoint. detail() says what.
  [[nodiscard]] disk_change check_files();
  [[nodiscard]] const std::string& change_detail() const { return change_detail_; }
  // The file this connection writes to (a link at the path the game was given resolved).
  [[nodiscard]] const std::filesystem::path& file() const { return path_; }
  // Closes the connection without folding the -wal into the main file, so that a damaged file
  // moved aside keeps its journal as it was.
  void close_without_checkpoint();
  // SQLite's message for the last failed call.
  [[nodiscard]] const std::string& last_error() const { return last_error_; }

 private:
  [[nodiscard]] bool run(sqlite3_stmt* st);
  [[nodiscard]] bool begin();
  [[nodiscard]] bool commit();
  void rollback();

  struct identity {
    bool present = false;
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    long long size = 0;
  };
  static identity identify(const char* p);

  std::filesystem::path path_;
  std::string wal_path_;
  identity main_;
  identity wal_;
  std::string change_detail_;
  db_handle db_;
  statement upsert_;
  statement erase_;
  statement erase_all_;
  statement begin_;
  statement commit_;
  statement rollback_;
  std::string last_error_;
};

struct open_result {
  std::unique_ptr<pref_db> db;  // null: the session runs in memory
  std::vector<stored_row> rows;
  pref_status status;
  // The one error line open() logs; empty when the profile opened cleanly.
  std::string error_line;
};

// Opens, vets and if needed replaces the profile at path; never throws and never logs. Takes
// lock (the flock beside the profile) unless it is already held.
open_result open_profile(const std::filesystem::path& path, const pref_open_options& options, profile_lock& lock);

}  // namespace km::prefs_detail
