// Kills a profile writer with SIGKILL at random moments, again and again on the same profile,
// and checks after each kill that every write it acknowledged is in the file with its last
// acknowledged value. Iterations: 200, or KM_CRASH_ITERATIONS; KM_CRASH_SEED replays a run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crash_runner.h"
#include "crash_workload.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

// Spawns the writer program on one profile, kills it, and compares the file with what the writer's
// output proves was saved. The parent reads "ready" and "ack N" lines from a pipe and recomputes
// the values from the seed with op_at, so the values themselves never cross the pipe. After a kill
// the file must pass SQLite's integrity check and open in a fresh store. Then a key must hold its
// acknowledged value, or that of the one write that may have been under way. The verified contents
// become the starting point of the next iteration.
extern char** environ;

namespace km {
namespace {

namespace fs = std::filesystem;
using value_map = std::map<std::string, pref_value>;

// An unset or empty variable gives the fallback. The text is read as decimal, and text that does
// not begin with a number counts as 0.
std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

bool same(const pref_value& a, const pref_value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Floats appear as bits, the form same() compares, so two that differ never look alike in a
// failure message. Strings are cut to 40 bytes because some run to thousands.
std::string show(const std::optional<pref_value>& v) {
  if (!v) return "<absent>";
  if (const auto* i = std::get_if<std::int32_t>(&*v)) return "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(&*v)) return "float bits " + std::to_string(std::bit_cast<std::uint32_t>(*f));
  const auto& s = std::get<std::string>(*v);
  return "string of " + std::to_string(s.size()) + " bytes: " + s.substr(0, 40);
}

// The profile as a fresh in-process store sees it; the store must open it cleanly.
value_map read_profile(const fs::path& profile) {
  value_map actual;
  // Resets the error count, so the check below covers this open alone.
  log::clear();
  auto store = pref_store::open(profile);
  EXPECT_TRUE(store.is_persistent()) << store.status().reason;
  EXPECT_TRUE(store.status().moved_aside_to.empty()) << "the killed writer's profile was moved aside";
  EXPECT_EQ(log::error_count(), 0u);
  store.for_each([&](std::string_view key, pref_kind, const pref_value& v) { actual.emplace(std::string(key), v); });
  return actual;
}

std::string integrity(const fs::path& profile) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(profile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return result;
}

class pref_crash : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters in place, so it needs a modifiable
    // string.
    std::string tmpl = (fs::temp_directory_path() / "km-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log::set_echo(false);
  }
  void TearDown() override {
    // A failing run keeps its profile for a look; a passing one cleans up.
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(pref_crash, every_acknowledged_write_survives_sigkill) {
  const std::uint64_t iterations = env_number("KM_CRASH_ITERATIONS", 200);
  const std::uint64_t run_seed = env_number("KM_CRASH_SEED", std::random_device{}());
  std::mt19937_64 rng(run_seed);
  const fs::path profile = dir_ / "profile.sqlite3";
  RecordProperty("seed", std::to_string(run_seed));
  SCOPED_TRACE("KM_CRASH_SEED=" + std::to_string(run_seed) + ", profile kept in " + dir_.native());

  value_map expected;  // the profile as verified after the previous kill
  std::uint64_t total_acks = 0;
  std::uint64_t killed_in_flight = 0;
  for (std::uint64_t it = 0; it < iterations; ++it) {
    const std::uint64_t seed = rng();
    const bool normal_sync = (rng() & 1) != 0;
    const bool kill_during_open = rng() % 8 == 0;
    const auto delay = std::chrono::microseconds(kill_during_open ? rng() % 15000 : 2000 + rng() % 28000);
    SCOPED_TRACE("iteration " + std::to_string(it) + ", writer seed " + std::to_string(seed) +
                 (normal_sync ? ", synchronous NORMAL" : ", synchronous FULL"));

    const crash::writer_run run =
        crash::run_writer({KM_CRASH_WRITER, profile.native(), std::to_string(seed), normal_sync ? "normal" : "full"},
                          kill_during_open, delay);
    ASSERT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == SIGKILL)
        << "the writer ended by itself, status " << run.wait_status;
    ASSERT_TRUE(run.other_lines.empty()) << run.other_lines.front();
    ASSERT_TRUE(run.ready || run.acks.empty());
    for (std::size_t i = 0; i < run.acks.size(); ++i) ASSERT_EQ(run.acks[i], i) << "acknowledgements out of order";
    ASSERT_TRUE(run.ready || kill_during_open) << "the writer never got ready";

    for (std::uint64_t i = 0; i < run.acks.size(); ++i) {
      crash::op o = crash::op_at(seed, i);
      expected[o.key] = std::move(o.value);
    }
    total_acks += run.acks.size();
    // Only a writer that got ready can have had a write under way when it died.
    std::optional<crash::op> in_flight;
    if (run.ready) in_flight = crash::op_at(seed, run.acks.size());

    // Killed before it even created the file: nothing can have been acknowledged yet.
    if (!fs::exists(profile)) {
      ASSERT_TRUE(expected.empty() && run.acks.empty()) << "the profile vanished";
      continue;
    }
    ASSERT_EQ(integrity(profile), "ok");
    const value_map actual = read_profile(profile);
    ASSERT_FALSE(HasFailure());

    std::map<std::string, int> keys;
    for (const auto& kv : expected) keys[kv.first] = 0;
    for (const auto& kv : actual) keys[kv.first] = 0;
    for (const auto& [key, unused] : keys) {
      const auto e = expected.find(key);
      const auto a = actual.find(key);
      const std::optional<pref_value> want = e == expected.end() ? std::nullopt : std::optional(e->second);
      const std::optional<pref_value> got = a == actual.end() ? std::nullopt : std::optional(a->second);
      const bool matches = want.has_value() == got.has_value() && (!want || same(*want, *got));
      const bool is_in_flight = in_flight && in_flight->key == key && got && same(in_flight->value, *got);
      if (is_in_flight && !matches) ++killed_in_flight;
      ASSERT_TRUE(matches || is_in_flight)
          << "key " << key << ": acknowledged " << show(want) << ", file holds " << show(got) << ", in flight "
          << (in_flight ? show(in_flight->value) : "none");
    }
    expected = actual;
  }
  std::printf(
      "pref_crash: %llu kills, %llu acknowledged writes checked, %llu in-flight writes found saved, seed %llu\n",
      static_cast<unsigned long long>(iterations), static_cast<unsigned long long>(total_acks),
      static_cast<unsigned long long>(killed_in_flight), static_cast<unsigned long long>(run_seed));
  // Over a real run the writers must get writes done, or the kills prove nothing; a handful of
  // replayed iterations may all land during open.
  if (iterations >= 20) {
    EXPECT_GT(total_acks, iterations) << "the writers hardly wrote anything before being killed";
  }
}

}  // namespace
}  // namespace km
