#include "platform/prefs/pref_db.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace km::prefs_detail {

void sqlite_closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void statement_finalizer::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

namespace {

namespace fs = std::filesystem;

constexpr const char* create_schema_sql =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), "
    "value ANY NOT NULL"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

constexpr const char* in_memory_note =
    "running with an in-memory profile for this session, nothing will be saved";

// SQLITE_STATIC is a C-style cast of 0; the same null destructor, spelt without the cast.
constexpr sqlite3_destructor_type static_data = nullptr;

// SQLite binds a null pointer as NULL, so an empty view must still point somewhere.
void bind_text(sqlite3_stmt* st, int index, std::string_view text) {
  sqlite3_bind_text(st, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()), static_data);
}

std::string errmsg(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

// persistent: the statement lives as long as the connection and is run many times.
statement prepare(sqlite3* db, const char* sql, int& rc, bool persistent = false) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v3(db, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
  return statement(st);
}

enum class verdict : std::uint8_t { ok, not_sqlite, corrupt, foreign_schema, newer_schema, unavailable };

bool moves_aside(verdict v) { return v == verdict::not_sqlite || v == verdict::corrupt || v == verdict::foreign_schema; }

struct attempt {
  verdict outcome = verdict::unavailable;
  std::string detail;
  db_handle db;
  std::vector<stored_row> rows;
  std::size_t mismatched_rows = 0;
  std::string first_mismatched_key;
};

// NOTADB and CORRUPT mean the bytes are bad; anything else (locks, I/O, permissions) is about
// this session's access and must not get the file moved aside.
verdict classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return verdict::not_sqlite;
    case SQLITE_CORRUPT:
      return verdict::corrupt;
    default:
      return verdict::unavailable;
  }
}

attempt failed(verdict v, std::string detail) {
  attempt a;
  a.outcome = v;
  a.detail = std::move(detail);
  return a;
}

attempt failed_sql(sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
    return failed(verdict::unavailable, fmt::format("locked by another process ({})", errmsg(db)));
  }
  return failed(classify(rc), errmsg(db));
}

// Runs a statement that yields one row and returns its first column as text or int.
int step_single(sqlite3* db, const char* sql, std::string* text, std::int64_t* number) {
  int rc = 0;
  statement st = prepare(db, sql, rc);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) {
    if (text != nullptr) {
      const auto* p = sqlite3_column_text(st.get(), 0);
      *text = p != nullptr ? reinterpret_cast<const char*>(p) : "";
    }
    if (number != nullptr) *number = sqlite3_column_int64(st.get(), 0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What the vetting found about the tables, read without writing a byte so that a file that
// gets moved aside keeps its original bytes.
enum class layout : std::uint8_t { empty, ours, foreign, newer };

int read_layout(sqlite3* db, layout& out, std::string& detail) {
  std::int64_t version = 0;
  std::int64_t objects = 0;
  if (int rc = step_single(db, "PRAGMA user_version", nullptr, &version); rc != SQLITE_OK) return rc;
  if (int rc = step_single(db, "SELECT count(*) FROM sqlite_schema", nullptr, &objects); rc != SQLITE_OK) return rc;
  if (version == 0 && objects == 0) {
    out = layout::empty;
    return SQLITE_OK;
  }
  if (version > schema_version) {
    out = layout::newer;
    detail = fmt::format("schema version {}, this build reads {}", version, schema_version);
    return SQLITE_OK;
  }
  if (version != schema_version) {
    out = layout::foreign;
    detail = fmt::format("schema version {}, expected {}", version, schema_version);
    return SQLITE_OK;
  }
  int rc = 0;
  statement st = prepare(db, "SELECT name, pk, type FROM pragma_table_info('prefs') ORDER BY cid", rc);
  if (rc != SQLITE_OK) return rc;
  struct column {
    const char* name;
    int pk;
    const char* type;
  };
  constexpr column expected[] = {{"key", 1, "TEXT"}, {"kind", 0, "INTEGER"}, {"value", 0, "ANY"}};
  std::size_t n = 0;
  bool same = true;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
    if (n >= std::size(expected) || name == nullptr || type == nullptr ||
        std::string_view(name) != expected[n].name || sqlite3_column_int(st.get(), 1) != expected[n].pk ||
        std::string_view(type) != expected[n].type) {
      same = false;
    }
    ++n;
  }
  if (rc != SQLITE_DONE) return rc;
  if (n == 0) {
    out = layout::foreign;
    detail = "no prefs table";
  } else if (!same || n != std::size(expected)) {
    out = layout::foreign;
    detail = "the prefs table has other columns";
  } else {
    out = layout::ours;
  }
  return SQLITE_OK;
}

int load_rows(sqlite3* db, attempt& a) {
  int rc = 0;
  statement st = prepare(db, "SELECT key, kind, value FROM prefs", rc);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    std::string key(k != nullptr ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    const int kind = sqlite3_column_int(st.get(), 1);
    const int type = sqlite3_column_type(st.get(), 2);
    bool fits = false;
    pref_value value;
    if (kind == static_cast<int>(pref_kind::int32) && type == SQLITE_INTEGER) {
      const std::int64_t v = sqlite3_column_int64(st.get(), 2);
      fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
      value = static_cast<std::int32_t>(v);
    } else if (kind == static_cast<int>(pref_kind::float32) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      // A tool may have written 1 for 1.0; a double is rounded to the nearest float.
      value = static_cast<float>(sqlite3_column_double(st.get(), 2));
      fits = true;
    } else if (kind == static_cast<int>(pref_kind::string) && type == SQLITE_TEXT) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
      value = std::string(t != nullptr ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 2)));
      fits = true;
    }
    if (fits) {
      a.rows.push_back(stored_row{std::move(key), std::move(value)});
    } else {
      if (a.mismatched_rows++ == 0) a.first_mismatched_key = std::move(key);
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// SQLite opens a -wal beside any file it is handed, and rebuilds the -shm from it, before it
// looks at the header; reading the header first keeps a foreign file's companions untouched.
bool has_sqlite_header(const fs::path& path, std::string& detail) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return true;  // not there yet, or SQLite will say what is wrong
  char head[100];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0) return true;  // an empty file is an empty database
  static constexpr char magic[] = "SQLite format 3";  // with its NUL: the 16-byte file magic
  if (n < sizeof head) {
    detail = fmt::format("{} bytes, too short for a SQLite header", n);
    return false;
  }
  if (std::string_view(head, sizeof magic) != std::string_view(magic, sizeof magic)) {
    detail = "no SQLite header";
    return false;
  }
  return true;
}

// Everything after sqlite3_open: vetting the file, then preparing it for use.
attempt vet(sqlite3* raw, const pref_open_options& options) {
  if (sqlite3_db_readonly(raw, "main") == 1) return failed(verdict::unavailable, "no permission to write it");

  layout found = layout::empty;
  std::string detail;
  if (int rc = read_layout(raw, found, detail); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (found == layout::foreign) return failed(verdict::foreign_schema, detail);
  if (found == layout::newer) return failed(verdict::newer_schema, detail);
  if (found == layout::ours) {
    std::string check;
    if (int rc = step_single(raw, "PRAGMA quick_check(1)", &check, nullptr); rc != SQLITE_OK) return failed_sql(raw, rc);
    if (check != "ok") return failed(verdict::corrupt, "quick_check: " + check);
  }

  std::string mode;
  if (int rc = step_single(raw, "PRAGMA journal_mode = WAL", &mode, nullptr); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (mode != "wal") return failed(verdict::unavailable, fmt::format("cannot use a WAL journal here (journal mode stays {})", mode));
  const char* sync_sql = options.sync == pref_sync::full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
  if (int rc = exec(raw, sync_sql); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (found == layout::empty) {
    if (int rc = exec(raw, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return failed_sql(raw, rc);
    if (int rc = exec(raw, create_schema_sql); rc != SQLITE_OK) {
      attempt a = failed_sql(raw, rc);
      exec(raw, "ROLLBACK");
      return a;
    }
    if (int rc = exec(raw, "COMMIT"); rc != SQLITE_OK) return failed_sql(raw, rc);
  }

  attempt a;
  if (int rc = load_rows(raw, a); rc != SQLITE_OK) return failed_sql(raw, rc);
  a.outcome = verdict::ok;
  return a;
}

// One connection attempt on a path that is (or will become) a regular file.
attempt connect(const fs::path& path, const pref_open_options& options) {
  if (std::string detail; !has_sqlite_header(path, detail)) return failed(verdict::not_sqlite, detail);
  sqlite3* raw = nullptr;
  // SQLite reads ":memory:" as a request for a private in-memory database; a file of that
  // name in the working folder is what the caller meant.
  const std::string name = path.native() == ":memory:" ? "./:memory:" : path.native();
  const int open_rc = sqlite3_open_v2(name.c_str(), &raw,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                          SQLITE_OPEN_EXRESCODE,
                                      nullptr);
  db_handle db(raw);
  if (open_rc != SQLITE_OK) return failed_sql(raw, open_rc);
  sqlite3_busy_timeout(raw, options.busy_timeout_ms);
  // Until the file is judged, closing must not checkpoint a WAL into it: a file that gets
  // moved aside keeps its original bytes. Any other file may be tidied as usual.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  attempt a = vet(raw, options);
  if (!moves_aside(a.outcome)) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (a.outcome == verdict::ok) a.db = std::move(db);
  return a;
}

std::string timestamp_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return std::string(buf, n);
}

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

// Moves path and its -wal/-shm companions to path.TAG-STAMP[-N]; returns the new main name.
bool move_aside(const fs::path& path, std::string_view tag, fs::path& moved_to, std::string& why) {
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

std::string describe_bad(verdict v, const std::string& detail) {
  if (v == verdict::foreign_schema) return fmt::format("is a SQLite database with another schema ({})", detail);
  if (v == verdict::not_sqlite) return fmt::format("is not a SQLite database ({})", detail);
  return fmt::format("is corrupt ({})", detail);
}

open_result in_memory(const fs::path& path, std::string why) {
  open_result r;
  r.status.storage = pref_storage::memory;
  r.error_line = path.empty() ? fmt::format("profile {}; {}", why, in_memory_note)
                              : fmt::format("profile {} {}; {}", path.native(), why, in_memory_note);
  r.status.reason = std::move(why);
  return r;
}

open_result accept(attempt&& a, const fs::path& path) {
  open_result r;
  r.db = std::make_unique<pref_db>(std::move(a.db));
  r.rows = std::move(a.rows);
  r.status.storage = pref_storage::persistent;
  if (a.mismatched_rows > 0) {
    r.error_line = fmt::format("profile {} has {} value(s) that do not match their kind (first: key '{}'); ignoring them",
                               path.native(), a.mismatched_rows, a.first_mismatched_key);
  }
  return r;
}

}  // namespace

pref_db::pref_db(db_handle db) : db_(std::move(db)) {
  int rc = 0;
  upsert_ = prepare(db_.get(),
                    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    rc, true);
  erase_ = prepare(db_.get(), "DELETE FROM prefs WHERE key = ?1", rc, true);
  erase_all_ = prepare(db_.get(), "DELETE FROM prefs", rc, true);
  begin_ = prepare(db_.get(), "BEGIN IMMEDIATE", rc, true);
  commit_ = prepare(db_.get(), "COMMIT", rc, true);
  rollback_ = prepare(db_.get(), "ROLLBACK", rc, true);
}

bool pref_db::run(sqlite3_stmt* st) {
  if (st == nullptr) {
    last_error_ = "statement could not be prepared: " + errmsg(db_.get());
    return false;
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) return true;
  last_error_ = errmsg(db_.get());
  return false;
}

bool pref_db::upsert(std::string_view key, const pref_value& value) {
  sqlite3_stmt* st = upsert_.get();
  if (st != nullptr) {
    // Bound without a copy: the caller's key and value outlive the step that reads them.
    bind_text(st, 1, key);
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()) + 1);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(st, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(st, 3, static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      bind_text(st, 3, s);
    }
  }
  return run(st);
}

bool pref_db::erase(std::string_view key) {
  sqlite3_stmt* st = erase_.get();
  if (st != nullptr) bind_text(st, 1, key);
  return run(st);
}

bool pref_db::erase_all() { return run(erase_all_.get()); }
bool pref_db::begin() { return run(begin_.get()); }
bool pref_db::commit() { return run(commit_.get()); }
void pref_db::rollback() {
  // Keep the error that made us roll back, not the rollback's own.
  const std::string keep = last_error_;
  if (sqlite3_get_autocommit(db_.get()) == 0) (void)run(rollback_.get());
  last_error_ = keep;
}

bool pref_db::file_has_moved() const {
  int moved = 0;
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

open_result open_profile(const fs::path& path, const pref_open_options& options) {
  // SQLite would make an empty name a temporary file deleted at close: persistent in name only.
  if (path.empty()) return in_memory(path, "path is empty");
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) return in_memory(path, fmt::format("cannot be inspected ({})", ec.message()));
  if (st.type() == fs::file_type::directory) return in_memory(path, "is a directory, not a profile file");
  if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular) {
    return in_memory(path, "is not a regular file");
  }
  if (st.type() == fs::file_type::regular) {
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return in_memory(path, fmt::format("cannot be read and written ({})", std::generic_category().message(errno)));
    }
  } else if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return in_memory(path, fmt::format("cannot get its folder created ({})", ec.message()));
  }
  // The WAL journal lives beside the file, so the folder must take new files too.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return in_memory(path, fmt::format("cannot get files created beside it in {} ({})", folder.native(),
                                       std::generic_category().message(errno)));
  }

  attempt first = connect(path, options);
  switch (first.outcome) {
    case verdict::ok:
      return accept(std::move(first), path);
    case verdict::newer_schema:
      // Moving a newer game's profile aside would lose it for that game too; leave it be.
      return in_memory(path, fmt::format("was written by a newer version of the game ({})", first.detail));
    case verdict::unavailable:
      return in_memory(path, fmt::format("cannot be opened ({})", first.detail));
    case verdict::not_sqlite:
    case verdict::corrupt:
    case verdict::foreign_schema:
      break;
  }

  const std::string what = describe_bad(first.outcome, first.detail);
  first.db.reset();
  fs::path moved_to;
  std::string why;
  if (!move_aside(path, first.outcome == verdict::foreign_schema ? "bad-schema" : "corrupt", moved_to, why)) {
    open_result r = in_memory(path, fmt::format("{} and could not be moved aside ({})", what, why));
    r.status.moved_aside_to = moved_to;
    return r;
  }
  attempt fresh = connect(path, options);
  if (fresh.outcome != verdict::ok) {
    open_result r = in_memory(path, fmt::format("{}; moved it aside to {} but a fresh profile cannot be created ({})",
                                                what, moved_to.native(), fresh.detail));
    r.status.moved_aside_to = moved_to;
    return r;
  }
  open_result r = accept(std::move(fresh), path);
  r.status.moved_aside_to = moved_to;
  r.error_line = fmt::format("profile {} {}; moved it aside to {} and started an empty profile", path.native(), what, moved_to.native());
  return r;
}

}  // namespace km::prefs_detail
