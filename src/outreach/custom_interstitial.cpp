/*
 * Shows one promoted game's picture over the screen and, on closing, hands the banner back to the
 * panel underneath. Showing copies the server's pictures, draws a slot that has one, fills the
 * background, the name and SelectedLink from that same slot and raises custom_ins_started. The
 * buttons leave through UI_Close_btn, which lowers the flag before close() hides the objects,
 * refreshes the sound hold and has the visible level panel apply its banner policy again.
 */
#include "outreach/custom_interstitial.h"

#include "outreach/ad_manager.h"
#include "outreach/banner_handler_script.h"
#include "outreach/get_data_from_server.h"
#include "outreach/links.h"
#include "outreach/promo_draw.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/services/services.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

bool Custom_Interstitial::custom_ins_started = false;

void Custom_Interstitial::register_statics() {
  km::static_fields::instance().add("Custom_Interstitial.custom_ins_started", &custom_ins_started);
}

void Custom_Interstitial::on_create() {
  if (km::game_object* ads = km::eng().find_with_tag(tags::ads_obj)) ads_obj = km::ref<km::game_object>(ads);
  // The interstitial is needed on every screen after the boot.
  if (owner().tf().parent() == nullptr) km::eng().dont_destroy_on_load(owner());
  custom_ins_started = false;
  close();
}

// Slots 1 and 2 get picture, link and name at the same index; slot 0 stays empty. Everything is
// reset first, so a promotion that has left the server's list does not linger here.
void Custom_Interstitial::copy_server_pictures() {
  inst_images.assign(Get_Data_From_Server::inst_slots, {});
  links.assign(Get_Data_From_Server::inst_slots, {});
  names.assign(Get_Data_From_Server::inst_slots, {});
  Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  server_obj = km::ref<km::game_object>(&server->owner());
  for (std::size_t k = 1; k < inst_images.size(); ++k) {
    if (k < server->Selected_Inst_images.size() && server->Selected_Inst_images[k])
      inst_images[k] = server->Selected_Inst_images[k];
    if (k < server->Selected_inst_links.size() && !server->Selected_inst_links[k].empty())
      links[k] = server->Selected_inst_links[k];
    if (k < server->Selected_inst_names.size()) names[k] = server->Selected_inst_names[k];
  }
}

// IsInGame means that a level panel is up, not merely that a level runs: during play with none of
// the four active it is false. References already set are kept, and an unset LevelStartPanel just
// counts as inactive.
void Custom_Interstitial::find_level_panels() {
  if (const InGameGUI* hud = InGameGUI::live()) {
    if (!PausePanel) PausePanel = hud->pause_panel;
    if (!VictoryPanel) VictoryPanel = hud->level_success_panel;
    if (!FailPanel) FailPanel = hud->level_fail_panel;
  }
  const auto active = [](const km::ref<km::game_object>& p) { return p && p->active_self(); };
  IsInGame = PausePanel && VictoryPanel && FailPanel &&
             (active(LevelStartPanel) || active(PausePanel) || active(VictoryPanel) || active(FailPanel));
}

void Custom_Interstitial::on_start() { copy_server_pictures(); }

void Custom_Interstitial::on_enable() {
  sub_ = AdManager::On_Show_Custom_Interstitial.subscribe([this] { Show_Custom_Interstitial(); });
  if (!km::svc().network.is_online()) close();
}

void Custom_Interstitial::on_disable() { AdManager::On_Show_Custom_Interstitial.unsubscribe(sub_); }

void Custom_Interstitial::Show_Custom_Interstitial() {
  if (!km::svc().network.is_online()) {
    close();
    return;
  }
  // Copied again at each showing, since pictures arrive one by one after the list and the copy
  // made in on_start may be incomplete.
  copy_server_pictures();
  const std::optional<int> a = draw_promoted(
      links, 1, [this](int i) { return static_cast<bool>(inst_images[static_cast<std::size_t>(i)]); },
      km::eng().random());
  if (!a) {
    km::log::info("Custom_Interstitial: no promotion picture has arrived, so no in-house interstitial shows");
    return;
  }
  if (km::game_object* t = TimerImageObj.get()) t->set_active(true);
  custom_ins_started = true;
  AdManager::IsBannerOnScreen = false;
  if (km::ui::image* bg = inst_bg.get()) bg->source = inst_images[static_cast<std::size_t>(*a)];
  SelectedLink = links[static_cast<std::size_t>(*a)];
  if (km::ui::text_label* l = inst_name.get()) l->set_text(names[static_cast<std::size_t>(*a)]);
  if (km::game_object* p = inst_panel.get()) p->set_active(true);
  AdManager::refresh_sound_hold();
}

void Custom_Interstitial::open_game() {
  open_outward_link(SelectedLink, "promoted game's");
  UI_Close_btn();
}

void Custom_Interstitial::open_privacy() {
  // A name before :: is looked up among types and namespaces only, so links here is the class and
  // not this object's vector of the same name. The configuration's address serves while the
  // class's own is still empty.
  open_outward_link(links::privacy_link.empty() ? km::svc().config.values().links.privacy : links::privacy_link,
                    "privacy");
  UI_Close_btn();
}

void Custom_Interstitial::UI_Close_btn() {
  custom_ins_started = false;
  close();
}

void Custom_Interstitial::close() {
  if (km::game_object* p = inst_panel.get()) p->set_active(false);
  if (km::game_object* t = TimerImageObj.get()) t->set_active(false);
  AdManager::refresh_sound_hold();
  find_level_panels();
  if (!IsInGame) {
    AdManager::IsBannerOnScreen = false;
    return;
  }
  // The first active panel in this order decides alone; one without a BannerHandlerScript still
  // ends the search, and no banner is asked for.
  for (const km::ref<km::game_object>* p : {&LevelStartPanel, &PausePanel, &VictoryPanel, &FailPanel}) {
    km::game_object* panel = p->get();
    if (panel == nullptr || !panel->active_self()) continue;
    if (auto* policy = panel->get_component<BannerHandlerScript>()) policy->apply();
    return;
  }
  AdManager::IsBannerOnScreen = false;
}

}  // namespace kestrelmoor
