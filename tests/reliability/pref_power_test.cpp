// Power cuts and I/O errors under the player profile, which SIGKILL cannot show: the process
// dies there but the kernel still writes out what it was given. Here a VFS keeps every write
// since the last sync in limbo and, at a random point, the machine stops and the disk keeps,
// drops or tears each of them; then the profile is opened again. Every value a setter returned
// from must be there, and the file must pass SQLite's integrity check.
//   KM_POWER_CUTS  simulated cuts (default 500; 10000 or more for the long run)
//   KM_POWER_SEED  seed of the run (default 1)
//   KM_POWER_SHOW=1    prints what the store says at each reopen
//   KM_POWER_NORMAL=1  opens with synchronous NORMAL, which does not sync at each write and so
//                      must lose values here: a check that the harness can see a loss at all
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../temp_folder.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "power_loss_vfs.h"

namespace km {
namespace {

namespace fs = std::filesystem;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

using scratch = km_test::temp_folder;

struct op {
  std::string key;
  pref_value value;
};

// A small set of keys written over and over, with now and then a value spanning pages.
op next_op(std::mt19937_64& rng) {
  op o;
  o.key = "k" + std::to_string(rng() % 150);
  switch (rng() % 3) {
    case 0:
      o.value = static_cast<std::int32_t>(rng());
      break;
    case 1:
      o.value = static_cast<float>(rng() % 100000) / 7.0f;
      break;
    default: {
      const std::size_t len = rng() % 10 == 0 ? 1500 + rng() % 4000 : rng() % 40;
      std::string s(len, ' ');
      for (auto& c : s) c = static_cast<char>('a' + rng() % 26);
      o.value = std::move(s);
      break;
    }
  }
  return o;
}

void apply(pref_store& s, const op& o) {
  if (const auto* i = std::get_if<std::int32_t>(&o.value)) {
    s.set_int(o.key, *i);
  } else if (const auto* f = std::get_if<float>(&o.value)) {
    s.set_float(o.key, *f);
  } else {
    s.set_string(o.key, std::get<std::string>(o.value));
  }
}

bool holds(const pref_store& s, const std::string& key, const pref_value& v) {
  if (s.kind_of(key) != static_cast<pref_kind>(v.index() + 1)) return false;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return s.get_int(key) == *i;
  if (const auto* f = std::get_if<float>(&v)) {
    return std::bit_cast<std::uint32_t>(s.get_float(key)) == std::bit_cast<std::uint32_t>(*f);
  }
  return s.get_string(key) == std::get<std::string>(v);
}

// SQLite's full check, through the platform's own VFS, on a file the store may hold open.
std::string integrity(const fs::path& p) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return out;
}

class pref_power : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_echo(false);
    log::clear();
  }
  void TearDown() override { log::set_echo(true); }
};

TEST_F(pref_power, no_acknowledged_value_is_lost_over_many_power_cuts) {
  const std::uint64_t cuts = env_number("KM_POWER_CUTS", 500);
  std::mt19937_64 rng(env_number("KM_POWER_SEED", 1));
  power::power_loss_vfs vfs("km_power_loss");
  scratch s;
  const fs::path profile = s.path() / "profile.sqlite3";
  pref_open_options options;
  options.vfs = vfs.name();
  if (std::getenv("KM_POWER_NORMAL")) options.sync = pref_sync::normal;

  std::map<std::string, pref_value> acknowledged;
  std::optional<op> in_flight;  // the write the cut interrupted: it may or may not have landed
  std::uint64_t lost = 0;
  std::uint64_t integrity_failures = 0;
  std::uint64_t writes = 0;
  std::uint64_t limbo_lost = 0;
  std::uint64_t open_reports = 0;
  std::string first_problem;
  for (std::uint64_t cut = 0; cut < cuts; ++cut) {
    vfs.revive();
    log::clear();
    auto store = pref_store::open(profile, options);
    open_reports += log::error_count();
    if (std::getenv("KM_POWER_SHOW") != nullptr) {
      for (const auto& l : log::lines()) std::cout << "cut " << cut << ": " << l.text << '\n';
    }
    if (!store.is_persistent()) {
      ++integrity_failures;
      if (first_problem.empty()) first_problem = "cut " + std::to_string(cut) + ": " + store.status().reason;
      break;
    }
    if (in_flight && holds(store, in_flight->key, in_flight->value)) acknowledged[in_flight->key] = in_flight->value;
    for (const auto& [key, value] : acknowledged) {
      if (holds(store, key, value)) continue;
      ++lost;
      if (first_problem.empty()) first_problem = "cut " + std::to_string(cut) + ": lost key " + key;
    }
    if (store.size() != acknowledged.size()) {
      ++lost;
      if (first_problem.empty())
        first_problem = "cut " + std::to_string(cut) + ": holds " + std::to_string(store.size()) + " keys";
    }
    if (const std::string check = integrity(profile); check != "ok") {
      ++integrity_failures;
      if (first_problem.empty()) first_problem = "cut " + std::to_string(cut) + ": integrity_check: " + check;
    }
    in_flight.reset();
    vfs.cut_after(1 + rng() % 40);
    while (!vfs.dead()) {
      op o = next_op(rng);
      const std::size_t errors_before = log::error_count();
      apply(store, o);
      ++writes;
      if (log::error_count() == errors_before) {
        acknowledged[o.key] = std::move(o.value);
      } else {
        in_flight = std::move(o);
        break;
      }
    }
    store = pref_store::open_in_memory();  // the machine is off: closing writes nothing
    limbo_lost += vfs.settle(rng);
  }
  std::cout << "power cuts: " << cuts << ", writes: " << writes << ", unsynced writes dropped or torn: " << limbo_lost
            << ", lines at reopen: " << open_reports << ", acknowledged values lost: " << lost
            << ", integrity failures: " << integrity_failures << '\n';
  RecordProperty("power_cuts", static_cast<int>(cuts));
  RecordProperty("values_lost", static_cast<int>(lost));
  RecordProperty("integrity_failures", static_cast<int>(integrity_failures));
  EXPECT_EQ(lost, 0u) << first_problem;
  EXPECT_EQ(integrity_failures, 0u) << first_problem;
  EXPECT_GT(limbo_lost, cuts / 4) << "the cuts hardly ever caught a write in flight";
}

// Values written together (a purchase: the coins and the item) come back all or none after any
// power cut: never the new balance beside the old item, or the reverse.
TEST_F(pref_power, values_written_together_survive_a_power_cut_all_or_none) {
  const std::uint64_t cuts = env_number("KM_POWER_CUTS", 500) / 2;
  std::mt19937_64 rng(env_number("KM_POWER_SEED", 1) + 7);
  power::power_loss_vfs vfs("km_power_loss_together");
  scratch s;
  const fs::path profile = s.path() / "profile.sqlite3";
  pref_open_options options;
  options.vfs = vfs.name();

  std::int32_t acknowledged = 0;  // the last counter all three keys were written with
  std::uint64_t torn = 0;
  std::uint64_t limbo_lost = 0;
  std::string first_problem;
  for (std::uint64_t cut = 0; cut < cuts; ++cut) {
    vfs.revive();
    log::clear();
    auto store = pref_store::open(profile, options);
    ASSERT_TRUE(store.is_persistent()) << "cut " << cut << ": " << store.status().reason;
    const std::int32_t a = store.get_int("coins", 0);
    const std::int32_t b = store.get_int("item", 0);
    const std::int32_t c = store.get_int("count", 0);
    if (a != b || b != c || a < acknowledged || a > acknowledged + 1) {
      ++torn;
      if (first_problem.empty())
        first_problem = fmt::format("cut {}: coins {}, item {}, count {}, acknowledged {}", cut, a, b, c, acknowledged);
    }
    acknowledged = a;
    vfs.cut_after(1 + rng() % 40);
    while (!vfs.dead()) {
      const std::int32_t next = acknowledged + 1;
      const std::size_t errors_before = log::error_count();
      // A single write beside them, so the journal holds more than the pairs.
      store.set_string("note", std::string(rng() % 900, 'n'));
      store.set_ints({{"coins", next}, {"item", next}, {"count", next}});
      if (log::error_count() != errors_before) break;
      acknowledged = next;
    }
    store = pref_store::open_in_memory();
    limbo_lost += vfs.settle(rng);
  }
  EXPECT_EQ(torn, 0u) << first_problem;
  EXPECT_GT(limbo_lost, cuts / 4) << "the cuts hardly ever caught a write in flight";
}

struct fault_case {
  power::op_kind kind;
  unsigned every;
};

std::string fault_name(const ::testing::TestParamInfo<fault_case>& tp) {
  static const char* const names[] = {"read", "write", "sync", "lock"};
  return std::string(names[static_cast<int>(tp.param.kind)]) + "_every_" + std::to_string(tp.param.every);
}

class pref_io_errors : public pref_power, public ::testing::WithParamInterface<fault_case> {};

// Every nth read, write, sync or lock fails for a while, then the disk recovers: no crash or
// leak, the game reads its latest values all along, each failing spell is one line and its
// end another, and once the disk is back the file holds everything.
TEST_P(pref_io_errors, values_stay_in_memory_and_are_written_once_the_disk_recovers) {
  power::power_loss_vfs vfs("km_io_errors");
  scratch s;
  const fs::path profile = s.path() / "profile.sqlite3";
  pref_open_options options;
  options.vfs = vfs.name();
  options.busy_timeout_ms = 0;
  std::mt19937_64 rng(GetParam().every * 31 + static_cast<unsigned>(GetParam().kind));
  std::map<std::string, pref_value> model;
  {
    auto store = pref_store::open(profile, options);
    ASSERT_TRUE(store.is_persistent()) << store.status().reason;
    for (int i = 0; i < 20; ++i) {
      op o = next_op(rng);
      apply(store, o);
      model[o.key] = o.value;
    }
    ASSERT_EQ(log::error_count(), 0u);
    vfs.fail_every(GetParam().kind, GetParam().every);
    for (int i = 0; i < 80; ++i) {
      op o = next_op(rng);
      apply(store, o);
      model[o.key] = o.value;
      ASSERT_TRUE(holds(store, o.key, o.value)) << "write " << i << " not kept in memory";
    }
    vfs.heal();
    store.set_int("healed", 1);
    model["healed"] = std::int32_t{1};
    std::size_t errors = 0;
    std::size_t recoveries = 0;
    for (const auto& l : log::lines()) {
      if (l.lvl == log::level::error) {
        ++errors;
        EXPECT_NE(l.text.find(profile.native()), std::string::npos) << l.text;
        EXPECT_EQ(errors, recoveries + 1) << "two failure lines without a recovery between them: " << l.text;
      } else if (l.text.find("succeed again") != std::string::npos) {
        ++recoveries;
      }
    }
    EXPECT_EQ(errors, recoveries);
    EXPECT_GT(vfs.injected_failures(), 0u) << "no operation of that kind was failed";
    EXPECT_GE(errors, 1u);
    if (GetParam().every == 1 && vfs.injected_failures() > 0) {
      EXPECT_EQ(errors, 1u);
    }
    EXPECT_TRUE(store.is_persistent()) << store.status().reason;
  }
  EXPECT_EQ(integrity(profile), "ok");
  auto reopened = pref_store::open(profile);
  EXPECT_EQ(reopened.size(), model.size());
  for (const auto& [key, value] : model) EXPECT_TRUE(holds(reopened, key, value)) << key;
}

// The store reads the disk only when it opens the profile (every later read is served from
// memory), so read faults are tried there: whatever fails, the profile is never taken for
// damaged and moved aside, the failure is one line, and once the disk recovers it is all there.
TEST_F(pref_power, read_faults_at_open_never_cost_the_profile) {
  power::power_loss_vfs vfs("km_read_errors");
  scratch s;
  const fs::path profile = s.path() / "profile.sqlite3";
  pref_open_options options;
  options.vfs = vfs.name();
  options.busy_timeout_ms = 0;
  std::mt19937_64 rng(7);
  std::map<std::string, pref_value> model;
  {
    auto store = pref_store::open(profile, options);
    for (int i = 0; i < 400; ++i) {
      op o = next_op(rng);
      apply(store, o);
      model[o.key] = o.value;
    }
  }
  std::size_t opened = 0;
  for (unsigned every = 1; every <= 40; ++every) {
    log::clear();
    vfs.fail_every(power::op_kind::read, every);
    auto store = pref_store::open(profile, options);
    vfs.heal();
    EXPECT_LE(log::error_count(), 1u) << "every " << every;
    EXPECT_TRUE(store.status().moved_aside_to.empty()) << "every " << every << ": " << store.status().reason;
    if (store.is_persistent()) {
      ++opened;
      for (const auto& [key, value] : model) EXPECT_TRUE(holds(store, key, value)) << key;
    } else {
      EXPECT_EQ(log::error_count(), 1u) << "every " << every;
    }
  }
  EXPECT_GT(vfs.injected_failures(), 0u);
  EXPECT_LT(opened, 40u) << "no open met a fault";
  EXPECT_EQ(integrity(profile), "ok");
  auto reopened = pref_store::open(profile);
  EXPECT_EQ(reopened.size(), model.size());
  for (const auto& [key, value] : model) EXPECT_TRUE(holds(reopened, key, value)) << key;
}

INSTANTIATE_TEST_SUITE_P(kinds, pref_io_errors,
                         ::testing::Values(fault_case{power::op_kind::write, 1}, fault_case{power::op_kind::write, 2},
                                           fault_case{power::op_kind::write, 5}, fault_case{power::op_kind::sync, 1},
                                           fault_case{power::op_kind::sync, 3}, fault_case{power::op_kind::lock, 1},
                                           fault_case{power::op_kind::lock, 4}),
                         fault_name);

}  // namespace
}  // namespace km
