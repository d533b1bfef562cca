// The release gate: the fetch dates (five days on, wrapping at day 30), the remote "IsHoliday"
// switch closing and opening it, a failed fetch leaving it as stored, and the first launch of a
// release build opening it from the release date.
#include "frontend/profile_keys.h"
#include "outreach_fixture.h"
#include "platform/core/platform_info.h"

namespace km_test {
namespace {

using kestrelmoor::next_fetch_date;
using km::services::calendar_date;

struct fetch_case {
  const char* name;
  calendar_date today;
  calendar_date next;
};

class OutreachFetchDate : public ::testing::TestWithParam<fetch_case> {};

TEST_P(OutreachFetchDate, FiveDaysOnWrappingAtDayThirty) {
  const fetch_case& c = GetParam();
  EXPECT_EQ(next_fetch_date(c.today), c.next);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutreachFetchDate,
                         ::testing::Values(fetch_case{"mid_month", {10, 4, 2027}, {15, 4, 2027}},
                                           fetch_case{"day_25", {25, 2, 2027}, {30, 2, 2027}},
                                           fetch_case{"day_26", {26, 6, 2027}, {1, 7, 2027}},
                                           fetch_case{"day_27", {27, 3, 2027}, {2, 4, 2027}},
                                           fetch_case{"december_27", {27, 12, 2026}, {2, 1, 2027}},
                                           fetch_case{"december_31", {31, 12, 2026}, {6, 1, 2027}}),
                         [](const auto& i) { return std::string(i.param.name); });

class OutreachGate : public outreach_test {
 protected:
  OutreachGate() : saved_(km::service<km::platform_info>()->build) {
    km::service<km::platform_info>()->build = km::build_kind::release;
    kestrelmoor::read_date::dev_release = false;
  }
  ~OutreachGate() override { km::service<km::platform_info>()->build = saved_; }
  // The ad object's gate components, as the boot scene carries them.
  kestrelmoor::read_date& gate() {
    km::game_object& o = make("Gate");
    o.add_component<kestrelmoor::read_date_starter>();
    return *o.add_component<kestrelmoor::read_date>();
  }
  void remote_says(const char* document) {
    ASSERT_TRUE(recording_.remote.apply_document(document));
    recording_.remote.poll();
  }
  km::build_kind saved_;
};

TEST_F(OutreachGate, AFirstReleaseLaunchOpensTheGateAndSchedulesAFetch) {
  recording_.clock.set_date({27, 12, 2026});
  gate();
  EXPECT_TRUE(kestrelmoor::read_date::dev_release);
  EXPECT_EQ(prefs().get_int("dev_rel"), 1);
  EXPECT_EQ(prefs().get_int("NextDate"), 2);
  EXPECT_EQ(prefs().get_int("NextMonth"), 1);
  EXPECT_EQ(prefs().get_int("NextYear"), 2027);
}

TEST_F(OutreachGate, TheRemoteSwitchClosesTheGateUntilALaterFetchOpensIt) {
  recording_.clock.set_date({31, 12, 2026});
  kestrelmoor::read_date& g = gate();
  remote_says(R"({"IsHoliday": true})");
  g.fetch_completed(km::services::remote_fetch_status::updated);
  EXPECT_FALSE(kestrelmoor::read_date::dev_release);
  EXPECT_EQ(prefs().get_int("dev_rel"), 0);
  EXPECT_EQ(prefs().get_int("NextDate"), 6);
  // The next launch before the fetch date keeps it closed.
  g.owner().set_active(false);
  gate();
  EXPECT_FALSE(kestrelmoor::read_date::dev_release);
  // A failed fetch leaves it as stored; one that says otherwise opens it.
  g.fetch_completed(km::services::remote_fetch_status::failed);
  EXPECT_FALSE(kestrelmoor::read_date::dev_release);
  remote_says(R"({"IsHoliday": false})");
  g.fetch_completed(km::services::remote_fetch_status::updated);
  EXPECT_TRUE(kestrelmoor::read_date::dev_release);
}

TEST_F(OutreachGate, GatedObjectsHideWhileItIsClosed) {
  kestrelmoor::read_date::dev_release = false;
  km::game_object& gated = make("Gated");
  gated.add_component<kestrelmoor::can_enable>();
  km::game_object& free = make("Free");
  free.set_active(false);
  free.add_component<kestrelmoor::can_enable>()->can_show_without_date = true;
  free.set_active(true);
  EXPECT_FALSE(gated.active_self());
  EXPECT_TRUE(free.active_self());
}

}  // namespace
}  // namespace km_test
