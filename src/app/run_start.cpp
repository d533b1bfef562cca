/*
 * Starts a run by loading a scene, tells whether a level number can be played, and writes the
 * files asked for once the run is over. start_run answers with a bool, level_problem with a
 * message that is empty when nothing stands in the way, and finish_run with an exit code.
 */
#include "app/run_start.h"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/game_session.h"
#include "app/level_check.h"
#include "app/new_file.h"
#include "frontend/preloadingscene.h"
#include "platform/content/inspect.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"

namespace km::app {

bool start_run(game_session& session, const run_start& start) {
  if (!session.scenes()) return false;
  if (start.level > 0) {
    const build_kind build = session.options().build;
    // Profile values and level number are both written before load_now, so the scene being loaded
    // can already read them.
    kestrelmoor::write_first_profile_values(session.prefs(), kestrelmoor::default_starting_coins(build), false);
    static_fields::instance().set("GameManager.level_no", start.level);
  }
  return session.scenes()->load_now(start.scene);
}

std::string level_problem(game_session& session, int level) {
  if (!session.content()) return {};
  const auto built = built_levels(*session.content());
  // A menu without a list lets every number pass. With levels 1, 2 and 3 built, level 5 is refused
  // and the message lists "1, 2, 3".
  if (!built || std::find(built->begin(), built->end(), level) != built->end()) return {};
  return fmt::format("level {} is not built yet; the built levels are {}", level, fmt::join(*built, ", "));
}

int finish_run(game_session& session, const std::string& screenshot, const std::string& dump_scene, int rc,
               std::ostream& err) {
  if (!dump_scene.empty()) {
    std::string why;
    if (!write_new_file(dump_scene, content::dump_scene(session.eng()).dump(1) + '\n', why)) {
      err << "kestrelmoor: --dump-scene: " << why << '\n';
      // Only a zero rc changes: a run that ended with 2 still returns 2. A failed dump does not
      // keep the screenshot from being tried.
      if (rc == 0) rc = 1;
    }
  }
  if (!screenshot.empty()) {
    std::string why;
    render::render_system* r = km::service<render::render_system>();
    if (!r || !r->write_screenshot(screenshot, why)) {
      err << "kestrelmoor: " << (r ? why : std::string("nothing was drawn")) << '\n';
      if (rc == 0) rc = 1;
    }
  }
  return rc;
}

}  // namespace km::app
