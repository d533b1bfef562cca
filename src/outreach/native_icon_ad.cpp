#include "outreach/native_icon_ad.h"

#include "outreach/get_data_from_server.h"
#include "outreach/links.h"
#include "outreach/promo_draw.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/services.h"

namespace kestrelmoor {

namespace {
constexpr float seconds_per_game = 3.0f;
constexpr const char* rotation_name = "rotation";
}  // namespace

void native_icon_ad::on_enable() {
  if (!km::svc().network.is_online()) {
    owner().set_active(false);
    return;
  }
  if (!server_games_off) {
    game_images.assign(Get_Data_From_Server::native_slots, {});
    game_names.assign(Get_Data_From_Server::native_slots, {});
    games_links.assign(Get_Data_From_Server::native_slots, {});
    if (Get_Data_From_Server* server = find_server_data()) {
      server_script = km::ref<km::game_object>(&server->owner());
      for (std::size_t k = 1; k < static_cast<std::size_t>(Get_Data_From_Server::native_slots); ++k) {
        if (k < server->native_images.size()) game_images[k] = server->native_images[k];
        if (k < server->native_names.size()) game_names[k] = server->native_names[k];
        if (k < server->native_links.size()) games_links[k] = server->native_links[k];
      }
    }
  }
  start_routine(rotation_name, rotation());
}

void native_icon_ad::on_disable() { stop_routine(rotation_name); }
void native_icon_ad::on_destroy() { stop_routine(rotation_name); }

km::routine native_icon_ad::rotation() {
  for (;;) {
    const std::optional<int> pick = draw_promoted(
        games_links, 1,
        [this](int i) {
          const auto k = static_cast<std::size_t>(i);
          return k < game_images.size() && static_cast<bool>(game_images[k]);
        },
        km::eng().random());
    if (!pick) {
      // The pictures may still be on their way: look again after the same pause, but show no
      // empty tile meanwhile.
      if (Get_Data_From_Server* server = find_server_data(); server != nullptr && !server_games_off) {
        for (std::size_t k = 1; k < game_images.size() && k < server->native_images.size(); ++k) {
          game_images[k] = server->native_images[k];
          if (k < server->native_names.size()) game_names[k] = server->native_names[k];
          if (k < server->native_links.size()) games_links[k] = server->native_links[k];
        }
      }
      co_await km::wait_real_seconds{seconds_per_game};
      continue;
    }
    rand = *pick;
    const auto k = static_cast<std::size_t>(rand);
    if (km::ui::image* i = icon.get()) {
      i->source = game_images[k];
      i->colour = km::color{1.0f, 1.0f, 1.0f, 1.0f};
    } else if (const km::platform_info* p = km::service<km::platform_info>(); p != nullptr && p->is_debug_build()) {
      km::log::info("Icon or game name {} is not assigned", owner().name());
    }
    if (km::ui::text_label* l = game_name.get()) l->set_text(game_names[k]);
    co_await km::wait_real_seconds{seconds_per_game};
  }
}

void native_icon_ad::open_link() {
  if (rand > 0 && rand < static_cast<int>(games_links.size()))
    open_outward_link(games_links[static_cast<std::size_t>(rand)], "promoted game's");
}

void native_icon_ad::open_sponsored_link() { open_link(); }

}  // namespace kestrelmoor
