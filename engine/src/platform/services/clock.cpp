/*
 * Supplies UTC time from the system or from a clock set by hand, and formats it as text. Both
 * clocks accept a calendar date through the same check and place it at noon; the manual one then
 * stands still, while the pinned system clock runs on.
 */
#include "platform/services/clock.h"

#include <fmt/format.h>

namespace km::services {

namespace chr = std::chrono;

calendar_date utc_clock::today_utc() const {
  const chr::year_month_day ymd{chr::floor<chr::days>(now())};
  return calendar_date{static_cast<int>(static_cast<unsigned>(ymd.day())),
                       static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(ymd.year())};
}

manual_utc_clock::manual_utc_clock() { now_ = chr::sys_days{chr::year{2026} / chr::January / 1} + chr::hours{12}; }

namespace {
// The range test comes before the casts to unsigned, so a negative month or day never reaches
// them. ok() then rejects dates such as 30 February.
std::optional<chr::system_clock::time_point> noon_of(calendar_date d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  const chr::year_month_day ymd{chr::year{d.year}, chr::month{static_cast<unsigned>(d.month)},
                                chr::day{static_cast<unsigned>(d.day)}};
  if (!ymd.ok()) return std::nullopt;
  return chr::sys_days{ymd} + chr::hours{12};
}
}  // namespace

bool manual_utc_clock::set_date(calendar_date d) {
  const auto t = noon_of(d);
  if (!t) return false;
  now_ = *t;
  return true;
}

chr::system_clock::time_point system_utc_clock::now() const {
  if (!pinned_) return chr::system_clock::now();
  // Elapsed time comes from the steady clock, so changes to the system time do not shift a pinned
  // date. Ninety seconds after pinning it reads 12:01:30.
  return *pinned_ + chr::duration_cast<chr::system_clock::duration>(chr::steady_clock::now() - pinned_at_);
}

bool system_utc_clock::pin_date(calendar_date d) {
  const auto t = noon_of(d);
  if (!t) return false;
  pinned_ = *t;
  pinned_at_ = chr::steady_clock::now();
  return true;
}

std::string iso8601_utc(chr::system_clock::time_point t) {
  // Rounding down first means 59.9996 s prints as 59.999 and never as 60.
  const auto ms_total = chr::floor<chr::milliseconds>(t);
  const auto day = chr::floor<chr::days>(ms_total);
  const chr::year_month_day ymd{day};
  const chr::hh_mm_ss hms{ms_total - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                     hms.minutes().count(), hms.seconds().count(), hms.subseconds().count());
}

}  // namespace km::services
