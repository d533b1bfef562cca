// What the profile does when the disk or the files under it change while the game runs: a
// full disk, a file size limit, another process holding the file, the file or its journal
// removed or truncated. Nothing acknowledged is lost, and each event is one line.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
using prefs_test::raw_db;
using prefs_test::read_bytes;
using prefs_test::write_bytes;

std::vector<std::string> info_lines() {
  std::vector<std::string> out;
  for (const auto& l : log::lines()) {
    if (l.lvl == log::level::info) out.push_back(l.text);
  }
  return out;
}

// Ways the disk refuses a write while the game runs. Each holds the failure for as long as it
// lives.
class write_failure {
 public:
  virtual ~write_failure() = default;
};

// A full disk, for this process only: the file size limit stops the WAL from growing. The
// store ignores SIGXFSZ itself, so the write fails instead of the process dying.
class disk_full : public write_failure {
 public:
  explicit disk_full(const fs::path& profile) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(profile.native() + "-wal"), fs::file_size(profile)));
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~disk_full() override { setrlimit(RLIMIT_FSIZE, &saved_); }
  disk_full(const disk_full&) = delete;
  disk_full& operator=(const disk_full&) = delete;

 private:
  rlimit saved_{};
};

// Another process holding the write lock past the store's busy timeout.
class locked_by_other : public write_failure {
 public:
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

using pref_write_failure_plain = prefs_test::scratch_dir_test;

class pref_write_failure : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<failure_case> {};

TEST_P(pref_write_failure, says_so_once_keeps_the_values_and_saves_them_once_the_disk_recovers) {
  pref_open_options options;
  options.busy_timeout_ms = 20;
  {
    auto s = pref_store::open(profile(), options);
    s.set_int("before", 1);
    log::clear();
    {
      const auto failure = GetParam().start(profile());
      s.set_string("during", "kept");
      s.delete_key("before");
      for (int i = 0; i < 40; ++i) s.set_int("count", i);
      const auto errors = error_lines();
      ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
      EXPECT_TRUE(contains(errors[0], profile().native())) << errors[0];
      EXPECT_TRUE(contains(errors[0], "failing")) << errors[0];
      EXPECT_EQ(s.get_string("during"), "kept");
      EXPECT_FALSE(s.has_key("before"));
      EXPECT_TRUE(info_lines().empty());
    }
    s.set_int("after", 3);
    s.set_int("after2", 4);
    EXPECT_EQ(error_lines().size(), 1u);
    ASSERT_EQ(info_lines().size(), 1u);
    EXPECT_TRUE(contains(info_lines()[0], "succeed again")) << info_lines()[0];
    EXPECT_TRUE(s.is_persistent());
  }
  auto s = pref_store::open(profile());
  EXPECT_EQ(s.get_string("during"), "kept");
  EXPECT_FALSE(s.has_key("before"));
  EXPECT_EQ(s.get_int("count"), 39);
  EXPECT_EQ(s.get_int("after"), 3);
}

INSTANTIATE_TEST_SUITE_P(causes, pref_write_failure,
                         ::testing::Values(failure_case{"disk_full",
                                                        [](const fs::path& p) -> std::unique_ptr<write_failure> {
                                                          return std::make_unique<disk_full>(p);
                                                        }},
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
  return "file_replaced";
}

void PrintTo(vanish v, std::ostream* os) { *os << vanish_name(v); }

class pref_file_vanishes : public prefs_test::scratch_dir_test, public ::testing::WithParamInterface<vanish> {};

TEST_P(pref_file_vanishes, the_next_write_notices_and_no_value_is_lost) {
  const fs::path p = dir_ / "sub" / "profile.sqlite3";
  auto s = pref_store::open(p);
  s.set_int("a", 1);
  switch (GetParam()) {
    case vanish::file_removed:
      fs::remove(p);
      break;
    case vanish::folder_removed:
      fs::remove_all(p.parent_path());
      break;
    case vanish::file_replaced:
      fs::rename(p, p.native() + ".old");
      write_bytes(p, "someone else's file");
      break;
  }
  log::clear();
  s.set_int("b", 2);
  s.set_int("c", 3);
  const auto errors = error_lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(contains(errors[0], p.native())) << errors[0];
  EXPECT_EQ(s.get_int("a"), 1);
  EXPECT_EQ(s.get_int("b"), 2);

  if (GetParam() == vanish::file_replaced) {
    EXPECT_TRUE(contains(errors[0], "replaced")) << errors[0];
    EXPECT_FALSE(s.is_persistent());
    EXPECT_EQ(read_bytes(p), "someone else's file");
    return;
  }
  EXPECT_TRUE(contains(errors[0], "removed")) << errors[0];
  EXPECT_TRUE(s.is_persistent());
  s = pref_store::open_in_memory();
  auto reopened = pref_store::open(p);
  EXPECT_EQ(reopened.get_int("a"), 1);
  EXPECT_EQ(reopened.get_int("b"), 2);
  EXPECT_EQ(reopened.get_int("c"), 3);
}

INSTANTIATE_TEST_SUITE_P(ways, pref_file_vanishes,
                         ::testing::Values(vanish::file_removed, vanish::folder_removed, vanish::file_replaced),
                         [](const auto& tp) { return vanish_name(tp.param); });

// A file size limit (ulimit -f) would kill the game by SIGXFSZ at the first write past it; the
// store ignores the signal, so the write fails and is reported like a full disk.
TEST_F(pref_write_failure_plain, a_file_size_limit_fails_the_write_instead_of_killing_the_game) {
  const std::string failed = prefs_test::run_in_child([this] {
    std::string r;
    signal(SIGXFSZ, SIG_DFL);
    auto s = pref_store::open(profile());
    s.set_int("before", 1);
    log::clear();
    rlimit tight{};
    getrlimit(RLIMIT_FSIZE, &tight);
    tight.rlim_cur =
        static_cast<rlim_t>(std::max(fs::file_size(profile().native() + "-wal"), fs::file_size(profile())));
    setrlimit(RLIMIT_FSIZE, &tight);
    s.set_string("big", std::string(100000, 'x'));
    check(r, error_lines().size() == 1, "expected one error line, got " + ::testing::PrintToString(error_lines()));
    check(r, s.get_string("big").size() == 100000, "the value was not kept in memory");
    return r;
  });
  EXPECT_TRUE(failed.empty()) << failed;
}

// The journal deleted or the main file truncated while the game runs, and the game then dies:
// what was written since the last checkpoint would be gone with no word. The next write
// notices, writes everything again from memory and says so once.
enum class loss : std::uint8_t { wal_deleted, wal_truncated, main_truncated };

std::string loss_name(loss l) {
  switch (l) {
    case loss::wal_deleted:
      return "wal_deleted";
    case loss::wal_truncated:
      return "wal_truncated";
    case loss::main_truncated:
      break;
  }
  return "main_truncated";
}

void PrintTo(loss l, std::ostream* os) { *os << loss_name(l); }

class pref_file_damaged_while_running : public prefs_test::scratch_dir_test,
                                        public ::testing::WithParamInterface<loss> {};

TEST_P(pref_file_damaged_while_running, the_next_write_rewrites_from_memory_and_the_values_outlive_a_crash) {
  // Enough pages in the main file that truncating it loses some.
  pref_store::open(profile()).set_int("seed", 1);
  {
    auto s = pref_store::open(profile());
    for (int i = 0; i < 300; ++i) s.set_string("old." + std::to_string(i), std::string(60, 'o'));
  }
  ASSERT_GT(fs::file_size(profile()), 8192u);
  const std::string failed = prefs_test::run_in_child([this] {
    std::string r;
    auto& s = *new pref_store(pref_store::open(profile()));  // never closed: the process dies with it
    for (int i = 0; i < 50; ++i) s.set_string("new." + std::to_string(i), std::string(60, 'n'));
    const fs::path wal = profile().native() + "-wal";
    switch (GetParam()) {
      case loss::wal_deleted:
        fs::remove(wal);
        break;
      case loss::wal_truncated:
        fs::resize_file(wal, 0);
        break;
      case loss::main_truncated:
        fs::resize_file(profile(), fs::file_size(profile()) / 2);
        break;
    }
    log::clear();
    s.set_int("last", 42);
    s.set_int("after", 43);
    const auto errors = error_lines();
    check(r, errors.size() == 1, "expected one line, got " + ::testing::PrintToString(errors));
    if (!errors.empty()) {
      check(r, contains(errors[0], profile().native()) && contains(errors[0], "wrote the"), "line: " + errors[0]);
      check(r, contains(errors[0], GetParam() == loss::main_truncated ? "truncated" : "-wal"), "line: " + errors[0]);
    }
    check(r, s.is_persistent(), "went to memory: " + s.status().reason);
    return r;
  });
  ASSERT_TRUE(failed.empty()) << failed;
  log::clear();
  auto s = pref_store::open(profile());
  EXPECT_TRUE(error_lines().empty()) << ::testing::PrintToString(error_lines());
  EXPECT_EQ(s.get_int("seed"), 1);
  EXPECT_EQ(s.get_string("old.299"), std::string(60, 'o'));
  EXPECT_EQ(s.get_string("new.49"), std::string(60, 'n'));
  EXPECT_EQ(s.get_int("last"), 42);
  EXPECT_EQ(s.get_int("after"), 43);
  EXPECT_EQ(s.size(), 353u);
}

INSTANTIATE_TEST_SUITE_P(ways, pref_file_damaged_while_running,
                         ::testing::Values(loss::wal_deleted, loss::wal_truncated, loss::main_truncated),
                         [](const auto& tp) { return loss_name(tp.param); });

}  // namespace
}  // namespace km
