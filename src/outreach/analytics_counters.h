// The analytics counters: the first start of each level (in order), the newest level completed,
// the first failures of levels 1 to 5, and each ad shown. Event names begin with the account
// code of the server data on the ad object; without that object nothing is sent and no counter
// changes. The counters live in the profile and only grow.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace kestrelmoor {

class level_Start_analytics : public km::behaviour {
  KM_COMPONENT(level_Start_analytics, km::behaviour)
 public:
  // "levels_unlocked" when this level began (-1 before any level), which the level-complete
  // counter compares with: by the time the success panel shows, the win has raised it already.
  static int unlocked_at_start;
  void on_start() override;
};

class level_complete_analytics : public km::behaviour {
  KM_COMPONENT(level_complete_analytics, km::behaviour)
 public:
  void on_start() override;
};

class Level_Fail_Analytics : public km::behaviour {
  KM_COMPONENT(Level_Fail_Analytics, km::behaviour)
 public:
  void on_start() override;
};

class Ads_Count_Analytics : public km::behaviour {
  KM_COMPONENT(Ads_Count_Analytics, km::behaviour)
 public:
  void on_start() override;
  // "admob", "ozmund", "home" or "reward"; any other token does nothing.
  void Push_Ad_Data(const std::string& Ad_is);
};

// Push_Ad_Data of the ad counter on the object tagged "ads_obj", when there is one.
void count_ad_shown(std::string_view token);

}  // namespace kestrelmoor
