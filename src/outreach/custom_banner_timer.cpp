/*
 * Runs the in-house banner as a named routine that draws a promoted game, shows its icon and name,
 * waits and draws again. Starting goes through on_btn_banner, which needs a connection and
 * CanShowCustomBanner and otherwise closes the banner. The routine works on local copies of the
 * server's arrays, refreshed on enabling and at each start, and leaves the slot it drew in rand
 * for open_link.
 */
#include "outreach/custom_banner_timer.h"

#include "outreach/ad_manager.h"
#include "outreach/get_data_from_server.h"
#include "outreach/links.h"
#include "outreach/lookups.h"
#include "outreach/promo_draw.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/services.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float banner_seconds_per_game = 3.0f;
constexpr const char* banner_rotation_name = "rotation";
}  // namespace

custom_banner_timer* find_in_house_banner() {
  km::game_object* o = km::eng().find_with_tag(tags::custom_banner_timer);
  return o != nullptr ? o->get_component<custom_banner_timer>() : nullptr;
}

void custom_banner_timer::on_create() {
  owner().set_tag(tags::custom_banner_timer);
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
}

// All three arrays are first reset to the full slot count, so one index fits each of them and
// rotation() can look up the picture for a link's slot without a bounds check. With no server data
// they stay empty, and no slot then has a picture to promote.
void custom_banner_timer::copy_server_data() {
  game_images.assign(Get_Data_From_Server::native_slots, {});
  game_names.assign(Get_Data_From_Server::native_slots, {});
  games_links.assign(Get_Data_From_Server::native_slots, {});
  Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  server_script = km::ref<km::game_object>(&server->owner());
  for (int i = 1; i < Get_Data_From_Server::native_slots; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (k < server->native_images.size() && server->native_images[k]) game_images[k] = server->native_images[k];
    if (k < server->native_names.size()) game_names[k] = server->native_names[k];
    if (k < server->native_links.size()) games_links[k] = server->native_links[k];
  }
}

void custom_banner_timer::on_enable() {
  copy_server_data();
  // The handlers capture this, so their ids are kept for on_disable to take them off again.
  show_sub_ = AdManager::On_Show_Custom_Banner.subscribe([this] { on_btn_banner(); });
  hide_sub_ = AdManager::On_Hide_Custom_Banner.subscribe([this] { close_btn_banner(); });
  km::log::info("OnEnable");
  if (CanShowCustomBanner) on_btn_banner();
}

void custom_banner_timer::on_disable() {
  AdManager::On_Show_Custom_Banner.unsubscribe(show_sub_);
  AdManager::On_Hide_Custom_Banner.unsubscribe(hide_sub_);
}

void custom_banner_timer::on_start() {
  if (!km::svc().network.is_online()) close_btn_banner();
}

void custom_banner_timer::on_btn_banner() {
  if (km::svc().network.is_online() && CanShowCustomBanner) {
    km::log::info("CallingDisabling   1");
    // The old rotation has to end before the arrays it reads are rebuilt and a new one starts on
    // the same icon and name.
    stop_routine(banner_rotation_name);
    // The pictures may have arrived since the banner was enabled.
    copy_server_data();
    rand = km::eng().random().range(1, Get_Data_From_Server::native_slots);
    start_routine(banner_rotation_name, rotation());
  } else {
    close_btn_banner();
  }
}

km::routine custom_banner_timer::rotation() {
  for (;;) {
    const std::optional<int> pick = draw_promoted(
        games_links, 1, [this](int i) { return static_cast<bool>(game_images[static_cast<std::size_t>(i)]); },
        km::eng().random());
    if (!pick) {
      // Nothing to promote (no pictures yet, or only this game): no empty banner.
      if (km::game_object* b = banner_obj.get()) b->set_active(false);
      // The routine ends here for good; a picture that arrives later is shown only after
      // on_btn_banner copies the arrays and starts a new one.
      co_return;
    }
    rand = *pick;
    if (km::game_object* b = banner_obj.get()) b->set_active(true);
    if (km::ui::image* i = icon.get()) i->source = game_images[static_cast<std::size_t>(rand)];
    if (km::ui::text_label* l = game_name.get()) l->set_text(game_names[static_cast<std::size_t>(rand)]);
    co_await km::wait_real_seconds{banner_seconds_per_game};
  }
}

void custom_banner_timer::close_btn_banner() {
  stop_routine(banner_rotation_name);
  km::log::info("CallingDisabling   ");
  if (km::game_object* b = banner_obj.get()) {
    b->set_active(false);
  } else if (const km::platform_info* p = km::service<km::platform_info>(); p != nullptr && p->is_debug_build()) {
    km::log::error("Banner obj not assigned");
  }
}

bool custom_banner_timer::showing() const {
  const km::game_object* b = banner_obj.get();
  return b != nullptr && b->active_self();
}

// rand begins at 0, the slot that is left empty, so a call before the banner first ran opens
// nothing.
void custom_banner_timer::open_link() {
  if (rand > 0 && rand < static_cast<int>(games_links.size()))
    open_outward_link(games_links[static_cast<std::size_t>(rand)], "promoted game's");
}

}  // namespace kestrelmoor
