// The outreach scene tests' base: the HUD fixture's session with recording outside services,
// the outreach types registered, a configuration with the game's id, store prefix and links,
// and builders for the ad object (promotion data, wrapper, manager, ad counter), the in-house
// interstitial and banner, and a campaign served through the recording web client.
#pragma once

#include <string>

#include "../sniper/hud_fixture.h"
#include "outreach/ad_manager.h"
#include "outreach/analytics_counters.h"
#include "outreach/custom_banner_timer.h"
#include "outreach/custom_interstitial.h"
#include "outreach/get_data_from_server.h"
#include "outreach/links.h"
#include "outreach/ozmund_ads.h"
#include "outreach/register.h"
#include "outreach/release_gate.h"
#include "platform/core/service.h"
#include "platform/services/promo.h"
#include "platform/ui/graphic.h"

namespace km_test {

// Supplies the outreach tests with a known configuration, builders for the scene objects and a
// scripted outside world. A test builds the ad object first, then serves a campaign or starts the
// ads through it, and adds the in-house interstitial or banner when it needs one. Answers and ad
// callbacks are sent by hand through the recording services, so nothing happens until a test says
// so. Class-wide flags outlive a single test, so the fixture sets them again each time.
inline constexpr const char* own_id = "com.kestrelmoor.sniper";
inline constexpr const char* store_prefix = "https://play.example/store?id=";
inline constexpr const char* promo_base = "https://promo.example/";

// Two games with pictures, one with an icon only, and the game itself.
inline constexpr const char* three_games = R"({"version": 1, "games": [
  {"name": "Harbour Watch", "store_id": "com.kestrelmoor.harbour", "icon": "icons/h.png", "picture": "pictures/h.png"},
  {"name": "Fenland Falconer", "store_id": "com.kestrelmoor.falconer", "icon": "icons/f.png", "picture": "pictures/f.png"},
  {"name": "Tidewater Rally", "store_id": "com.kestrelmoor.tidewater", "icon": "icons/t.png"},
  {"name": "Kestrelmoor", "store_id": "com.kestrelmoor.sniper", "icon": "icons/k.png", "picture": "pictures/k.png"}
]})";

class outreach_test : public hud_fixture {
 protected:
  // Plain pointers to the ad object and its components, which belong to the scene. They are null
  // until ads_object has run.
  struct ad_parts {
    km::game_object* obj = nullptr;
    kestrelmoor::Get_Data_From_Server* server = nullptr;
    kestrelmoor::OzmundAds* wrapper = nullptr;
    kestrelmoor::AdManager* manager = nullptr;
    kestrelmoor::Ads_Count_Analytics* counter = nullptr;
  };

  outreach_test() {
    kestrelmoor::register_outreach_types();
    auto& c = recording_.config.edit();
    c.application_id = own_id;
    c.store.web_prefix = store_prefix;
    c.promo_base_url = promo_base;
    c.links.own_store_page = std::string(store_prefix) + own_id;
    c.links.maker_store_page = "https://play.example/dev?id=Kestrelmoor";
    c.links.privacy = "https://kestrelmoor.example/privacy";
    // These are static and would otherwise carry over from the test before. The release gate
    // starts open, so a test about the closed gate has to close it.
    kestrelmoor::AdManager::IsBannerOnScreen = false;
    kestrelmoor::Custom_Interstitial::custom_ins_started = false;
    kestrelmoor::read_date::dev_release = true;
    kestrelmoor::level_Start_analytics::unlocked_at_start = -1;
    for (std::string* l :
         {&kestrelmoor::links::rate_us_link, &kestrelmoor::links::more_games_link,
          &kestrelmoor::links::more_games_link1, &kestrelmoor::links::privacy_link, &kestrelmoor::links::fb_link})
      l->clear();
    // Past the first level, so the rule that spares new players does not refuse requests in tests
    // about something else.
    prefs().set_int("levels_unlocked", 5);
  }
  // The gate is left closed here, unlike in the constructor, so tests on other fixtures do not
  // inherit an open one.
  ~outreach_test() override {
    kestrelmoor::Custom_Interstitial::custom_ins_started = false;
    kestrelmoor::read_date::dev_release = false;
    kestrelmoor::level_Start_analytics::unlocked_at_start = -1;
  }

  // Needed before start_ads and serve_campaign. The result refers to the fixture's own record, so
  // a second call would redirect references already held.
  ad_parts& ads_object() {
    km::game_object& o = make("AdsObject", "ads_obj");
    ads_.obj = &o;
    ads_.server = o.add_component<kestrelmoor::Get_Data_From_Server>();
    ads_.wrapper = o.add_component<kestrelmoor::OzmundAds>();
    ads_.manager = o.add_component<kestrelmoor::AdManager>();
    ads_.counter = o.add_component<kestrelmoor::Ads_Count_Analytics>();
    return ads_;
  }
  // The service started and both placements loaded (or not).
  void start_ads(bool interstitial_loaded, bool rewarded_loaded) {
    // Initializing has to come first, because it is what gives the recording service its listener.
    // The assertion leaves only this helper, not the test that called it.
    ads_.manager->InitializeAds();
    km::services::ad_listener* l = recording_.ads.listener();
    ASSERT_NE(l, nullptr);
    l->on_initialization_complete();
    if (interstitial_loaded) load("video");
    if (rewarded_loaded) load("rewardedVideo");
  }
  void load(const char* placement) {
    // The placement is made ready before the listener hears of it, so code that checks from inside
    // the callback already finds it ready.
    recording_.ads.set_ready(placement, true);
    recording_.ads.listener()->on_load_complete(placement);
  }
  // What the stand-in network sends when a shown placement ends.
  void end_show(const char* placement, km::services::ad_show_state state, km::services::ad_finish_result result) {
    // Readiness goes first for the same reason, and both end callbacks follow, since a finished
    // show reports its state and its result separately.
    recording_.ads.set_ready(placement, false);
    recording_.ads.listener()->on_show_complete(placement, state);
    recording_.ads.listener()->on_finished(placement, result);
  }

  // The campaign list answered with `text`, then every picture it asks for with a 4x2 picture.
  void serve_campaign(const std::string& text) {
    // Built from the same base and id as the configuration, so it matches the address the game
    // asks for.
    const std::string url = km::services::campaign_url(promo_base, own_id);
    km::services::web_answer a;
    a.status = 200;
    a.text = text;
    // Fails when no request for the list is open. To serve a second list, a test must call fetch
    // first.
    ASSERT_TRUE(recording_.web.answer(url, a)) << url;
    recording_.web.poll();
    km::services::web_answer pic;
    pic.status = 200;
    pic.image.width = 4;
    pic.image.height = 2;
    // Four bytes for each pixel: 4 x 2 x 4 = 32, which has to agree with the width and height
    // above.
    pic.image.rgba.assign(4 * 2 * 4, 200);
    recording_.web.answer_everything_with(pic);
    // The pictures are requested only once the list has been read, so the standing answer is given
    // a few polls to reach them.
    for (int i = 0; i < 3; ++i) recording_.web.poll();
    // Withdraws the standing answer. Otherwise a later list request would be answered with a
    // picture.
    recording_.web.answer_everything_with(std::nullopt);
  }

  kestrelmoor::Custom_Interstitial& in_house_interstitial() {
    km::game_object& root = make("OutreachCanvas");
    km::game_object& panel = make("InHouseInterstitial", "Untagged", &root);
    km::game_object& pic = make("Picture", "Untagged", &panel);
    panel.set_active(false);  // as the content has it
    // The component sits on the root and not on the panel, so it stays active while the panel is
    // hidden.
    auto* c = root.add_component<kestrelmoor::Custom_Interstitial>();
    c->inst_panel = km::ref<km::game_object>(&panel);
    c->inst_bg = km::ref<km::ui::image>(pic.add_component<km::ui::image>());
    frames(1);
    return *c;
  }

  kestrelmoor::custom_banner_timer& in_house_banner() {
    km::game_object& holder = make("InHouseBanner");
    // Kept inactive while the fields are filled in, so the component first becomes active with its
    // face and icon already set.
    holder.set_active(false);
    km::game_object& face = make("Banner", "Untagged", &holder);
    km::game_object& icon = make("Icon", "Untagged", &face);
    face.set_active(false);
    auto* b = holder.add_component<kestrelmoor::custom_banner_timer>();
    b->banner_obj = km::ref<km::game_object>(&face);
    b->icon = km::ref<km::ui::image>(icon.add_component<km::ui::image>());
    holder.set_active(true);
    return *b;
  }

  std::vector<std::string> event_names() const {
    std::vector<std::string> out;
    for (const auto& e : recording_.stats.events()) out.push_back(e.name);
    return out;
  }

  ad_parts ads_;
};

}  // namespace km_test
