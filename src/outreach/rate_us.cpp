#include "outreach/rate_us.h"

#include "frontend/profile_keys.h"
#include "outreach/links.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"
#include "platform/ui/selectable.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {
bool declined() { return km::prefs().get_int(keys::yes_no_rate_us, -1) == 0; }

const std::string& rate_link() {
  return links::rate_us_link.empty() ? km::svc().config.values().links.own_store_page : links::rate_us_link;
}
const std::string& maker_link() {
  return links::more_games_link.empty() ? km::svc().config.values().links.maker_store_page : links::more_games_link;
}
}  // namespace

void rate_us_check::Do_Rate_Us_Things() {
  if (km::ui::text_label* l = owner().get_component_in_children<km::ui::text_label>())
    text = km::ref<km::ui::text_label>(l);
  if (auto* b = owner().get_component<km::ui::button>()) {
    const km::ref<rate_us_check> self(this);
    b->on_click.replace_all([self] {
      if (rate_us_check* r = self.get()) r->rate_or_more_games();
    });
  }
  if (declined() && icon && more_Games)
    icon->source = more_Games;
  else if (icon && rate_us)
    icon->source = rate_us;
}

void rate_us_check::rate_or_more_games() {
  if (declined())
    open_outward_link(maker_link(), "maker's store page");
  else
    open_outward_link(rate_link(), "rating page");
}

void rate_us_panel::rate_us_pressed() { owner().set_active(false); }

void rate_us_panel::rate_us_ingame_pressed() {
  km::prefs().set_int(keys::rate_us_pressed, 1);
  owner().set_active(false);
}

void rate_us_panel::close_ingame_pressed() { owner().set_active(false); }

void rate_us_panel::close_main_menu_pressed() {
  km::log::info("rate_us_panel: quit");
  if (km::input::input_system* in = km::service<km::input::input_system>()) {
    km::input::event e;
    e.type = km::input::event::kind::quit;
    in->inject(e);
  }
}

void Share::on_create() { km::log::info("sharePluginClass is not null"); }

// Every platform has a share sheet here (a desktop's puts the message on the clipboard), so the
// share is offered on all of them.
void Share::share_game() {
  km::log::info("share call start");
  const std::string& page = rate_link();
  km::svc().share.share({"Kestrelmoor", "Real awesome game", "Try this game as a challenge " + page});
  km::log::info("share call end");
}

}  // namespace kestrelmoor
