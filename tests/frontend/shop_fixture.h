// The shop's scene tests: a headless session on the game's own content with the shop's test
// scene "shop_test" loaded (the five menu panels wired as the menu wires them, a hub and a
// loading screen), driven through the scenario runner's own steps: clicks by path, taps,
// frames. Helpers read the profile and the panels.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "../game_test.h"
#include "app/scenario_runner.h"
#include "frontend/register.h"
#include "platform/content/inspect.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/text_label.h"
#include "sniper/register.h"

namespace km_test {

class shop_scene_test : public game_test {
 protected:
  shop_scene_test() : game_test(3) {
    kestrelmoor::register_frontend_types();
    kestrelmoor::register_sniper_types();
  }

  // Loads the test scene after the profile holds what a test set up.
  void open_shop() {
    ASSERT_TRUE(session_->scenes()->load_now("shop_test"));
    frames(2);
    log_.reset();
  }

  // Runs script lines through the runner; a failed step fails the test with the runner's words.
  void run(std::string_view script) {
    std::ostringstream out;
    km::app::scenario_runner r(*session_, out);
    EXPECT_EQ(r.run_text(script), 0) << out.str();
  }
  void click(std::string_view path) { run("click " + std::string(path) + "\nframes 1\n"); }

  km::game_object& at(std::string_view path) {
    std::string why;
    km::game_object* o = km::content::find_by_path(e(), path, &why);
    if (o == nullptr) {
      ADD_FAILURE() << "no object at " << path << ": " << why;
      return e().create_object("missing");
    }
    return *o;
  }
  bool active(std::string_view path) { return at(path).active_in_hierarchy(); }
  std::string text(std::string_view path) {
    const auto* l = at(path).get_component<km::ui::text_label>();
    return l != nullptr ? l->text : std::string("(no label)");
  }
  template <typename T>
  T& component(std::string_view path) {
    T* c = at(path).get_component<T>();
    if (c == nullptr) ADD_FAILURE() << "no " << T::static_type().name << " at " << path;
    return *c;
  }
};

inline constexpr std::string_view weapons = "ShopTest/Weapon_Selection";
inline constexpr std::string_view upgrades = "ShopTest/Weapon_upgarde";
inline constexpr std::string_view store_panel = "ShopTest/mstore";
inline constexpr std::string_view nec = "ShopTest/nec_panel";
inline constexpr std::string_view settings = "ShopTest/setting_menu_panel";

inline std::string under(std::string_view panel, std::string_view rest) {
  return std::string(panel) + "/" + std::string(rest);
}

}  // namespace km_test
