// The UTC calendar and the reachability state.
#include <chrono>

#include <gtest/gtest.h>

#include "platform/services/clock.h"
#include "platform/services/connectivity.h"
#include "services_test_support.h"

namespace km::services {
namespace {

namespace chr = std::chrono;

// Pins down the UTC calendar and the online state with exact inputs. at() builds time points that
// feed the manual clock and the ISO formatter, while the system clock is compared with the
// machine's own date. The connectivity tests report successes and failures by hand and read
// is_online(), which needs both the switch on and a last report that was not a failure.
chr::system_clock::time_point at(int y, unsigned m, unsigned d, int h, int min, int s, int ms) {
  return chr::sys_days{chr::year{y} / chr::month{m} / chr::day{d}} + chr::hours{h} + chr::minutes{min} +
         chr::seconds{s} + chr::milliseconds{ms};
}

TEST(ServicesClock, TodayChangesExactlyAtUtcMidnight) {
  manual_utc_clock c;
  c.set(at(2026, 12, 31, 23, 59, 59, 999));
  EXPECT_EQ(c.today_utc(), (calendar_date{31, 12, 2026}));
  c.advance(chr::milliseconds{1});
  EXPECT_EQ(c.today_utc(), (calendar_date{1, 1, 2027}));
}

TEST(ServicesClock, LeapDaysAndImpossibleDates) {
  manual_utc_clock c;
  EXPECT_TRUE(c.set_date({29, 2, 2028}));
  EXPECT_EQ(c.today_utc(), (calendar_date{29, 2, 2028}));
  for (const calendar_date bad : {calendar_date{29, 2, 2027}, calendar_date{31, 4, 2026}, calendar_date{0, 1, 2026},
                                  calendar_date{1, 13, 2026}}) {
    // A refused date must leave the clock untouched, so the leap day set above is still there
    // after each attempt.
    EXPECT_FALSE(c.set_date(bad));
    EXPECT_EQ(c.today_utc(), (calendar_date{29, 2, 2028}));
  }
}

TEST(ServicesClock, Iso8601IsUtcWithMilliseconds) {
  EXPECT_EQ(iso8601_utc(at(2026, 3, 4, 5, 6, 7, 89)), "2026-03-04T05:06:07.089Z");
  EXPECT_EQ(iso8601_utc(at(1999, 12, 31, 23, 59, 59, 999)), "1999-12-31T23:59:59.999Z");
}

TEST(ServicesClock, SystemClockAgreesWithTheMachine) {
  const system_utc_clock c;
  const auto before = chr::floor<chr::days>(chr::system_clock::now());
  const auto d = c.today_utc();
  const auto after = chr::floor<chr::days>(chr::system_clock::now());
  const chr::year_month_day ymd{before == after ? before : after};
  // chrono's day and month convert explicitly to unsigned, so a second cast gives the int that the
  // braces accept without narrowing.
  EXPECT_EQ(d, (calendar_date{static_cast<int>(static_cast<unsigned>(ymd.day())),
                              static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(ymd.year())}));
}

TEST(ServicesConnectivity, NetworkFailureMarksOfflineUntilASuccess) {
  connectivity n(true);
  EXPECT_TRUE(n.is_online());
  n.report_network_failure("refused");
  n.report_network_failure("refused again");
  EXPECT_FALSE(n.is_online());
  // changes() counts flips of the state, not reports: two failures in a row make one change.
  EXPECT_EQ(n.changes(), 1u);
  n.report_success();
  EXPECT_TRUE(n.is_online());
  EXPECT_EQ(n.changes(), 2u);
}

TEST(ServicesConnectivity, SwitchOffIsOfflineWhateverTheRequestsSay) {
  connectivity n(false);
  EXPECT_FALSE(n.is_online());
  n.report_success();
  EXPECT_FALSE(n.is_online());
  // Reports are remembered while the switch is off, so this failure decides the state once the
  // switch goes on.
  n.report_network_failure("x");
  n.set_switch(true);
  EXPECT_FALSE(n.is_online());  // the last request failed
  n.report_success();
  EXPECT_TRUE(n.is_online());
}

}  // namespace
}  // namespace km::services
