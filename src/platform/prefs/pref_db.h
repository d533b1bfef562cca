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

// An open, vetted profile file. Every call is one durable commit or a clean failure that
// leaves the file as it was (SQLite rolls a failed autocommit statement back).
class pref_db {
 public:
  explicit pref_db(db_handle db);

  [[nodiscard]] bool upsert(std::string_view key, const pref_value& value);
  [[nodiscard]] bool erase(std::string_view key);
  [[nodiscard]] bool erase_all();
  // Makes the file hold exactly rows, in one transaction.
  template <typename Map>
  [[nodiscard]] bool rewrite_all(const Map& values) {
    if (!begin()) return false;
    bool ok = erase_all();
    for (auto it = values.begin(); ok && it != values.end(); ++it) ok = upsert(it->first, it->second);
    return ok ? commit() : (rollback(), false);
  }
  // True when the file at the path no longer is the one this connection writes to (removed,
  // renamed or replaced): writes would then land in an unlinked file and be lost at exit.
  [[nodiscard]] bool file_has_moved() const;
  // SQLite's message for the last failed call.
  [[nodiscard]] const std::string& last_error() const { return last_error_; }

 private:
  [[nodiscard]] bool run(sqlite3_stmt* st);
  [[nodiscard]] bool begin();
  [[nodiscard]] bool commit();
  void rollback();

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

// Opens, vets and if needed replaces the profile at path; never throws and never logs.
open_result open_profile(const std::filesystem::path& path, const pref_open_options& options);

}  // namespace km::prefs_detail
