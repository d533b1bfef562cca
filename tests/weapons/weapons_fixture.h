// Shared by the weapons' tests: the small wave level of the opponents' tests (ground tagged
// "sand", the player, the HUD with its GameManager) with a main camera at the player's eye and
// the labels the launcher and the consumables write.
#pragma once

#include "../opponents/wave_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/text_label.h"

namespace km_test {

// A soldier stand-in that writes down the blasts and air strikes it is sent.
class soldier_record : public message_recorder {
  KM_COMPONENT(soldier_record, message_recorder)
 public:
  void explode(km::vec3 at) { note(fmt::format("explode({:.0f},{:.0f},{:.0f})", at.x, at.y, at.z)); }
  void die_with_air_strike() { note("die_with_air_strike"); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<soldier_record>()
        .message<&soldier_record::explode>("explode")
        .message<&soldier_record::die_with_air_strike>("die_with_air_strike");
  }
};

class weapons_test : public wave_test {
 protected:
  weapons_test() {
    soldier_record::register_type();
    camera_ = &object("MainCamera", nullptr, km::vec3(0, 1.6f, -30));
    camera_->set_tag("MainCamera");
    camera_->add_component<km::camera>();
    hud_->rocket_count = object("Rockets", hud_object_).add_component<km::ui::text_label>();
    hud_->air_strike_count = object("AirStrikes", hud_object_).add_component<km::ui::text_label>();
    hud_->medi_kit_count = object("MedicKits", hud_object_).add_component<km::ui::text_label>();
    kestrelmoor::GameManager::heli_destroyed = 0;
    kestrelmoor::GameManager::humvee_destroyed = 0;
  }

  static std::string text(const km::ref<km::ui::text_label>& l) { return l ? l->text : "?"; }

  soldier_record& soldier(km::vec3 at) {
    km::game_object& s = object("Soldier", nullptr, at);
    s.set_tag("enemy_soldier");
    return *s.add_component<soldier_record>();
  }

  km::game_object* camera_ = nullptr;
};

}  // namespace km_test
