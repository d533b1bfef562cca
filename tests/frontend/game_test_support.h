// Shared by the front-end and sniper tests: a headless game session on a scratch content
// folder whose build list holds the level scene "1", with an in-memory profile, recording
// outside services, the null audio backend and the game's class-wide fields reset; plus a
// listener component that records the named messages the HUD and the sounds send out.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "frontend/game_manager1.h"
#include "frontend/register.h"
#include "level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"
#include "platform/core/static_fields.h"
#include "platform/services/services.h"
#include "sniper/register.h"

namespace km_test {

// Records "NAME" or "NAME(ARG)" for every message it answers, in order.
class message_record : public km::component {
  KM_COMPONENT(message_record, km::component)
 public:
  std::vector<std::string> heard;

  void start_loading(std::string scene) { heard.push_back("start_loading(" + scene + ")"); }
  void start_loading_loaded() { heard.push_back("start_loading_loaded"); }
  void set_prev_panel(km::game_object* panel) {
    heard.push_back("set_prev_panel(" + (panel ? panel->name() : std::string("null")) + ")");
  }
  void play_click_sound() { heard.push_back("play_click_sound"); }
  void play_request_air_strike() { heard.push_back("play_request_air_strike"); }
  void bombard_enemies() { heard.push_back("bombard_enemies"); }
  void use_medic_kit() { heard.push_back("use_medic_kit"); }
  void calculate_variable_values() { heard.push_back("calculate_variable_values"); }
  void complete_tut_end() { heard.push_back("complete_tut_end"); }
  void medic_tut_end() { heard.push_back("medic_tut_end"); }

  void play_success() { heard.push_back("play_success"); }
  void play_fail() { heard.push_back("play_fail"); }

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
        .message<&message_record::medic_tut_end>("medic_tut_end");
  }
};

// Silence of `frames` samples at 22050 Hz: 22050 frames is exactly 1 s.
inline km::asset_ref<km::audio_clip> silence(std::size_t frames) {
  return km::asset_ref<km::audio_clip>(
      std::make_shared<km::audio_clip>(std::vector<std::int16_t>(frames), 1, 22050));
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

inline void reset_game_statics() {
  using kestrelmoor::GameManager;
  GameManager::level_no = 0;
  GameManager::weapon_upgrade_no = 0;
  GameManager::humvee_destroyed = 0;
  GameManager::heli_destroyed = 0;
  GameManager::soldier_killed = 0;
  GameManager::waves_completed = false;
  GameManager::headshot_count = 0;
  GameManager::total_bullets_fired = 0;
  GameManager::total_accurate_bullets = 0;
  GameManager::game_over = false;
  kestrelmoor::GameManager1::make_weapon_selection = false;
  kestrelmoor::GameManager1::sound_volume = 0.0f;
  kestrelmoor::GameManager1::music_volume = 0.0f;
}

class game_scene_test : public ::testing::Test {
 protected:
  game_scene_test() {
    km::log::set_echo(false);
    reset_game_statics();
    // Sounds on, as after the settings have been applied once.
    kestrelmoor::GameManager1::sound_volume = 1.0f;
    kestrelmoor::GameManager1::music_volume = 1.0f;
    km::audio::set_listener_volume(1.0f);
    make_content();
    km::app::session_options o;
    o.in_memory_profile = true;
    o.content_root = root_;
    o.seed = 7;
    session_ = std::make_unique<km::app::game_session>(o);
    kestrelmoor::register_frontend_types();
    kestrelmoor::register_sniper_types();
    message_record::register_type();
    recording_.config.edit().links.own_store_page = "https://play.example/store?id=kestrelmoor";
    recording_.config.edit().links.more_games = "market://search?q=pub:Kestrelmoor";
    recording_.config.edit().links.social = "https://kestrelmoor.example/community";
    services_ = std::make_unique<km::services::scoped_services>(recording_.set());
    EXPECT_TRUE(session_->scenes()->load_now("1"));
    log_from_ = km::log::lines().size();
  }
  ~game_scene_test() override {
    services_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    reset_game_statics();
    km::log::set_echo(true);
  }

  km::engine& e() { return session_->eng(); }
  km::pref_store& prefs() { return session_->prefs(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step_frame();
  }
  std::uint64_t frame() const { return session_->eng().time().frame_count; }

  km::game_object& make(std::string_view name, std::string_view tag = "Untagged", km::game_object* parent = nullptr) {
    km::game_object& o = e().create_object(name);
    if (tag != "Untagged") o.set_tag(tag);
    if (parent) o.tf().set_parent(&parent->tf(), false);
    return o;
  }

  // Lines logged since the fixture was made, of one level.
  std::vector<std::string> lines(km::log::level lvl) const {
    std::vector<std::string> out;
    const auto& all = km::log::lines();
    for (std::size_t i = log_from_; i < all.size(); ++i)
      if (all[i].lvl == lvl) out.push_back(all[i].text);
    return out;
  }
  std::vector<std::string> errors() const { return lines(km::log::level::error); }
  int count_info(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines(km::log::level::info)) n += l == text ? 1 : 0;
    return n;
  }

  std::filesystem::path root_;
  std::unique_ptr<km::app::game_session> session_;
  km::services::recording_services recording_;
  std::unique_ptr<km::services::scoped_services> services_;
  std::size_t log_from_ = 0;

 private:
  // The level scene holds one object, so a reload can be told from the scene it replaced.
  void make_content() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KM_SOURCE_DIR) / "content";
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
      if (c == '/') c = '_';  // table cases are named "Case/row"
    root_ = fs::temp_directory_path() / fmt::format("km-game-{}-{}", ::getpid(), test);
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_symlink(source / "input.json", root_ / "input.json");
    std::ofstream(root_ / "project.json") << R"({"scenes": [{"name": "1", "file": "scenes/1.json"}]})";
    std::ofstream(root_ / "scenes/1.json")
        << R"({"kestrelmoor": "scene", "objects": [{"name": "LevelMarker"}]})";
  }
};

}  // namespace km_test
