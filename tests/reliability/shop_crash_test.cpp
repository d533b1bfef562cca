// Kills a process that buys from the shop with SIGKILL at random moments, again and again on
// one profile, and checks after each kill that no purchase was torn: the coins left plus what
// the items held cost is the balance the profile started with, and every acknowledged
// purchase is there. The same run with the coins and the item written apart must find torn
// purchases, or the test could not see one. Iterations: 120, or KM_SHOP_CRASH_ITERATIONS.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "crash_runner.h"
#include "frontend/profile_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "shop_crash_workload.h"

namespace km {
namespace {

namespace fs = std::filesystem;
namespace keys = kestrelmoor::profile_keys;

struct shop_state {
  std::int64_t coins = 0;
  std::int64_t spent = 0;    // what the items held cost
  std::uint64_t bought = 0;  // purchases the items add up to
  bool whole_packs = true;   // every count is a whole number of packs
};

shop_state read_state(const fs::path& profile) {
  log::clear();
  auto store = pref_store::open(profile);
  EXPECT_TRUE(store.is_persistent()) << store.status().reason;
  EXPECT_EQ(log::error_count(), 0u);
  shop_state s;
  s.coins = store.get_int(keys::total_coins);
  for (const shop_crash::offer& o : shop_crash::offers) {
    if (o.key.empty()) {
      for (std::uint64_t n = 0; store.get_int(keys::weapons_unlocked(shop_crash::weapon_of(n))) != 0; ++n) {
        s.spent += o.price;
        ++s.bought;
      }
      continue;
    }
    const std::int32_t count = store.get_int(o.key);
    if (count % o.pack != 0) s.whole_packs = false;
    s.spent += std::int64_t{count / o.pack} * o.price;
    s.bought += static_cast<std::uint64_t>(count / o.pack);
  }
  return s;
}

struct run_result {
  std::uint64_t kills = 0;
  std::uint64_t torn = 0;  // kills after which coins and items disagreed
  std::uint64_t purchases = 0;
};

// Runs the writer `iterations` times in `mode`; with `must_hold` every kill must leave the
// shop whole (the game's purchase), otherwise torn kills are only counted.
run_result kill_buyers(const fs::path& dir, const char* mode, std::uint64_t iterations, bool must_hold,
                       std::mt19937_64& rng) {
  const fs::path profile = dir / (std::string(mode) + ".sqlite3");
  {
    auto store = pref_store::open(profile);
    store.set_int(keys::total_coins, shop_crash::start_coins);
  }
  run_result r;
  std::uint64_t acknowledged = 0;
  std::int64_t lost_before = 0;  // coins gone without an item, up to the previous kill
  for (std::uint64_t it = 0; it < iterations; ++it) {
    const auto delay = std::chrono::microseconds(2000 + rng() % 60000);
    const crash::writer_run run = crash::run_writer({KM_SHOP_CRASH_WRITER, profile.native(), mode}, false, delay);
    EXPECT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == SIGKILL)
        << "the writer ended by itself, status " << run.wait_status;
    EXPECT_TRUE(run.other_lines.empty()) << run.other_lines.front();
    if (::testing::Test::HasFailure()) return r;
    ++r.kills;
    acknowledged += run.acks.size();
    const shop_state s = read_state(profile);
    const bool whole = s.whole_packs && s.coins + s.spent == shop_crash::start_coins;
    // A torn purchase stays in the profile: count the kills that tore one more.
    const std::int64_t lost = shop_crash::start_coins - s.coins - s.spent;
    if (lost != lost_before || !s.whole_packs) ++r.torn;
    lost_before = lost;
    if (must_hold) {
      EXPECT_TRUE(whole) << "kill " << it << ": " << s.coins << " coins left and items worth " << s.spent << " from "
                         << shop_crash::start_coins << " (whole packs: " << s.whole_packs << ")";
      // Every purchase acknowledged is stored; at most the one under way when the kill came is too.
      EXPECT_GE(s.bought, acknowledged) << "kill " << it << ": an acknowledged purchase is missing";
      EXPECT_LE(s.bought, acknowledged + 1) << "kill " << it;
      if (::testing::Test::HasFailure()) return r;
    }
    acknowledged = s.bought;  // the next writer carries on from what is stored
    r.purchases = s.bought;
  }
  return r;
}

class shop_crash : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "km-shop-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log::set_echo(false);
    const char* v = std::getenv("KM_SHOP_CRASH_ITERATIONS");
    iterations_ = v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : 120;
    seed_ = std::random_device{}();
    RecordProperty("seed", std::to_string(seed_));
  }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::uint64_t iterations_ = 0;
  std::uint64_t seed_ = 0;
};

TEST_F(shop_crash, a_purchase_is_never_torn_by_a_kill) {
  std::mt19937_64 rng(seed_);
  SCOPED_TRACE("profile kept in " + dir_.native());
  const run_result r = kill_buyers(dir_, "together", iterations_, true, rng);
  std::printf("shop_crash: %llu kills, %llu purchases stored\n", static_cast<unsigned long long>(r.kills),
              static_cast<unsigned long long>(r.purchases));
  EXPECT_GT(r.purchases, r.kills) << "the writers hardly bought anything before being killed";
}

TEST_F(shop_crash, the_same_kills_find_torn_purchases_when_coins_and_item_are_written_apart) {
  std::mt19937_64 rng(seed_);
  const run_result r = kill_buyers(dir_, "apart", std::min<std::uint64_t>(iterations_, 60), false, rng);
  std::printf("shop_crash: written apart, %llu of %llu kills left a torn purchase\n",
              static_cast<unsigned long long>(r.torn), static_cast<unsigned long long>(r.kills));
  EXPECT_GT(r.torn, 0u) << "over " << r.kills << " kills no torn purchase was seen: the test cannot tell";
}

}  // namespace
}  // namespace km
