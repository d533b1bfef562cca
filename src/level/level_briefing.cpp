/*
 * Fills the start screen's labels, and rewrites them only when level_played gives a level other
 * than shown_level.
 */
#include "level/level_briefing.h"

#include <fmt/format.h>

#include "level/game_manager.h"
#include "level/game_starter.h"
#include "platform/core/engine.h"

namespace kestrelmoor {

int level_briefing::level_played() {
  if (const game_starter* s = km::eng().find_object_of_type<game_starter>(); s && s->level_no > 0) return s->level_no;
  return GameManager::level_no > 0 ? GameManager::level_no : 1;
}

void level_briefing::show() {
  const int level = level_played();
  if (level == shown_level) return;
  shown_level = level;
  const auto at = static_cast<std::size_t>(level);
  // Ten levels make a mission: level 10 gives 9 / 10 + 1 = 1, level 11 gives 10 / 10 + 1 = 2.
  if (km::ui::text_label* k = kicker_label.get())
    k->set_text(fmt::format("MISSION {} · LEVEL {}", (level - 1) / 10 + 1, level));
  if (km::ui::text_label* t = title_label.get(); t && at < titles.size() && !titles[at].empty())
    t->set_text(titles[at]);
  if (km::ui::text_label* l = line_label.get(); l && at < lines.size() && !lines[at].empty()) l->set_text(lines[at]);
}

}  // namespace kestrelmoor
