/*
 * Gathers the level's outcome, the static counters of GameManager, the saved coins and the game
 * clock into three lines of text. run_summary does the formatting and leaves the outcome to
 * result_of, which reads the components beside the HUD. When there is no HUD object, a static flag
 * has to answer instead.
 */
#include "app/run_summary.h"

#include <fmt/format.h>

#include "app/game_session.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "platform/core/game_object.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace km::app {

namespace {

// The level's end as its HUD shows it; a run that left the level (back at the menu) tells its
// last result by the counters alone.
std::string result_of(const engine& e) {
  using kestrelmoor::GameManager;
  using kestrelmoor::InGameGUI;
  game_object* hud = kestrelmoor::find_hud_object(e);
  if (!hud) return GameManager::game_over ? "ended" : "not played to its end";
  const auto* gui = hud->get_component<InGameGUI>();
  const auto* gm = hud->get_component<GameManager>();
  // A HUD lacking either component counts as still playing. is_game_status is read only after the
  // game has ended, since it tells just cleared from failed.
  if (!gui || !gm || !gm->is_game_ended()) return "still playing";
  return gm->is_game_status ? "cleared" : "failed";
}

}  // namespace

std::string run_summary(game_session& session) {
  using kestrelmoor::GameManager;
  namespace keys = kestrelmoor::profile_keys;
  const int fired = GameManager::total_bullets_fired;
  // Testing fired first avoids a division by zero, and 100.0 keeps the arithmetic in floating
  // point: 7 accurate of 9 shots is 77.78, shown as "78% (7 of 9 shots)".
  const std::string accuracy =
      fired > 0 ? fmt::format("{:.0f}% ({} of {} shots)", 100.0 * GameManager::total_accurate_bullets / fired,
                              GameManager::total_accurate_bullets, fired)
                : std::string("no shots");
  // A level number of 0 or less is reported as level 1.
  const int level = GameManager::level_no > 0 ? GameManager::level_no : 1;
  return fmt::format("level {}: {}\n  kills {}, head shots {}, accuracy {}\n  coins {}, game time {:.1f} s\n", level,
                     result_of(session.eng()), GameManager::soldier_killed, GameManager::headshot_count, accuracy,
                     session.prefs().get_int(keys::total_coins), session.eng().time().time);
}

}  // namespace km::app
