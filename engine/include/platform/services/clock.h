// The calendar the game reads (daily rewards, dated promotions, analytics stamps). Always
// UTC, so a player crossing time zones or a daylight-saving change gets no extra day.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace km::services {

struct calendar_date {
  int day = 1;    // 1..31
  int month = 1;  // 1..12
  int year = 1970;
  friend bool operator==(const calendar_date&, const calendar_date&) = default;
};

class utc_clock {
 public:
  virtual ~utc_clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Today's date in UTC.
  calendar_date today_utc() const;
};

// The machine's clock; a tester may pin the date (the scenario runner's "date" command), from
// when on it runs from noon UTC of that day.
class system_utc_clock final : public utc_clock {
 public:
  std::chrono::system_clock::time_point now() const override;
  // False (clock unchanged) when the date does not exist.
  bool pin_date(calendar_date d);

 private:
  std::optional<std::chrono::system_clock::time_point> pinned_;
  std::chrono::steady_clock::time_point pinned_at_;
};

// A clock that stands still until told otherwise (tests, scenario scripts).
class manual_utc_clock final : public utc_clock {
 public:
  manual_utc_clock();  // 2026-01-01T12:00:00Z
  std::chrono::system_clock::time_point now() const override { return now_; }
  void set(std::chrono::system_clock::time_point t) { now_ = t; }
  // Noon UTC of that day; false (clock unchanged) when the date does not exist.
  bool set_date(calendar_date d);
  void advance(std::chrono::milliseconds by) { now_ += by; }

 private:
  std::chrono::system_clock::time_point now_;
};

// "2026-12-23T10:15:00.123Z": ISO-8601, UTC, milliseconds.
std::string iso8601_utc(std::chrono::system_clock::time_point t);

}  // namespace km::services
