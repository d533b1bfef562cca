// Shared by the front-end and sniper tests: the game session of game_test.h on a scratch
// content folder whose build list holds the level scene "1" (loaded), recording outside
// services, the null audio backend, the game's class-wide fields reset and the sound on; plus a
// recorder of the named messages the HUD and the sounds send out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../game_test.h"
#include "frontend/game_manager1.h"
#include "frontend/register.h"
#include "level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/static_fields.h"
#include "sniper/register.h"

namespace km_test {

// The messages of the HUD, its panels and the sounds.
class message_record : public message_recorder {
  KM_COMPONENT(message_record, message_recorder)
 public:
  void start_loading(std::string scene) { note("start_loading(" + scene + ")"); }
  void start_loading_loaded() { note("start_loading_loaded"); }
  void set_prev_panel(km::game_object* panel) {
    note("set_prev_panel(" + (panel ? panel->name() : std::string("null")) + ")");
  }
  void play_click_sound() { note("play_click_sound"); }
  void play_request_air_strike() { note("play_request_air_strike"); }
  void bombard_enemies() { note("bombard_enemies"); }
  void use_medic_kit() { note("use_medic_kit"); }
  void calculate_variable_values() { note("calculate_variable_values"); }
  void complete_tut_end() { note("complete_tut_end"); }
  void medic_tut_end() { note("medic_tut_end"); }
  void start_play() { note("start_play"); }

  void play_success() { note("play_success"); }
  void play_fail() { note("play_fail"); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<message_record>()
        .message<&message_record::play_success>("play_success")
        .message<&message_record::play_fail>("play_fail")
        .message<&message_record::start_loading>("start_loading")
        .message<&message_record::start_loading_loaded>("start_loading_loaded")
        .message<&message_record::set_prev_panel>("set_prev_panel")
        .message<&message_record::play_click_sound>("play_click_sound")
        .message<&message_record::play_request_air_strike>("play_request_air_strike")
        .message<&message_record::bombard_enemies>("bombard_enemies")
        .message<&message_record::use_medic_kit>("use_medic_kit")
        .message<&message_record::calculate_variable_values>("calculate_variable_values")
        .message<&message_record::complete_tut_end>("complete_tut_end")
        .message<&message_record::medic_tut_end>("medic_tut_end")
        .message<&message_record::start_play>("start_play");
  }
};

// Silence of `frames` samples at 22050 Hz: 22050 frames is exactly 1 s.
inline km::asset_ref<km::audio_clip> silence(std::size_t frames) {
  return km::asset_ref<km::audio_clip>(std::make_shared<km::audio_clip>(std::vector<std::int16_t>(frames), 1, 22050));
}

// A class-wide field of a subsystem this build may not have (the tutorial's running flag),
// registered for the scope of a test.
template <typename T>
class scoped_static {
 public:
  scoped_static(std::string name, T initial) : name_(std::move(name)), value(initial) {
    km::static_fields::instance().add(name_, &this->value);
  }
  ~scoped_static() { km::static_fields::instance().remove(name_); }
  scoped_static(const scoped_static&) = delete;
  scoped_static& operator=(const scoped_static&) = delete;

 private:
  std::string name_;

 public:
  T value;
};

class game_scene_test : public game_test {
 protected:
  game_scene_test() : game_test(7, scene_one_content()) {
    reset_game_statics();
    // Sounds on, as after the settings have been applied once.
    kestrelmoor::GameManager1::sound_volume = 1.0f;
    kestrelmoor::GameManager1::music_volume = 1.0f;
    kestrelmoor::register_frontend_types();
    kestrelmoor::register_sniper_types();
    message_record::register_type();
    recording_.config.edit().links.own_store_page = "https://play.example/store?id=kestrelmoor";
    recording_.config.edit().links.more_games = "market://search?q=pub:Kestrelmoor";
    recording_.config.edit().links.social = "https://kestrelmoor.example/community";
    use_recording_services();
    EXPECT_TRUE(session_->scenes()->load_now("1"));
    log_.reset();
  }

 private:
  // The level scene holds one object, so a reload can be told from the scene it replaced.
  static content_files scene_one_content() {
    return {"game",
            {"input.json"},
            {{"project.json", R"({"scenes": [{"name": "1", "file": "scenes/1.json"}]})"},
             {"scenes/1.json", R"({"kestrelmoor": "scene", "objects": [{"name": "LevelMarker"}]})"}}};
  }
};

}  // namespace km_test
