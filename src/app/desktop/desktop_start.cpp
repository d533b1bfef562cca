/*
 * Builds the desktop controls for a session in a fixed order: settings are chosen, their comfort
 * values are stored, mouse look is decided, and then the settings move into the new object.
 */
#include "app/desktop/desktop_start.h"

#include <algorithm>

#include "app/desktop/controls_file.h"
#include "app/game_session.h"
#include "frontend/settings_comfort.h"
#include "platform/prefs/current_prefs.h"

namespace km::app::desktop {

void apply_comfort(const control_settings& s) {
  const auto all = kestrelmoor::comfort::file_settings();
  for (const auto& entry : s.comfort) {
    // The key is named outside the lambda: clang does not capture structured bindings.
    const auto& key = entry.first;
    // A key that file_settings() does not list is skipped without a message.
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.key == key; });
    if (it != all.end()) kestrelmoor::comfort::store_file_value(*it, entry.second);
  }
}

bool wants_mouse_look(const control_settings& s, bool desktop_platform) {
  switch (s.mouse_look) {
    case mouse_look_mode::on:
      return true;
    case mouse_look_mode::off:
      return false;
    // Any mode other than on or off leaves the choice to the platform.
    default:
      return desktop_platform;
  }
}

std::unique_ptr<desktop_controls> start_desktop_controls(game_session& session) {
  // Callers must expect null when the session has no input system.
  if (!session.input()) return nullptr;
  const bool windowed = session.window_display() != nullptr;
  control_settings s = windowed ? load_controls_file(default_controls_path()) : default_controls();
  apply_comfort(s);
  const bool desktop = session.options().platform == platform_kind::desktop;
  window* win = windowed ? &session.window_display()->win() : nullptr;
  // Read while s still holds its values, as the next statement gives them away.
  const bool look = wants_mouse_look(s, desktop);
  return std::make_unique<desktop_controls>(session.eng(), *session.input(), win, std::move(s), look);
}

}  // namespace km::app::desktop
