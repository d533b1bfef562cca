// What the profile does when the file at its path is not a usable profile, at open and while
// the game runs.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using prefs_test::error_lines;
using prefs_test::listing;
using prefs_test::raw_db;
using prefs_test::read_bytes;
using prefs_test::write_bytes;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A linear congruential generator, so one seed gives the same bytes on each run and a failure can
// be repeated. The recurrence relies on unsigned arithmetic, which wraps by definition.
std::string garbage(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so bits 16 to 23 are used. Seed
    // 1 gives x = 1103527590, shifted to 16838, whose low byte is 0xC6, so the file cannot begin
    // with the "S" of SQLite's header text.
    c = static_cast<char>(x >> 16);
  }
  return s;
}

// The store is destroyed on return, so callers that read or edit the file afterwards do not share
// it with a live store.
void make_real_profile(const fs::path& p, int keys) {
  auto s = pref_store::open(p);
  for (int i = 0; i < keys; ++i) s.set_string("key." + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
}

void make_garbage(const fs::path& p) { write_bytes(p, garbage(4096, 1)); }

// SQLite looks for a database's write-ahead log and its index under these two suffixes, so the
// companions belong to the profile and have to move along with it.
void make_garbage_with_companions(const fs::path& p) {
  write_bytes(p, garbage(8192, 2));
  write_bytes(p.native() + "-wal", garbage(5000, 3));
  write_bytes(p.native() + "-shm", garbage(32768, 4));
}

// A torn or bit-rotted file: page 1 (the schema) intact, every page after it scribbled over.
void make_damaged_pages(const fs::path& p) {
  make_real_profile(p, 400);
  std::string bytes = read_bytes(p);
  // Guards the subtraction below from wrapping and leaves at least two pages to scribble over. The
  // 400 values of 40 bytes need 16000 bytes by themselves, above the 12288 asked for here.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  const std::string noise = garbage(bytes.size() - 4096, 5);
  bytes.replace(4096, noise.size(), noise);
  write_bytes(p, bytes);
}

void make_truncated(const fs::path& p) {
  make_real_profile(p, 400);
  const std::string bytes = read_bytes(p);
  // The first half still holds SQLite's header, so the file is recognised as a database and only
  // turns out to be damaged when the absent pages are needed.
  write_bytes(p, bytes.substr(0, bytes.size() / 2));
}

void make_foreign_database(const fs::path& p) {
  raw_db raw(p);
  raw.exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ash', 10)");
}

// The version is the same 1 that the store writes, so only the missing kind column tells this
// table from a real one.
void make_prefs_with_other_columns(const fs::path& p) {
  raw_db raw(p);
  raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1");
}

void make_newer_profile(const fs::path& p) {
  make_real_profile(p, 3);
  raw_db raw(p);
  // One above the version the store writes. The rows stay readable to a newer game, which is why
  // this case expects the file to be left in place.
  raw.exec("PRAGMA user_version = 2");
}

void make_directory(const fs::path& p) {
  fs::create_directory(p);
  write_bytes(p / "inside.txt", "keep me");
}

// A plain read of a FIFO waits until some process opens it for writing, so code that meets one has
// to check the file type before reading.
void make_fifo(const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }

void make_unreadable(const fs::path& p) {
  make_real_profile(p, 3);
  fs::permissions(p, fs::perms::none);
}

// Existing files can still be opened, but no directory entry can be added, and WAL mode needs its
// companion files. The fixture's TearDown gives the owner's permissions back so that the folder
// can be removed.
void make_read_only_folder(const fs::path& p) {
  make_real_profile(p, 3);
  fs::permissions(p.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
}

// One row of the table: make builds the bad file, and moved_tag selects which half of the test's
// expectations applies.
struct bad_file_case {
  const char* name;
  void (*make)(const fs::path& profile);
  const char* says;       // what the one error line must say is wrong
  const char* moved_tag;  // nullptr: nothing is moved and the session runs in memory
  bool root_ignores;      // permission rows mean nothing to root, which bypasses them
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const bad_file_case& c, std::ostream* os) { *os << c.name; }

// Files with unusable content or another schema are moved aside and replaced by a fresh profile. A
// newer profile, something that is not a regular file, or a permission problem leaves everything
// in place and the session runs in memory.
const bad_file_case bad_file_cases[] = {
    {"garbage_bytes", make_garbage, "is not a SQLite database", "corrupt", false},
    {"garbage_with_wal_and_shm", make_garbage_with_companions, "is not a SQLite database", "corrupt", false},
    {"damaged_pages", make_damaged_pages, "is corrupt", "corrupt", false},
    {"truncated", make_truncated, "is corrupt", "corrupt", false},
    {"foreign_database", make_foreign_database, "another schema", "bad-schema", false},
    {"prefs_table_with_other_columns", make_prefs_with_other_columns, "another schema", "bad-schema", false},
    {"newer_schema_version", make_newer_profile, "newer version", nullptr, false},
    {"directory", make_directory, "is a directory", nullptr, false},
    {"fifo", make_fifo, "is not a regular file", nullptr, false},
    {"no_permission", make_unreadable, "cannot be read and written", nullptr, true},
    {"read_only_folder", make_read_only_folder, "cannot get files created beside it", nullptr, true},
};

class pref_bad_file : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<bad_file_case> {};

// Snapshots the folder before opening, then checks that the bad bytes survive, either under the
// moved name or untouched at the original path, while the store accepts new values.
TEST_P(pref_bad_file, gives_one_error_keeps_the_bytes_and_an_empty_working_store) {
  const auto& c = GetParam();
  if (c.root_ignores && geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  c.make(profile());
  // An ASSERT inside a make function returns only from that function, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;

  std::map<std::string, std::string> originals;  // suffix -> bytes, for each file that exists
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path f = profile().native() + suffix;
    // The type check keeps read_bytes away from the FIFO, where it would block, and from the
    // directory. For those two rows the folder listing is what shows that nothing changed.
    if (fs::is_regular_file(fs::symlink_status(f))) originals[suffix] = read_bytes(f);
  }
  const auto before = listing(dir_);
  // Building the file may itself open a store, so the log is emptied to count only what the open
  // under test reports.
  log::clear();

  auto s = pref_store::open(profile());

  const auto errors = error_lines();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_TRUE(contains(errors[0], profile().native())) << errors[0];
  EXPECT_TRUE(contains(errors[0], c.says)) << errors[0];
  EXPECT_EQ(s.size(), 0u);

  if (c.moved_tag != nullptr) {
    EXPECT_TRUE(s.is_persistent()) << s.status().reason;
    const fs::path moved = s.status().moved_aside_to;
    // rfind with position 0 matches only at the start, so this is a prefix test: the moved name is
    // the profile path, a dot, the tag and a dash, then a part that varies.
    EXPECT_EQ(moved.native().rfind(profile().native() + "." + c.moved_tag + "-", 0), 0u) << moved;
    EXPECT_TRUE(contains(errors[0], moved.native())) << errors[0];
    for (const auto& [suffix, bytes] : originals) {
      // The suffix comes after the complete moved name, so SQLite would still find the companions
      // beside the moved database. Comparing inside EXPECT_TRUE keeps a failure from printing
      // kilobytes of binary data.
      EXPECT_TRUE(read_bytes(moved.native() + suffix) == bytes) << "moved file " << moved << suffix << " differs";
    }
    s.set_int("after", 5);
    log::clear();
    // The first store is still open here, so the value must already be in the file for this second
    // one to see it.
    auto reopened = pref_store::open(profile());
    EXPECT_EQ(reopened.get_int("after"), 5);
    EXPECT_TRUE(error_lines().empty());
  } else {
    EXPECT_FALSE(s.is_persistent());
    EXPECT_FALSE(s.status().reason.empty());
    EXPECT_TRUE(s.status().moved_aside_to.empty());
    EXPECT_TRUE(contains(errors[0], "in-memory")) << errors[0];
    s.set_int("after", 5);
    EXPECT_EQ(s.get_int("after"), 5);
    // Equal listings rule out both a moved copy and leftover companion files.
    EXPECT_EQ(listing(dir_), before);
    for (const auto& [suffix, bytes] : originals) {
      EXPECT_TRUE(read_bytes(profile().native() + suffix) == bytes) << "file " << profile() << suffix << " was changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(kinds, pref_bad_file, ::testing::ValuesIn(bad_file_cases),
                         prefs_test::by_name());

using pref_move_aside = prefs_test::scratch_dir_test;

// Has to produce the same text as the store's own time stamp, or the blocker files would not be in
// its way. The result has 15 characters, and strftime returns that length without the terminator.
std::string stamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local));
}

TEST_F(pref_move_aside, never_overwrites_an_earlier_moved_file) {
  // Names for this second and the next two are taken, so the move must pick a counted name.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> blockers;
  // Three seconds are covered because the clock may tick between reading it and the moves below.
  for (int i = 0; i < 3; ++i) {
    blockers.push_back(profile().native() + ".corrupt-" + stamp(now + i));
    write_bytes(blockers.back(), "blocker " + std::to_string(i));
  }
  std::vector<std::pair<fs::path, std::string>> moved;
  // Both rounds normally fall within the same second, so the second move must also avoid the file
  // the first one made. Different seeds make an overwritten file show up as wrong bytes.
  for (unsigned round = 0; round < 2; ++round) {
    const std::string bytes = garbage(2048, 10 + round);
    write_bytes(profile(), bytes);
    auto s = pref_store::open(profile());
    ASSERT_TRUE(s.is_persistent());
    moved.emplace_back(s.status().moved_aside_to, bytes);
  }
  EXPECT_NE(moved[0].first, moved[1].first);
  for (const auto& [path, bytes] : moved) EXPECT_TRUE(read_bytes(path) == bytes) << path << " differs";
  for (std::size_t i = 0; i < blockers.size(); ++i) EXPECT_EQ(read_bytes(blockers[i]), "blocker " + std::to_string(i));
}

// Ways the disk refuses a write while the game runs. Each holds the failure for as long as it
// lives.
class write_failure {
 public:
  // Tests hold the failure through a base pointer, so the destructor must be virtual for the
  // derived one to run and end the failure.
  virtual ~write_failure() = default;
};

// A full disk, for this process only: the file size limit stops the WAL from growing.
class disk_full : public write_failure {
 public:
  // Needs a store already open on the profile: file_size throws when the WAL does not exist.
  explicit disk_full(const fs::path& profile) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. Once it is ignored, a write past the limit
    // fails with an error instead, so this must come before the limit is lowered.
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved_;
    // The limit applies to every file the process writes. With a WAL of 20000 bytes and a profile
    // of 12288 it becomes 20000, and the next append to the WAL fails. The hard limit is left
    // alone because an unprivileged process could not raise it again.
    tight.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(profile.native() + "-wal"), fs::file_size(profile)));
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~disk_full() override {
    // The limit goes back up before the signal handler returns, so no write can meet the tight
    // limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }
  disk_full(const disk_full&) = delete;
  disk_full& operator=(const disk_full&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

// Another process holding the write lock past the store's busy timeout.
class locked_by_other : public write_failure {
 public:
  // BEGIN IMMEDIATE takes the write lock at once without changing a row. A second connection
  // conflicts with the store's even inside one process.
  explicit locked_by_other(const fs::path& profile) : other_(profile) { other_.exec("BEGIN IMMEDIATE"); }
  ~locked_by_other() override { other_.exec("COMMIT"); }
  locked_by_other(const locked_by_other&) = delete;
  locked_by_other& operator=(const locked_by_other&) = delete;

 private:
  raw_db other_;
};

struct failure_case {
  const char* name;
  std::unique_ptr<write_failure> (*start)(const fs::path& profile);
};

void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

class pref_write_failure : public prefs_test::scratch_dir_test,
                           public ::testing::WithParamInterface<failure_case> {};

TEST_P(pref_write_failure, logs_the_key_keeps_the_value_and_saves_it_once_the_disk_recovers) {
  pref_open_options options;
  // Keeps the locked case short, since each refused write waits for this long before it fails.
  options.busy_timeout_ms = 20;
  {
    auto s = pref_store::open(profile(), options);
    // Puts the key on disk before the failure starts, so that the later delete has a stored row to
    // remove.
    s.set_int("before", 1);
    log::clear();
    {
      const auto failure = GetParam().start(profile());
      s.set_string("during", "kept");
      s.delete_key("before");
      const auto errors = error_lines();
      // One line for each refused change, in call order. The indexing below depends on this count.
      ASSERT_EQ(errors.size(), 2u);
      EXPECT_TRUE(contains(errors[0], "'during'")) << errors[0];
      EXPECT_TRUE(contains(errors[0], profile().native())) << errors[0];
      EXPECT_TRUE(contains(errors[1], "'before'")) << errors[1];
      EXPECT_EQ(s.get_string("during"), "kept");
      EXPECT_FALSE(s.has_key("before"));
    }
    // The first write that succeeds has to carry the two refused changes with it, as nothing else
    // touches those keys again.
    s.set_int("after", 3);
    EXPECT_EQ(error_lines().size(), 2u);
    EXPECT_TRUE(s.is_persistent());
  }
  // The first store is gone by now, so these values can come only from the file. The missing
  // "before" shows that the refused delete was saved too, not just the refused value.
  auto s = pref_store::open(profile());
  EXPECT_EQ(s.get_string("during"), "kept");
  EXPECT_FALSE(s.has_key("before"));
  EXPECT_EQ(s.get_int("after"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    causes, pref_write_failure,
    ::testing::Values(
        failure_case{"disk_full",
                     [](const fs::path& p) -> std::unique_ptr<write_failure> { return std::make_unique<disk_full>(p); }},
        failure_case{"locked_by_other_process",
                     [](const fs::path& p) -> std::unique_ptr<write_failure> {
                       return std::make_unique<locked_by_other>(p);
                     }}),
    prefs_test::by_name());

// The profile vanishes from under a running game (a cleanup tool, the player in a file
// manager). Writes would land in an unlinked file and be lost at exit.
enum class vanish : std::uint8_t { file_removed, folder_removed, file_replaced };

std::string vanish_name(vanish v) {
  switch (v) {
    case vanish::file_removed:
      return "file_removed";
    case vanish::folder_removed:
      return "folder_removed";
    case vanish::file_replaced:
      break;
  }
  // The last enumerator leaves the switch to reach this return, so each path returns a name and a
  // compiler can still warn when a new enumerator is not handled.
  return "file_replaced";
}

void PrintTo(vanish v, std::ostream* os) { *os << vanish_name(v); }

class pref_file_vanishes : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<vanish> {};

TEST_P(pref_file_vanishes, the_next_write_notices_and_no_value_is_lost) {
  // The extra folder lets one case delete the whole parent while the fixture's own folder stays.
  const fs::path p = dir_ / "sub" / "profile.sqlite3";
  auto s = pref_store::open(p);
  s.set_int("a", 1);
  switch (GetParam()) {
    case vanish::file_removed:
      // On POSIX an open descriptor outlives its name, so writes through it would go on succeeding
      // and SQLite's result codes alone would not reveal the loss.
      fs::remove(p);
      break;
    case vanish::folder_removed:
      fs::remove_all(p.parent_path());
      break;
    case vanish::file_replaced:
      // The store's descriptor follows the renamed file, while the path now leads to a different
      // one.
      fs::rename(p, p.native() + ".old");
      write_bytes(p, "someone else's file");
      break;
  }
  log::clear();
  s.set_int("b", 2);
  s.set_int("c", 3);
  const auto errors = error_lines();
  // Two writes, one line: the first notices the loss and the second must not report it again.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(contains(errors[0], p.native())) << errors[0];
  EXPECT_EQ(s.get_int("a"), 1);
  EXPECT_EQ(s.get_int("b"), 2);

  if (GetParam() == vanish::file_replaced) {
    EXPECT_TRUE(contains(errors[0], "replaced")) << errors[0];
    EXPECT_FALSE(s.is_persistent());
    // The file at the path belongs to someone else, so the store gives up saving and leaves its
    // bytes alone.
    EXPECT_EQ(read_bytes(p), "someone else's file");
    return;
  }
  EXPECT_TRUE(contains(errors[0], "removed")) << errors[0];
  EXPECT_TRUE(s.is_persistent());
  auto reopened = pref_store::open(p);
  // "a" was saved only in the file that vanished, so finding it here shows that the new file was
  // filled from memory and not just with the later writes.
  EXPECT_EQ(reopened.get_int("a"), 1);
  EXPECT_EQ(reopened.get_int("b"), 2);
  EXPECT_EQ(reopened.get_int("c"), 3);
}

INSTANTIATE_TEST_SUITE_P(ways, pref_file_vanishes,
                         ::testing::Values(vanish::file_removed, vanish::folder_removed, vanish::file_replaced),
                         [](const auto& tp) { return vanish_name(tp.param); });

}  // namespace
}  // namespace km
