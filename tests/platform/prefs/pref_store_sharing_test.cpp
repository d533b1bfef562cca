// A profile that this game may read but not write: another running game holds it, or the file
// or its folder is read-only. The player sees the stored values and is told once that progress
// will not be saved; nothing stored is lost or overwritten. And a profile found damaged at
// open: a 0-byte file, a journal with a flipped byte.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "prefs_test_support.h"

namespace km {
namespace {

namespace fs = std::filesystem;
using prefs_test::check;
using prefs_test::contains;
using prefs_test::error_lines;
using prefs_test::listing;
using prefs_test::read_bytes;
using prefs_test::write_bytes;

using pref_two_games = prefs_test::scratch_dir_test;

// The second game's view of a profile the first one holds, run in a process of its own.
std::string second_game(const fs::path& profile, pref_location location) {
  std::string r;
  log::clear();
  pref_open_options options;
  options.location = location;
  auto s = pref_store::open(profile, options);
  const auto errors = error_lines();
  check(r, errors.size() == 1, "expected one line, got " + ::testing::PrintToString(errors));
  if (!errors.empty()) check(r, contains(errors[0], "another running game"), "line: " + errors[0]);
  check(r, !s.is_persistent(), "the second game writes to the profile");
  check(r, s.status().refused == (location == pref_location::named), "refused is wrong");
  if (location == pref_location::default_location) {
    check(r, s.get_int("total_coins") == 351, "the copy does not hold the stored coins");
    check(r, contains(errors.empty() ? "" : errors[0], "will not be saved"),
          "the line does not say progress is not saved");
  }
  s.set_int("total_coins", 1);  // must not reach the file
  return r;
}

// Two games on one profile each kept their own copy and the later writes won. The first game
// keeps the profile; the second says so in one line and plays on a copy (at the default path)
// or is refused (named on the command line, where the player asked for that very file).
TEST_F(pref_two_games, the_second_game_on_a_profile_never_writes_to_it) {
  for (const pref_location location : {pref_location::named, pref_location::default_location}) {
    SCOPED_TRACE(location == pref_location::named ? "named" : "default path");
    pref_open_options options;
    options.location = location;
    auto first = pref_store::open(profile(), options);
    first.set_int("total_coins", 351);
    const std::string failed = prefs_test::run_in_child([&] { return second_game(profile(), location); });
    EXPECT_TRUE(failed.empty()) << failed;
    first.set_int("total_coins", 352);
    first = pref_store::open_in_memory();
    EXPECT_EQ(pref_store::open(profile(), options).get_int("total_coins"), 352);
  }
}

// Once the first game is gone (even killed), the profile is free again.
TEST_F(pref_two_games, a_killed_game_leaves_the_profile_free) {
  const std::string failed = prefs_test::run_in_child([this] {
    auto* s = new pref_store(pref_store::open(profile()));  // never closed: the process dies with it
    s->set_int("total_coins", 20);
    return std::string();
  });
  ASSERT_TRUE(failed.empty()) << failed;
  auto s = pref_store::open(profile());
  EXPECT_TRUE(s.is_persistent()) << s.status().reason;
  EXPECT_EQ(s.get_int("total_coins"), 20);
}

// Read-only from the start. Root writes anywhere, so these run as a user.
enum class read_only_kind : std::uint8_t { file, folder };

class pref_read_only : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<read_only_kind> {};

TEST_P(pref_read_only, shows_the_stored_values_and_says_once_that_progress_is_not_saved) {
  const bool as_user = prefs_test::can_drop_root();
  if (as_user) give_dir_to_nobody();
  const std::string failed = prefs_test::run_in_child(
      [this] {
        std::string r;
        {
          auto s = pref_store::open(profile());
          for (int i = 0; i < 203; ++i) s.set_int("v" + std::to_string(i), i);
        }
        if (GetParam() == read_only_kind::file) {
          fs::permissions(profile(), fs::perms::owner_read);
        } else {
          fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        }
        const std::string bytes = read_bytes(profile());
        const auto names = listing(dir_);
        log::clear();
        auto s = pref_store::open(profile());
        const auto errors = error_lines();
        check(r, errors.size() == 1, "expected one line, got " + ::testing::PrintToString(errors));
        if (!errors.empty()) check(r, contains(errors[0], "will not be saved"), "line: " + errors[0]);
        check(r, s.status().storage == pref_storage::read_only, "not read-only: " + s.status().reason);
        check(r, s.size() == 203 && s.get_int("v202") == 202, "stored values not shown: " + std::to_string(s.size()));
        s.set_int("v0", 99);
        s.set_int("new", 1);
        check(r, s.get_int("v0") == 99, "a change is not kept for the session");
        check(r, error_lines().size() == 1, "writes to a read-only profile gave more lines");
        s = pref_store::open_in_memory();
        check(r, read_bytes(profile()) == bytes, "the file changed");
        check(r, listing(dir_) == names, "files appeared beside it");
        fs::permissions(dir_, fs::perms::owner_all);
        return r;
      },
      as_user);
  EXPECT_TRUE(failed.empty()) << failed;
}

INSTANTIATE_TEST_SUITE_P(kinds, pref_read_only, ::testing::Values(read_only_kind::file, read_only_kind::folder),
                         [](const auto& tp) { return tp.param == read_only_kind::file ? "file" : "folder"; });

// Damage found at open: said in one line, and nothing that can be kept is lost.
using pref_damage_at_open = prefs_test::scratch_dir_test;

// A profile whose latest values are only in its journal, left as a killed game leaves it.
void write_and_die(const fs::path& profile, int first, int count) {
  const std::string failed = prefs_test::run_in_child([&] {
    auto* s = new pref_store(pref_store::open(profile));  // never closed: the process dies with it
    for (int i = first; i < first + count; ++i) s->set_string("k" + std::to_string(i), std::string(100, 'a' + i % 26));
    return std::string();
  });
  ASSERT_TRUE(failed.empty()) << failed;
}

TEST_F(pref_damage_at_open, a_flipped_byte_in_the_journal_is_reported_and_the_journal_kept) {
  { pref_store::open(profile()).set_int("checkpointed", 1); }  // closed: folded into the main file
  write_and_die(profile(), 0, 40);
  const fs::path wal = profile().native() + "-wal";
  std::string bytes = read_bytes(wal);
  ASSERT_GT(bytes.size(), 32u + 20 * (24 + 4096));
  // A byte in the page data of frame 10: that frame and every one after it fail their checksum.
  bytes[32 + 9 * (24 + 4096) + 24 + 100] ^= 0x10;
  write_bytes(wal, bytes);

  auto s = pref_store::open(profile());
  const auto errors = error_lines();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_TRUE(contains(errors[0], "-wal journal is damaged at frame 10")) << errors[0];
  EXPECT_TRUE(s.is_persistent());
  EXPECT_EQ(s.get_int("checkpointed"), 1);
  EXPECT_EQ(s.get_string("k0"), std::string(100, 'a'));
  // The copy holds the journal as found, for whoever wants to dig out the rest.
  const auto pos = errors[0].find("kept a copy of it at ");
  ASSERT_NE(pos, std::string::npos) << errors[0];
  const std::string copy = errors[0].substr(pos + 21, errors[0].find(';', pos) - pos - 21);
  EXPECT_TRUE(read_bytes(copy) == bytes) << copy;
}

TEST_F(pref_damage_at_open, an_intact_journal_after_a_crash_says_nothing) {
  write_and_die(profile(), 0, 40);
  auto s = pref_store::open(profile());
  EXPECT_TRUE(error_lines().empty()) << ::testing::PrintToString(error_lines());
  EXPECT_EQ(s.size(), 40u);
}

// The main file emptied under a journal a killed game left: what is found is said in one line,
// and the journal's bytes are kept (beside the file, or with it where it was moved aside).
TEST_F(pref_damage_at_open, a_zero_byte_file_beside_a_journal_says_so_and_keeps_the_journal) {
  for (const pref_location location : {pref_location::named, pref_location::default_location}) {
    SCOPED_TRACE(location == pref_location::named ? "named" : "default path");
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(profile().native() + suffix);
    { pref_store::open(profile()).set_int("checkpointed", 1); }
    write_and_die(profile(), 0, 60);  // grows the file, so page 1 is in the journal too
    const std::string wal = read_bytes(profile().native() + "-wal");
    write_bytes(profile(), "");
    log::clear();
    pref_open_options options;
    options.location = location;
    auto s = pref_store::open(profile(), options);
    const auto errors = error_lines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(contains(errors[0], "0 bytes")) << errors[0];
    const fs::path moved = s.status().moved_aside_to;
    const fs::path kept = moved.empty() ? fs::path(profile().native() + "-wal") : fs::path(moved.native() + "-wal");
    EXPECT_TRUE(read_bytes(kept) == wal) << kept;
    for (const auto& name : listing(dir_)) fs::remove_all(dir_ / name);
  }
}

}  // namespace
}  // namespace km
