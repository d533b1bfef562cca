// What the profile does with a file at its path that is not a usable profile of its own: it
// never changes a file that is not the game's, moves aside only what carries the game's mark
// (or sits at the game's default path), and says what it found in one line.
#include <sys/stat.h>
#include <unistd.h>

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
using prefs_test::contains;
using prefs_test::error_lines;
using prefs_test::listing;
using prefs_test::raw_db;
using prefs_test::read_bytes;
using prefs_test::write_bytes;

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

void make_real_profile(const fs::path& p, int keys) {
  auto s = pref_store::open(p);
  for (int i = 0; i < keys; ++i)
    s.set_string("key." + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
}

void make_garbage(const fs::path& p) { write_bytes(p, garbage(4096, 1)); }

// SQLite looks for a database's write-ahead log and its index under these two suffixes, so the
// companions belong to the profile and have to move along with it.
void make_garbage_with_companions(const fs::path& p) {
  write_bytes(p, garbage(8192, 2));
  write_bytes(p.native() + "-wal", garbage(5000, 3));
  write_bytes(p.native() + "-shm", garbage(32768, 4));
}

// What an account file looks like: text the game must never rename or overwrite.
void make_text_file(const fs::path& p) {
  write_bytes(p,
              "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
              "bin:x:2:2:bin:/bin:/usr/sbin/nologin\nash:x:1000:1000::/home/ash:/bin/sh\n");
}

void make_empty_file(const fs::path& p) { write_bytes(p, ""); }

// A torn or bit-rotted file of ours: page 1 (the schema and the mark) intact, every page after
// it scribbled over.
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

// Another program's database that happens to look like ours, told apart only by its mark.
void make_foreign_marked_prefs(const fs::path& p) {
  raw_db raw(p);
  raw.exec(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), value ANY NOT "
      "NULL) STRICT, WITHOUT ROWID; PRAGMA user_version = 1; PRAGMA application_id = 1234");
}

// The version is the same 1 that the store writes, so only the missing kind column tells this
// table from a real one.
void make_prefs_with_other_columns(const fs::path& p) {
  raw_db raw(p);
  raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1");
}

// Ours, but its table replaced by hand: it carries the mark, so it is ours to move.
void make_marked_with_other_schema(const fs::path& p) {
  make_real_profile(p, 3);
  raw_db raw(p);
  raw.exec("DROP TABLE prefs; CREATE TABLE extra(x)");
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

// A link to a system-ish file elsewhere: neither the link nor its target is the game's.
void make_link_to_system_file(const fs::path& p) {
  const fs::path target = p.parent_path() / "etc" / "passwd";
  fs::create_directory(target.parent_path());
  make_text_file(target);
  fs::create_symlink(target, p);
}

// Someone else's file that also has a name at the game's path.
void make_hard_link_to_garbage(const fs::path& p) {
  const fs::path other = p.parent_path() / "elsewhere.dat";
  make_garbage(other);
  fs::create_hard_link(other, p);
}

enum class outcome : std::uint8_t {
  refused,    // nothing changed, status().refused, the store runs in memory
  in_memory,  // nothing changed, not refused
  moved,      // moved aside with its companions, a fresh profile in its place
  reused,     // nothing there worth keeping (0 bytes): the new profile is written in it
};

struct ownership_case {
  const char* name;
  void (*make)(const fs::path& profile);
  outcome named;             // at a path someone named
  outcome at_default;        // at the game's default path
  const char* says;          // what the one error line says, named
  const char* says_default;  // and at the default path
  const char* moved_tag;     // for outcome::moved
};

const ownership_case ownership_cases[] = {
    {"text_file", make_text_file, outcome::refused, outcome::moved, "is not a profile of this game (no SQLite header)",
     "is not a SQLite database", "corrupt"},
    {"garbage_with_wal_and_shm", make_garbage_with_companions, outcome::refused, outcome::moved,
     "is not a profile of this game", "is not a SQLite database", "corrupt"},
    {"empty_file", make_empty_file, outcome::refused, outcome::reused, "is not a profile of this game (an empty file)",
     "was an empty file (0 bytes)", nullptr},
    {"foreign_database", make_foreign_database, outcome::refused, outcome::moved,
     "is not a profile of this game (a SQLite database without this game's mark)", "another schema", "bad-schema"},
    {"foreign_marked_prefs", make_foreign_marked_prefs, outcome::refused, outcome::moved,
     "is not a profile of this game (a SQLite database of another program", "application id", "bad-schema"},
    {"unmarked_prefs_with_other_columns", make_prefs_with_other_columns, outcome::refused, outcome::moved,
     "without this game's mark", "another schema", "bad-schema"},
    {"ours_damaged_pages", make_damaged_pages, outcome::moved, outcome::moved, "is corrupt", "is corrupt", "corrupt"},
    {"ours_truncated", make_truncated, outcome::moved, outcome::moved, "is corrupt", "is corrupt", "corrupt"},
    {"ours_with_another_schema", make_marked_with_other_schema, outcome::moved, outcome::moved, "another schema",
     "another schema", "bad-schema"},
    {"ours_from_a_newer_build", make_newer_profile, outcome::in_memory, outcome::in_memory, "newer version",
     "newer version", nullptr},
    {"directory", make_directory, outcome::refused, outcome::in_memory, "is a directory", "is a directory", nullptr},
    {"fifo", make_fifo, outcome::refused, outcome::in_memory, "is not a regular file", "is not a regular file",
     nullptr},
    {"link_to_system_file", make_link_to_system_file, outcome::refused, outcome::in_memory,
     "is not a profile of this game (no SQLite header)", "is not a profile of this game", nullptr},
    {"hard_link_to_garbage", make_hard_link_to_garbage, outcome::refused, outcome::in_memory,
     "is not a profile of this game (no SQLite header)", "is not a profile of this game", nullptr},
};

// Every file below dir with its bytes (links as their target's name), to show nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto st = fs::symlink_status(e.path());
    const std::string rel = fs::relative(e.path(), dir).string();
    if (fs::is_symlink(st)) {
      out[rel] = "-> " + fs::read_symlink(e.path()).string();
    } else if (fs::is_regular_file(st)) {
      out[rel] = read_bytes(e.path());
    } else {
      out[rel] = "<dir or special>";
    }
  }
  return out;
}

struct ownership_param {
  ownership_case c;
  pref_location location;
};

void PrintTo(const ownership_param& p, std::ostream* os) { *os << p.c.name; }

std::string param_name(const ::testing::TestParamInfo<ownership_param>& tp) {
  return std::string(tp.param.c.name) + (tp.param.location == pref_location::named ? "_named" : "_at_default_path");
}

std::vector<ownership_param> ownership_params() {
  std::vector<ownership_param> out;
  for (const auto& c : ownership_cases) {
    out.push_back({c, pref_location::named});
    out.push_back({c, pref_location::default_location});
  }
  return out;
}

class pref_ownership : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<ownership_param> {
 protected:
  // Runs the case and returns what failed (empty: passed); plain checks, so that the same body
  // runs in a child that dropped root.
  std::string run_case() {
    const auto& [c, location] = GetParam();
    std::string r;
    using prefs_test::check;
    c.make(profile());
    const auto before = snapshot(dir_);
    log::clear();

    pref_open_options options;
    options.location = location;
    auto s = pref_store::open(profile(), options);

    const outcome expected = location == pref_location::named ? c.named : c.at_default;
    const char* says = location == pref_location::named ? c.says : c.says_default;
    const auto errors = error_lines();
    check(r, errors.size() == 1, "expected one error line, got " + ::testing::PrintToString(errors));
    const std::string line = errors.empty() ? std::string() : errors[0];
    check(r, contains(line, profile().native()), "the line does not name the path: " + line);
    if (says != nullptr) check(r, contains(line, says), std::string("the line does not say '") + says + "': " + line);
    check(r, s.status().refused == (expected == outcome::refused), "refused is " + std::to_string(s.status().refused));

    if (expected == outcome::reused) {
      check(r, s.is_persistent() && s.status().moved_aside_to.empty(), "not persistent in place: " + s.status().reason);
      s.set_int("after", 5);
      s = pref_store::open_in_memory();
      check(r, pref_store::open(profile(), options).get_int("after") == 5, "the profile did not keep a value");
      return r;
    }
    if (expected == outcome::moved) {
      check(r, s.is_persistent(), "not persistent: " + s.status().reason);
      const fs::path moved = s.status().moved_aside_to;
      if (c.moved_tag != nullptr) {
        check(r, moved.native().rfind(profile().native() + "." + c.moved_tag + "-", 0) == 0,
              "moved to " + moved.native());
      }
      for (const char* suffix : {"", "-wal", "-shm"}) {
        const auto it = before.find(profile().filename().string() + suffix);
        if (it != before.end())
          check(r, read_bytes(moved.native() + suffix) == it->second, "moved file differs: " + std::string(suffix));
      }
      s.set_int("after", 5);
      s = pref_store::open_in_memory();
      auto reopened = pref_store::open(profile(), options);
      check(r, reopened.get_int("after") == 5, "the fresh profile did not keep a value");
      return r;
    }
    check(r, !s.is_persistent(), "persistent at a path it may not use");
    check(r, s.status().moved_aside_to.empty(), "moved something aside");
    s.set_int("after", 5);
    check(r, s.get_int("after") == 5, "the store in memory lost a value");
    check(r, snapshot(dir_) == before, "files in the folder changed (or a file was added beside them)");
    return r;
  }
};

TEST_P(pref_ownership, changes_only_files_that_are_the_games) {
  const std::string failed = run_case();
  EXPECT_TRUE(failed.empty()) << failed;
}

// The same table for a player's account: no root privilege to hide behind, and (for the link)
// a target the player may not write.
TEST_P(pref_ownership, changes_only_files_that_are_the_games_as_a_user) {
  if (!prefs_test::can_drop_root()) GTEST_SKIP() << "not root: the first test already runs as a user";
  give_dir_to_nobody();
  const std::string failed = prefs_test::run_in_child([this] { return run_case(); }, true);
  EXPECT_TRUE(failed.empty()) << failed;
}

INSTANTIATE_TEST_SUITE_P(cases, pref_ownership, ::testing::ValuesIn(ownership_params()), param_name);

// A profile a build before the mark wrote: ours by its schema, so it is used and stamped, and
// named on the command line the next time it is known by the mark alone.
using pref_profile_mark = prefs_test::scratch_dir_test;

TEST_F(pref_profile_mark, a_profile_of_an_older_build_is_kept_and_stamped) {
  {
    raw_db raw(profile());
    raw.exec(
        "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind "
        "IN (1, 2, 3)), value ANY NOT NULL) STRICT, WITHOUT ROWID; PRAGMA user_version = 1; "
        "INSERT INTO prefs VALUES('total_coins', 1, 351), ('name', 3, 'Ash')");
  }
  {
    auto s = pref_store::open(profile());
    EXPECT_TRUE(s.is_persistent()) << s.status().reason;
    EXPECT_TRUE(error_lines().empty()) << ::testing::PrintToString(error_lines());
    EXPECT_EQ(s.get_int("total_coins"), 351);
    EXPECT_EQ(s.get_string("name"), "Ash");
  }
  raw_db raw(profile());
  EXPECT_EQ(raw.text("PRAGMA application_id"), std::to_string(0x4B4D5052));
}

TEST_F(pref_profile_mark, a_new_profile_carries_the_mark) {
  pref_store::open(profile()).set_int("x", 1);
  raw_db raw(profile());
  EXPECT_EQ(raw.text("PRAGMA application_id"), std::to_string(0x4B4D5052));
  EXPECT_EQ(raw.text("PRAGMA user_version"), "1");
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

// A link to a profile of ours is followed: the profile, its journal and its lock live beside
// the target, and the link stays a link.
TEST_F(pref_profile_mark, a_link_to_a_profile_of_ours_is_used) {
  const fs::path real = dir_ / "real" / "profile.sqlite3";
  fs::create_directory(real.parent_path());
  pref_store::open(real).set_int("coins", 7);
  fs::create_symlink(real, profile());
  {
    auto s = pref_store::open(profile());
    EXPECT_TRUE(s.is_persistent()) << s.status().reason;
    EXPECT_EQ(s.get_int("coins"), 7);
    s.set_int("coins", 8);
  }
  EXPECT_TRUE(fs::is_symlink(profile()));
  EXPECT_EQ(pref_store::open(real).get_int("coins"), 8);
}

// Where a new profile may be created: a named path gets its own folder when the folder's parent
// exists, never a chain; the default path gets its whole chain.
struct folder_case {
  const char* name;
  const char* relative;  // below the scratch folder
  pref_location location;
  bool created;
};

void PrintTo(const folder_case& c, std::ostream* os) { *os << c.name; }

class pref_new_profile_folder : public prefs_test::scratch_dir_test,
                                public ::testing::WithParamInterface<folder_case> {};

TEST_P(pref_new_profile_folder, creates_only_what_was_asked_for) {
  const auto& c = GetParam();
  const fs::path p = dir_ / c.relative;
  pref_open_options options;
  options.location = c.location;
  auto s = pref_store::open(p, options);
  s.set_int("x", 1);
  EXPECT_EQ(s.is_persistent(), c.created) << s.status().reason;
  EXPECT_EQ(fs::exists(p), c.created);
  if (c.created) {
    EXPECT_TRUE(error_lines().empty()) << ::testing::PrintToString(error_lines());
    return;
  }
  EXPECT_TRUE(s.status().refused);
  ASSERT_EQ(error_lines().size(), 1u);
  EXPECT_TRUE(contains(error_lines()[0], "does not exist") || contains(error_lines()[0], "exists")) << error_lines()[0];
  EXPECT_EQ(listing(dir_), std::vector<std::string>{}) << "a folder was created";
}

INSTANTIATE_TEST_SUITE_P(
    paths, pref_new_profile_folder,
    ::testing::Values(folder_case{"named_in_existing_folder", "profile.sqlite3", pref_location::named, true},
                      folder_case{"named_own_folder_made", "game/profile.sqlite3", pref_location::named, true},
                      folder_case{"named_chain_refused", "a/b/profile.sqlite3", pref_location::named, false},
                      folder_case{"default_chain_made", "share/kestrelmoor/profile.sqlite3",
                                  pref_location::default_location, true}),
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
  for (int i = 0; i < 3; ++i) {
    blockers.push_back(profile().native() + ".corrupt-" + stamp(now + i));
    write_bytes(blockers.back(), "blocker " + std::to_string(i));
  }
  pref_open_options options;
  options.location = pref_location::default_location;
  std::vector<std::pair<fs::path, std::string>> moved;
  for (unsigned round = 0; round < 2; ++round) {
    const std::string bytes = garbage(2048, 10 + round);
    write_bytes(profile(), bytes);
    auto s = pref_store::open(profile(), options);
    ASSERT_TRUE(s.is_persistent());
    moved.emplace_back(s.status().moved_aside_to, bytes);
  }
  EXPECT_NE(moved[0].first, moved[1].first);
  for (const auto& [path, bytes] : moved) EXPECT_TRUE(read_bytes(path) == bytes) << path << " differs";
  for (std::size_t i = 0; i < blockers.size(); ++i) EXPECT_EQ(read_bytes(blockers[i]), "blocker " + std::to_string(i));
}

}  // namespace
}  // namespace km
