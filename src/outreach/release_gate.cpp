#include "outreach/release_gate.h"

#include "frontend/preloadingscene.h"
#include "frontend/profile_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"

namespace kestrelmoor {

namespace keys = profile_keys;
using km::services::calendar_date;

bool read_date::dev_release = false;
bool read_date_starter::dev_release = false;

namespace {

constexpr int days_ahead = 5;
constexpr int month_wrap = 30;

bool debug_build() {
  const km::platform_info* p = km::service<km::platform_info>();
  return p != nullptr && p->is_debug_build();
}

void set_gate(bool open) {
  read_date::dev_release = open;
  km::prefs().set_int(keys::dev_rel, open ? 1 : 0);
}

}  // namespace

calendar_date next_fetch_date(calendar_date today) {
  calendar_date next = today;
  if (today.day < 26) {
    next.day = today.day + days_ahead;
    return next;
  }
  next.day = (today.day + days_ahead) % month_wrap;
  if (today.month == 12) {
    next.month = 1;
    next.year = today.year + 1;
  } else {
    next.month = today.month + 1;
  }
  return next;
}

bool date_before(const calendar_date& a, const calendar_date& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

void read_date::register_statics() { km::static_fields::instance().add("read_date.dev_release", &dev_release); }
void read_date_starter::register_statics() {
  km::static_fields::instance().add("read_date_starter.dev_release", &dev_release);
}

namespace {
// At shutdown the services may be gone before the ad object: then there is nothing to leave.
void leave_remote(km::services::remote_subscription& sub) {
  if (sub == 0) return;
  if (const km::services::service_set* s = km::service<km::services::service_set>()) s->remote.unsubscribe(sub);
  sub = 0;
}
}  // namespace

read_date::~read_date() { leave_remote(sub_); }

void read_date::on_enable() {
  km::pref_store& p = km::prefs();
  if (!p.has_key(keys::dev_rel)) {
    p.set_int(keys::dev_rel, 0);
    dev_release = false;
  }
  if (p.get_int(keys::dev_rel) == 1) dev_release = true;
}

void read_date::on_create() {
  if (debug_build()) {
    set_gate(true);
    return;
  }
  const km::ref<read_date> self(this);
  sub_ = km::svc().remote.subscribe([self](km::services::remote_fetch_status s) {
    if (read_date* r = self.get()) r->fetch_completed(s);
  });
  km::pref_store& p = km::prefs();
  const calendar_date today = km::svc().clock.today_utc();
  date = today.day;
  month = today.month;
  year = today.year;
  if (p.has_key(keys::next_month)) {
    const calendar_date next{p.get_int(keys::next_date), p.get_int(keys::next_month), p.get_int(keys::next_year)};
    if (date_before(today, next)) return;
  }
  schedule_and_fetch();
}

void read_date::schedule_and_fetch() {
  const calendar_date today = km::svc().clock.today_utc();
  const calendar_date next = next_fetch_date(today);
  km::pref_store& p = km::prefs();
  p.set_ints({{keys::next_date, next.day}, {keys::next_month, next.month}, {keys::next_year, next.year}});
  expected_date = p.get_int(keys::next_date);
  expected_month = p.get_int(keys::next_month);
  expected_year = p.get_int(keys::next_year);
  km::svc().remote.fetch();
}

void read_date::fetch_completed(km::services::remote_fetch_status status) {
  // A fetch that failed leaves the gate as it was stored.
  if (status == km::services::remote_fetch_status::failed) return;
  IsHoliday = km::svc().remote.get_bool("IsHoliday", false);
  set_gate(!IsHoliday);
  km::log::info("release gate: {} (IsHoliday {})", dev_release ? "open" : "closed", IsHoliday);
}

void read_date::on_disable() {
  if (debug_build()) {
    // At shutdown the profile may be closed before the ad object goes; nothing is left to write.
    read_date::dev_release = true;
    if (km::pref_store* p = km::service<km::pref_store>()) p->set_int(keys::dev_rel, 1);
    return;
  }
  leave_remote(sub_);
}

void read_date_starter::on_create() {
  km::pref_store& p = km::prefs();
  if (!p.has_key(keys::dev_rel)) p.set_int(keys::dev_rel, 0);
  if (p.get_int(keys::dev_rel) != 0) {
    dev_release = true;
    return;
  }
  // Once a remote fetch has been scheduled, a closed gate is the remote switch's answer: it stays
  // closed until a later fetch opens it, rather than until the next launch.
  if (p.has_key(keys::next_month)) {
    dev_release = false;
    return;
  }
  const calendar_date today = km::svc().clock.today_utc();
  date = today.day;
  month = today.month;
  year = today.year;
  const calendar_date expected{expected_date, expected_month, expected_year};
  if (!date_before(today, expected)) {
    if (p.get_string(keys::which_country) != "Pakistan" || preloadingscene::ignore_country) {
      dev_release = true;
      p.set_int(keys::dev_rel, 1);
    }
  } else {
    dev_release = false;
  }
}

void can_enable::apply() {
  if (!can_show_without_date && !is_language_changer_button && !read_date::dev_release) owner().set_active(false);
}

}  // namespace kestrelmoor
