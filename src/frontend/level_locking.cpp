/*
 * Turns the count of open levels into what the mission list, the level list and the progress bar
 * show. Both lists recompute when enabled, so hiding and showing a panel refreshes it. The level
 * list also depends on the mission last chosen in the main menu.
 */
#include "frontend/level_locking.h"

#include <string>

#include "frontend/level_catalogue.h"
#include "frontend/lookups.h"
#include "frontend/main_menu_1.h"
#include "frontend/profile_limits.h"

namespace kestrelmoor {

int mission_sel_locking::levels_in_mission = 10;

namespace {
// The lists may differ in length or hold empty entries; those are skipped.
void show_entry(const std::vector<km::ref<km::game_object>>& list, std::size_t i, bool on) {
  if (i >= list.size()) return;
  if (km::game_object* g = list[i].get()) g->set_active(on);
}
}  // namespace

void mission_sel_locking::on_enable() {
  // Integer division: 9 open levels give 0, so only the first mission opens; 10 give 1, which
  // opens the second as well.
  const int n = open_levels() / levels_in_mission;
  const std::size_t missions = std::max(mission_locked.size(), mission_unlocked.size());
  for (std::size_t i = 0; i < missions; ++i) {
    const bool locked = static_cast<int>(i) > n;
    show_entry(mission_locked, i, locked);
    show_entry(mission_unlocked, i, !locked);
    click();
  }
}

void level_selection_locking::on_enable() {
  int a = open_levels();
  const int m = main_menu_1::mission_no;
  // With 13 open levels, mission 1 has 3 open, mission 2 has none, and mission 0 keeps 13, enough
  // for all ten buttons.
  const int b = a / mission_sel_locking::levels_in_mission;
  if (m == b)
    a %= mission_sel_locking::levels_in_mission;
  else if (b < m)
    a = 0;
  mission_selected = m;
  levels_unlocked = a;
  if (km::ui::text_label* l = mission_label.get()) l->set_text("MISSION " + std::to_string(m + 1));
  for (int i = 1; i <= mission_sel_locking::levels_in_mission; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const bool built = level_built(i + mission_sel_locking::levels_in_mission * m);
    const bool open = a >= i && built;
    show_entry(unlocked_levels, at, open);
    show_entry(locked_levels, at, !open);
    show_entry(unbuilt_levels, at, !built);
    if (at < number_labels.size())
      if (km::ui::text_label* l = number_labels[at].get())
        l->set_text(std::to_string(i + mission_sel_locking::levels_in_mission * m));
  }
  click();
}

void Level_Bar_Filling::on_start() {
  // The bar follows stored progress, whatever is built: 15 fills 15 / 30, or half.
  const int v = usable_levels_unlocked(1);
  if (km::ui::image* bar = progress_bar.get())
    bar->fill_amount = static_cast<float>(v) / static_cast<float>(mission_sel_locking::levels_in_mission * 3);
  if (km::ui::text_label* l = level.get()) l->set_text(std::to_string(v));
}

}  // namespace kestrelmoor
