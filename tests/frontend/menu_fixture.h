// The boot and menu scene tests: the game's own boot and main menu scenes on a fresh in-memory
// profile, with recording outside services, driven frame by frame and through the scenario
// runner's words (click PATH, until COND), as a player's taps reach them.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "../game_test.h"
#include "app/scenario_runner.h"
#include "frontend/main_menu_1.h"
#include "frontend/preloadingscene.h"
#include "platform/content/scene_loader.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/ui/text_label.h"

namespace km_test {

class menu_test : public game_test {
 protected:
  menu_test()
      : game_test(1),
        saved_build_(km::service<km::platform_info>()->build),
        saved_mission_(kestrelmoor::main_menu_1::mission_no) {
    km::log::set_echo(false);
    use_recording_services();
    kestrelmoor::preloadingscene::ignore_country = false;
  }
  ~menu_test() override {
    km::service<km::platform_info>()->build = saved_build_;
    kestrelmoor::main_menu_1::mission_no = saved_mission_;
    kestrelmoor::preloadingscene::ignore_country = false;
    km::log::set_echo(true);
  }

  // Runs script lines on this session; true when they all held (else the runner's line is
  // added to the test's failure).
  bool run(std::string_view script) {
    std::ostringstream out;
    km::app::scenario_runner r(*session_, out);
    const int rc = r.run_text(script);
    if (rc != 0) ADD_FAILURE() << out.str();
    return rc == 0;
  }

  std::string scene_name() const { return session_->scenes()->active_scene_name(); }
  // The live object whose path from its root is `path` (inactive ones included).
  km::game_object* find(std::string_view path) const {
    for (const auto& obj : session_->eng().objects())
      if (!obj->destroy_pending() && obj->visible_to_lookups() && obj->path() == path) return obj.get();
    return nullptr;
  }
  bool active(std::string_view path) const {
    km::game_object* o = find(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  std::string text_of(std::string_view path) const {
    km::game_object* o = find(path);
    km::ui::text_label* l = o != nullptr ? o->get_component<km::ui::text_label>() : nullptr;
    return l != nullptr ? l->text : std::string("(no label)");
  }

  // A later launch: the consent was answered before.
  void answered_before() { prefs().set_int("PlayerConsent", 1); }

  // Boots with the consent answered and stops on the main menu with its panels in place.
  void boot_to_menu() {
    answered_before();
    ASSERT_TRUE(session_->scenes()->load_now("boot"));
    ASSERT_TRUE(run("until scene main_menu timeout 20\nseconds 1"));
  }

 private:
  km::build_kind saved_build_;
  int saved_mission_;
};

}  // namespace km_test
