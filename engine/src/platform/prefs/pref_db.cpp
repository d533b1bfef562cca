#include "platform/prefs/pref_db.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace km::prefs_detail {

void sqlite_closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void statement_finalizer::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

namespace {

namespace fs = std::filesystem;

const std::string stamp_sql = fmt::format("PRAGMA application_id = {}", application_id);

const std::string create_schema_sql = fmt::format(
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), "
    "value ANY NOT NULL"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "{};",
    stamp_sql);

constexpr const char* in_memory_note = "running with an in-memory profile for this session, nothing will be saved";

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

bool moves_aside(verdict v) {
  return v == verdict::not_sqlite || v == verdict::corrupt || v == verdict::foreign_schema;
}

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
    if (n >= std::size(expected) || name == nullptr || type == nullptr || std::string_view(name) != expected[n].name ||
        sqlite3_column_int(st.get(), 1) != expected[n].pk || std::string_view(type) != expected[n].type) {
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

// quick_check reports a page it could not read as a finding ("... error code=266"), not as a
// failed statement; a disk that fails a read says nothing about the bytes, so such a report must
// not get the file moved aside as corrupt.
attempt quick_check(sqlite3* db) {
  std::string check;
  if (int rc = step_single(db, "PRAGMA quick_check(1)", &check, nullptr); rc != SQLITE_OK) return failed_sql(db, rc);
  if (check == "ok") {
    attempt a;
    a.outcome = verdict::ok;
    return a;
  }
  for (auto& c : check)
    if (c == '\n') c = ' ';
  if (const auto at = check.find("error code="); at != std::string::npos) {
    const int code = std::atoi(check.c_str() + at + 11) & 0xff;
    if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
      return failed(verdict::unavailable, fmt::format("{} while checking it", sqlite3_errstr(code)));
    }
  }
  return failed(verdict::corrupt, "quick_check: " + check);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Everything after sqlite3_open: vetting the file, then preparing it for use.
attempt vet(sqlite3* raw, const pref_open_options& options) {
  if (sqlite3_db_readonly(raw, "main") == 1) return failed(verdict::unavailable, "no permission to write it");

  std::int64_t app = 0;
  if (int rc = step_single(raw, "PRAGMA application_id", nullptr, &app); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (app != 0 && app != application_id) {
    return failed(verdict::foreign_schema,
                  fmt::format("another program's, application id {:#010x}", static_cast<std::uint32_t>(app)));
  }
  layout found = layout::empty;
  std::string detail;
  if (int rc = read_layout(raw, found, detail); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (found == layout::foreign) return failed(verdict::foreign_schema, detail);
  if (found == layout::newer) return failed(verdict::newer_schema, detail);
  if (found == layout::ours) {
    if (attempt checked = quick_check(raw); checked.outcome != verdict::ok) return checked;
  }

  std::string mode;
  if (int rc = step_single(raw, "PRAGMA journal_mode = WAL", &mode, nullptr); rc != SQLITE_OK)
    return failed_sql(raw, rc);
  if (mode != "wal")
    return failed(verdict::unavailable, fmt::format("cannot use a WAL journal here (journal mode stays {})", mode));
  const char* sync_sql = options.sync == pref_sync::full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
  if (int rc = exec(raw, sync_sql); rc != SQLITE_OK) return failed_sql(raw, rc);
  if (found == layout::empty) {
    if (int rc = exec(raw, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return failed_sql(raw, rc);
    if (int rc = exec(raw, create_schema_sql.c_str()); rc != SQLITE_OK) {
      attempt a = failed_sql(raw, rc);
      exec(raw, "ROLLBACK");
      return a;
    }
    if (int rc = exec(raw, "COMMIT"); rc != SQLITE_OK) return failed_sql(raw, rc);
    // The mark goes into the main file at once, so that the file is known as the game's even
    // before the journal is first folded into it.
    if (int rc = exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)"); rc != SQLITE_OK) return failed_sql(raw, rc);
  } else {
    // A profile of a build from before the mark: stamp it, so that it is known as ours even
    // when named on the command line.
    if (app != application_id) {
      if (int rc = exec(raw, stamp_sql.c_str()); rc != SQLITE_OK) return failed_sql(raw, rc);
    }
  }

  attempt a;
  if (int rc = load_rows(raw, a); rc != SQLITE_OK) return failed_sql(raw, rc);
  a.outcome = verdict::ok;
  return a;
}

// One read-write connection attempt on a path that is (or will become) a regular file.
attempt connect(const fs::path& path, const pref_open_options& options) {
  sqlite3* raw = nullptr;
  // SQLite reads ":memory:" as a request for a private in-memory database; a file of that
  // name in the working folder is what the caller meant.
  const std::string name = path.native() == ":memory:" ? "./:memory:" : path.native();
  const int open_rc = sqlite3_open_v2(
      name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      options.vfs);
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

// file: URI of path, for the query parameters only a URI can carry.
std::string file_uri(const fs::path& path, std::string_view query) {
  std::string uri = "file:";
  for (const unsigned char c : path.native()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// Reads a profile without writing a byte to it: what a game that may not write (read-only file
// or folder, another game holding the profile) can still show. Without a -wal the main file is
// the whole profile and immutable=1 reads it with no -shm made beside it; with one, SQLite must
// read the journal too, and immutable=1 is the fallback when it cannot (no -shm can be made).
attempt read_only(const fs::path& path, const pref_open_options& options, bool immutable) {
  std::error_code ec;
  if (!immutable && !fs::exists(path.native() + "-wal", ec)) immutable = true;
  sqlite3* raw = nullptr;
  const std::string uri = file_uri(path, immutable ? "immutable=1" : "mode=ro");
  const int open_rc = sqlite3_open_v2(
      uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      options.vfs);
  db_handle db(raw);
  if (open_rc != SQLITE_OK) {
    if (!immutable) return read_only(path, options, true);
    return failed_sql(raw, open_rc);
  }
  sqlite3_busy_timeout(raw, options.busy_timeout_ms);
  layout found = layout::empty;
  std::string detail;
  if (int rc = read_layout(raw, found, detail); rc != SQLITE_OK) {
    if (!immutable && (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB) {
      db.reset();
      return read_only(path, options, true);
    }
    return failed_sql(raw, rc);
  }
  if (found == layout::foreign) return failed(verdict::foreign_schema, detail);
  if (found == layout::newer) return failed(verdict::newer_schema, detail);
  attempt a;
  if (found == layout::ours) {
    if (attempt checked = quick_check(raw); checked.outcome != verdict::ok) return checked;
    if (int rc = load_rows(raw, a); rc != SQLITE_OK) return failed_sql(raw, rc);
  }
  a.outcome = verdict::ok;
  return a;
}

// A database without the mark is taken as ours only with exactly our table, read through
// immutable=1 so that nothing (no -wal recovery, no -shm) touches a stranger's file.
bool is_older_profile(const fs::path& path, const pref_open_options& options) {
  sqlite3* raw = nullptr;
  const std::string uri = file_uri(path, "immutable=1");
  const int rc =
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, options.vfs);
  db_handle db(raw);
  if (rc != SQLITE_OK) return false;
  layout found = layout::empty;
  std::string detail;
  return read_layout(raw, found, detail) == SQLITE_OK && found == layout::ours;
}

std::string describe_bad(verdict v, const std::string& detail) {
  if (v == verdict::foreign_schema) return fmt::format("is a SQLite database with another schema ({})", detail);
  if (v == verdict::not_sqlite) return fmt::format("is not a SQLite database ({})", detail);
  if (v == verdict::newer_schema) return fmt::format("was written by a newer version of the game ({})", detail);
  if (v == verdict::unavailable) return fmt::format("cannot be opened ({})", detail);
  return fmt::format("is corrupt ({})", detail);
}

std::string describe_stranger(const header_finding& h) {
  switch (h.kind) {
    case header_kind::empty:
      return "an empty file";
    case header_kind::unmarked:
      return "a SQLite database without this game's mark";
    case header_kind::foreign:
    case header_kind::not_sqlite:
      return h.detail;
    case header_kind::ours:
    case header_kind::absent:
      break;
  }
  return "unreadable";
}

// Reads the file and its journal through the VFS SQLite uses, page by page: false when a read
// fails, which means the disk, not the bytes, is at fault.
bool reads_cleanly(const fs::path& path, const pref_open_options& options) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(options.vfs);
  if (vfs == nullptr) return false;
  for (const std::string& name : {path.native(), path.native() + "-wal"}) {
    std::error_code ec;
    if (!fs::exists(name, ec)) continue;
    std::vector<std::max_align_t> storage(static_cast<std::size_t>(vfs->szOsFile) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int out = 0;
    const int flags = SQLITE_OPEN_READONLY | (name == path.native() ? SQLITE_OPEN_MAIN_DB : SQLITE_OPEN_WAL);
    if (vfs->xOpen(vfs, name.c_str(), file, flags, &out) != SQLITE_OK) {
      if (file->pMethods != nullptr) file->pMethods->xClose(file);
      return false;
    }
    sqlite3_int64 size = 0;
    bool ok = file->pMethods->xFileSize(file, &size) == SQLITE_OK;
    std::vector<char> page(4096);
    for (sqlite3_int64 at = 0; ok && at < size; at += 4096) {
      const int n = static_cast<int>(std::min<sqlite3_int64>(4096, size - at));
      ok = file->pMethods->xRead(file, page.data(), n, at) == SQLITE_OK;
    }
    file->pMethods->xClose(file);
    if (!ok) return false;
  }
  return true;
}

open_result in_memory(const fs::path& path, std::string why) {
  open_result r;
  r.status.storage = pref_storage::memory;
  r.error_line = path.empty() ? fmt::format("profile {}; {}", why, in_memory_note)
                              : fmt::format("profile {} {}; {}", path.native(), why, in_memory_note);
  r.status.reason = std::move(why);
  return r;
}

// A named path the store will not use. Nothing was changed; the caller that named it stops.
open_result refuse(const fs::path& path, std::string why) {
  open_result r;
  r.status.storage = pref_storage::memory;
  r.status.refused = true;
  r.error_line = fmt::format("profile {} {}; nothing was changed and the game will not use it", path.native(), why);
  r.status.reason = std::move(why);
  return r;
}

open_result accept(attempt&& a, const fs::path& path) {
  open_result r;
  r.db = std::make_unique<pref_db>(std::move(a.db), path);
  r.rows = std::move(a.rows);
  r.status.storage = pref_storage::persistent;
  if (a.mismatched_rows > 0) {
    r.error_line =
        fmt::format("profile {} has {} value(s) that do not match their kind (first: key '{}'); ignoring them",
                    path.native(), a.mismatched_rows, a.first_mismatched_key);
  }
  return r;
}

// Values shown without saving: the file or folder is read-only, or another game holds it.
open_result shown_not_saved(const fs::path& path, const pref_open_options& options, pref_storage storage,
                            const std::string& why) {
  attempt a = read_only(path, options, false);
  if (a.outcome != verdict::ok) {
    return in_memory(path, fmt::format("{} and {}", why, describe_bad(a.outcome, a.detail)));
  }
  open_result r;
  r.rows = std::move(a.rows);
  r.status.storage = storage;
  r.status.reason = why;
  r.error_line = fmt::format("profile {} {}; showing its {} stored value(s), progress will not be saved this session",
                             path.native(), why, r.rows.size());
  return r;
}

std::string errno_text() { return std::generic_category().message(errno); }

// Creates the folder a new profile goes in. A named path gets its own folder only, and only
// when that folder's parent exists: a mistyped path must not grow a tree of folders.
bool make_folder(const fs::path& folder, bool whole_chain, std::string& why) {
  std::error_code ec;
  if (folder.empty() || fs::exists(folder, ec)) return true;
  if (whole_chain) {
    fs::create_directories(folder, ec);
    if (ec) why = fmt::format("cannot get its folder created ({})", ec.message());
    return !ec;
  }
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    why = fmt::format("cannot be created: neither its folder {} nor that folder's parent {} exists", folder.native(),
                      parent.native());
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = fmt::format("cannot get its folder created ({})", errno_text());
    return false;
  }
  return true;
}

}  // namespace

pref_db::pref_db(db_handle db, fs::path path) : path_(std::move(path)), db_(std::move(db)) {
  wal_path_ = path_.native() + "-wal";
  main_ = identify(path_.c_str());
  wal_ = identify(wal_path_.c_str());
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

pref_db::identity pref_db::identify(const char* p) {
  struct stat st {};
  identity id;
  if (::stat(p, &st) != 0) return id;
  id.present = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  return id;
}

disk_change pref_db::check_files() {
  const identity main_now = identify(path_.c_str());
  if (!main_now.present || main_now.dev != main_.dev || main_now.ino != main_.ino) {
    change_detail_ = main_now.present ? "was replaced by another file" : "was removed";
    return disk_change::moved;
  }
  // SQLite only ever grows these two (it rewinds the journal without shrinking it), so a
  // smaller size is someone else's doing.
  if (main_now.size < main_.size) {
    change_detail_ = fmt::format("was truncated from {} to {} bytes", main_.size, main_now.size);
    main_ = main_now;
    return disk_change::truncated;
  }
  main_ = main_now;
  const identity wal_now = identify(wal_path_.c_str());
  if (wal_.present) {
    if (!wal_now.present || wal_now.dev != wal_.dev || wal_now.ino != wal_.ino || wal_now.size < wal_.size) {
      change_detail_ = !wal_now.present          ? "had its -wal journal deleted"
                       : wal_now.ino != wal_.ino ? "had its -wal journal replaced"
                                                 : "had its -wal journal truncated";
      wal_ = wal_now;
      return disk_change::wal_lost;
    }
  }
  wal_ = wal_now;
  return disk_change::none;
}

void pref_db::close_without_checkpoint() {
  if (!db_) return;
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  upsert_.reset();
  erase_.reset();
  erase_all_.reset();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  db_.reset();
}

open_result open_profile(const fs::path& given, const pref_open_options& options, profile_lock& lock) {
  // SQLite would make an empty name a temporary file deleted at close: persistent in name only.
  if (given.empty()) return in_memory(given, "path is empty");
  const bool named = options.location == pref_location::named;
  // What the store may not use: a named path is refused (the game stops), the default one runs
  // in memory.
  const auto unusable = [&](std::string why) {
    return named ? refuse(given, std::move(why)) : in_memory(given, std::move(why));
  };

  std::error_code ec;
  const fs::file_status link = fs::symlink_status(given, ec);
  if (ec && link.type() != fs::file_type::not_found)
    return in_memory(given, fmt::format("cannot be inspected ({})", ec.message()));
  fs::path path = given;
  // The default location makes whatever sits there the game's, but not what a link there
  // points at: past a link only the mark counts.
  bool owned_by_location = !named;
  if (link.type() == fs::file_type::symlink) {
    owned_by_location = false;
    path = fs::canonical(given, ec);
    if (ec)
      return unusable(fmt::format("is a symbolic link to {} which cannot be reached ({})",
                                  fs::read_symlink(given, ec).native(), ec.message()));
  }
  const fs::file_status st = fs::status(path, ec);
  if (ec && st.type() != fs::file_type::not_found)
    return in_memory(given, fmt::format("cannot be inspected ({})", ec.message()));
  if (st.type() == fs::file_type::directory) return unusable("is a directory, not a profile file");
  if (st.type() != fs::file_type::not_found && st.type() != fs::file_type::regular)
    return unusable("is not a regular file");
  const bool exists = st.type() == fs::file_type::regular;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const fs::path wal_path = path.native() + "-wal";

  std::string notes;  // what was found, for the one line
  wal_finding wal;
  header_finding head;
  if (exists) {
    head = read_header(path);
    if (head.kind == header_kind::absent) return in_memory(given, fmt::format("cannot be read ({})", errno_text()));
    // A second name for the file (a hard link) means it is someone else's too.
    if (owned_by_location && fs::hard_link_count(path, ec) > 1) owned_by_location = false;
    wal = scan_wal(wal_path);
    // A profile whose first pages are still only in its journal (the game was killed before
    // the first checkpoint) carries the mark there.
    const bool marked = head.kind == header_kind::ours ||
                        ((head.kind == header_kind::empty || head.kind == header_kind::unmarked) && wal.carries_mark);
    const bool older =
        head.kind == header_kind::unmarked && head.user_version == schema_version && is_older_profile(path, options);
    if (!marked && !older && !owned_by_location) {
      return unusable(fmt::format("is not a profile of this game ({})", describe_stranger(head)));
    }
    if (head.kind == header_kind::ours && head.user_version > schema_version) {
      // Moving a newer game's profile aside would lose it for that game too; leave it be.
      return in_memory(
          given, fmt::format("was written by a newer version of the game (schema version {}, this build reads {})",
                             head.user_version, schema_version));
    }
    if (head.kind == header_kind::empty) {
      if (!wal.exists) notes = "was an empty file (0 bytes); started a new profile in it";
    }
  } else {
    std::string why;
    if (!make_folder(path.parent_path(), owned_by_location, why)) return unusable(why);
  }

  if (exists && ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
    return in_memory(given, fmt::format("cannot be read ({})", errno_text()));
  }
  // The WAL journal and the lock live beside the file, so the folder must take new files too.
  const bool file_writable = !exists || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  const bool folder_writable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  if (!file_writable || !folder_writable) {
    const std::string why =
        !file_writable ? "is read-only" : fmt::format("is in a read-only folder ({})", folder.native());
    if (!exists) return in_memory(given, fmt::format("cannot be created: {} does not take new files", folder.native()));
    return shown_not_saved(path, options, pref_storage::read_only, why);
  }

  if (!lock.held()) {
    std::string why;
    switch (lock.acquire(path, why)) {
      case profile_lock::outcome::held:
        break;
      case profile_lock::outcome::busy:
        if (named) return refuse(given, "is in use by another running game");
        if (!exists) return in_memory(given, "is in use by another running game");
        return shown_not_saved(path, options, pref_storage::memory, "is in use by another running game");
      case profile_lock::outcome::unavailable:
        return unusable(fmt::format("cannot be locked against a second game ({})", why));
    }
  }

  if (wal.damaged) {
    // SQLite is about to drop what it cannot read; keep the journal as found first.
    std::string why;
    const fs::path copy = copy_aside(wal_path, "damaged", why);
    if (copy.empty()) {
      return shown_not_saved(path, options, pref_storage::memory,
                             fmt::format("{}, and no copy of it can be made ({})", wal.detail, why));
    }
    notes = fmt::format("{}; kept a copy of it at {}{}{}", wal.detail, copy.native(), notes.empty() ? "" : "; ", notes);
  }

  // SQLite opens a -wal beside any file it is handed, and rebuilds the -shm from it, before it
  // looks at the header; a file that is plainly not SQLite is judged without it, so that its
  // companions keep their bytes when it is moved aside.
  // SQLite deletes the -wal of a 0-byte database file at open; it is moved aside with the file
  // instead, since it is all that is left of the profile.
  const bool empty_beside_wal = head.kind == header_kind::empty && wal.exists;
  const bool judged_by_sqlite = head.kind != header_kind::not_sqlite && !empty_beside_wal;
  attempt first = head.kind == header_kind::not_sqlite ? failed(verdict::not_sqlite, head.detail)
                  : empty_beside_wal ? failed(verdict::corrupt, "0 bytes, beside a -wal journal SQLite would discard")
                                     : connect(path, options);
  if (judged_by_sqlite && first.outcome == verdict::corrupt) {
    // A failing disk looks like damage to the check (a page it cannot read is a finding). The
    // file is judged damaged only when it reads through cleanly and a second look finds the
    // same; otherwise it is the disk, and the file is left be.
    attempt again =
        reads_cleanly(path, options) ? connect(path, options) : failed(verdict::unavailable, "a read failed");
    if (again.outcome == verdict::ok) {
      first = std::move(again);
    } else if (again.outcome != verdict::corrupt || again.detail != first.detail) {
      first = failed(
          verdict::unavailable,
          fmt::format("reading it fails ({}; then {})", first.detail,
                      again.outcome == verdict::corrupt ? again.detail : describe_bad(again.outcome, again.detail)));
    }
  }
  const auto with_notes = [&](open_result r) {
    if (r.error_line.empty() && !notes.empty())
      r.error_line = fmt::format("profile {} {}", given.native(), notes);
    else if (!notes.empty())
      r.error_line += fmt::format(" (it {})", notes);
    return r;
  };
  switch (first.outcome) {
    case verdict::ok:
      if (!notes.empty()) notes += fmt::format("; {} value(s) kept", first.rows.size());
      return with_notes(accept(std::move(first), path));
    case verdict::newer_schema:
      // Moving a newer game's profile aside would lose it for that game too; leave it be.
      return with_notes(in_memory(given, fmt::format("was written by a newer version of the game ({})", first.detail)));
    case verdict::unavailable:
      return with_notes(in_memory(given, fmt::format("cannot be opened ({})", first.detail)));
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
    open_result r = in_memory(given, fmt::format("{} and could not be moved aside ({})", what, why));
    r.status.moved_aside_to = moved_to;
    return with_notes(std::move(r));
  }
  attempt fresh = connect(path, options);
  if (fresh.outcome != verdict::ok) {
    open_result r = in_memory(given, fmt::format("{}; moved it aside to {} but a fresh profile cannot be created ({})",
                                                 what, moved_to.native(), fresh.detail));
    r.status.moved_aside_to = moved_to;
    return with_notes(std::move(r));
  }
  open_result r = accept(std::move(fresh), path);
  r.status.moved_aside_to = moved_to;
  r.error_line = fmt::format("profile {} {}; moved it aside to {} and started an empty profile", given.native(), what,
                             moved_to.native());
  return with_notes(std::move(r));
}

}  // namespace km::prefs_detail
