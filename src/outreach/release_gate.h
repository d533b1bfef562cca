// The release gate: whether the interstitials that honour it (the menu's settings and exit) may
// show and whether gated objects are visible. It opens from a fixed release date and a stored
// flag, and a remote switch ("IsHoliday") can close it until a later fetch opens it again.
// Fetches are scheduled about every five days.
#pragma once

#include "platform/core/component.h"
#include "platform/services/clock.h"
#include "platform/services/remote_config.h"

namespace kestrelmoor {

// The day of the next remote fetch after `today`: five days on, wrapping at day 30 into the next
// month (day 27 gives day 2 of the next month, 31 December gives 6 January).
km::services::calendar_date next_fetch_date(km::services::calendar_date today);
// Year, then month, then day.
bool date_before(const km::services::calendar_date& a, const km::services::calendar_date& b);

class read_date : public km::behaviour {
  KM_COMPONENT(read_date, km::behaviour)
 public:
  int date = 0, month = 0, year = 0;
  int expected_date = 28, expected_month = 5, expected_year = 2016;
  bool IsHoliday = false;
  static bool dev_release;  // the gate is open

  ~read_date() override;
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

  void schedule_and_fetch();
  void fetch_completed(km::services::remote_fetch_status status);

  static void register_statics();

 private:
  km::services::remote_subscription sub_ = 0;
};

class read_date_starter : public km::behaviour {
  KM_COMPONENT(read_date_starter, km::behaviour)
 public:
  int date = 0, month = 0, year = 0;
  int expected_date = 28, expected_month = 5, expected_year = 2016;
  static bool dev_release;

  void on_create() override;

  static void register_statics();
};

// Hides its object while the gate is closed, unless it may show without the date.
class can_enable : public km::behaviour {
  KM_COMPONENT(can_enable, km::behaviour)
 public:
  bool is_language_changer_button = false;
  bool can_show_without_date = false;

  void on_create() override { apply(); }
  void on_enable() override { apply(); }

 private:
  void apply();
};

}  // namespace kestrelmoor
