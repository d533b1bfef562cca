// The base of the game's scene tests: a fresh headless game session with an in-memory profile
// (on the game's content, or on a scratch content folder a test writes), the log captured and
// silenced, frames and seconds stepped by hand, builders for objects and templates made in
// code, and the game's class-wide fields put back as they were when the test ends. The front
// end and HUD, level and rail, opponents and level support tests add their own pieces on top.
//
// Sections: [statics] game_statics, [messages] message_recorder,
// [content] content_files, [fixture] game_test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "frontend/game_manager1.h"
#include "level/game_manager.h"
#include "level/tvx_game_controller.h"
#include "log_capture.h"
#include "platform/audio/audio.h"
#include "platform/content/content_system.h"
#include "platform/content/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"
#include "platform/services/services.h"

namespace km_test {

// [statics] The game's class-wide counters, flags and volumes, which outlive every scene and so
// every test, as one tuple of references: assigning a statics_values to it sets them all.
inline auto game_statics() {
  using kestrelmoor::GameManager;
  using kestrelmoor::GameManager1;
  return std::tie(GameManager::level_no, GameManager::weapon_upgrade_no, GameManager::humvee_destroyed,
                  GameManager::heli_destroyed, GameManager::soldier_killed, GameManager::waves_completed,
                  GameManager::headshot_count, GameManager::total_bullets_fired, GameManager::total_accurate_bullets,
                  GameManager::game_over, GameManager1::make_weapon_selection, GameManager1::sound_volume,
                  GameManager1::music_volume);
}
template <typename... T>
std::tuple<T...> values_of(const std::tuple<T&...>& refs) {
  return refs;
}
// Their values at one moment; a value-initialised one is a fresh install before its first
// level: every counter and flag zero and the sound off.
using statics_values = decltype(values_of(game_statics()));

inline void reset_game_statics() { game_statics() = statics_values{}; }

// [messages] Writes down "NAME" or "NAME(ARG)" for every message it answers, in order. A
// recorder type derives from it and registers the handlers of the messages it listens for.
class message_recorder : public km::component {
  KM_COMPONENT(message_recorder, km::component)
 public:
  std::vector<std::string> heard;
  std::vector<std::string>* copy_to = nullptr;  // a list that outlives an object that removes itself

  void note(std::string what) {
    if (copy_to != nullptr) copy_to->push_back(what);
    heard.push_back(std::move(what));
  }
  // Entries that start with `what`.
  int count(std::string_view what) const {
    int n = 0;
    for (const auto& s : heard)
      if (s.rfind(what, 0) == 0) ++n;
    return n;
  }
};

// [content] A scratch content folder: files written from text and paths linked from the game's
// own content folder. It is named after the running test, so table rows do not share one.
struct content_files {
  std::string prefix;                                      // "km-PREFIX-PID-TEST" under the temp folder
  std::vector<std::string> linked;                         // paths inside the game's content folder
  std::vector<std::pair<std::string, std::string>> files;  // path, text
};

// [fixture]
class game_test : public ::testing::Test {
 protected:
  explicit game_test(std::uint32_t seed, std::optional<content_files> content = std::nullopt)
      : saved_(game_statics()), saved_sensitivity_(Tavix::TVXGameController::sensitivity) {
    km::log::clear();
    km::audio::set_listener_volume(1.0f);
    km::app::session_options o;
    o.in_memory_profile = true;
    o.seed = seed;
    if (content) o.content_root = write_content(*content);
    session_ = std::make_unique<km::app::game_session>(o);
    log_.reset();
  }
  ~game_test() override {
    services_.reset();
    session_.reset();
    if (!root_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
    game_statics() = saved_;
    Tavix::TVXGameController::sensitivity = saved_sensitivity_;
    km::audio::set_listener_volume(1.0f);
  }

  km::engine& e() { return session_->eng(); }
  km::pref_store& prefs() { return session_->prefs(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step_frame();
  }
  // Frames covering `s` seconds of the fixed 1/60 s frame.
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  std::uint64_t frame() const { return session_->eng().time().frame_count; }
  double now() const { return session_->eng().time().time; }
  double real_now() const { return session_->eng().time().real_time_since_startup; }

  // The outside services record what they are asked instead of reaching the machine; set
  // recording_'s configuration before.
  // The session's own set leaves the engine's slot for the recording one.
  void use_recording_services() {
    if (km::services::service_host* host = session_->services()) host->withdraw_set();
    services_ = std::make_unique<km::services::scoped_services>(e(), recording_.set());
  }

  // [log] Lines since the fixture was made, or since the layer above reset log_ after its set-up.
  std::vector<std::string> lines(km::log::level lvl) const { return log_.lines(lvl); }
  std::vector<std::string> errors() const { return log_.errors(); }
  bool logged(std::string_view part) const { return log_.logged(part); }
  bool logged_error(std::string_view part) const { return log_.has_error_with({part}); }
  int count_info(std::string_view text) const { return log_.count_info(text); }

  // [objects] `name` at the world position `at`, below `parent` when given.
  km::game_object& object(std::string_view name, km::game_object* parent = nullptr, km::vec3 at = km::vec3(0.0f)) {
    km::game_object& o = e().create_object(name);
    if (parent != nullptr) o.tf().set_parent(&parent->tf(), false);
    o.tf().set_position(at);
    return o;
  }
  // `name` below `parent`, `local_at` from it.
  km::game_object& child(std::string_view name, km::game_object& parent, km::vec3 local_at = km::vec3(0.0f)) {
    km::game_object& o = e().create_object(name);
    o.tf().set_parent(&parent.tf(), false);
    o.tf().set_local_position(local_at);
    return o;
  }
  // `name` with `tag`, at the origin of `parent` when given.
  km::game_object& make(std::string_view name, std::string_view tag = "Untagged", km::game_object* parent = nullptr) {
    km::game_object& o = e().create_object(name);
    if (tag != "Untagged") o.set_tag(tag);
    if (parent != nullptr) o.tf().set_parent(&parent->tf(), false);
    return o;
  }
  // Live objects named `name` that lookups can see.
  std::size_t count_named(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& o : session_->eng().objects())
      if (o->name() == name && !o->destroy_pending() && o->visible_to_lookups()) ++n;
    return n;
  }

  // [templates] A template whose prototype `build` fills, kept out of the live scene.
  template <typename Fn>
  km::asset_ref<km::prefab> make_template(std::string_view name, Fn build) {
    km::game_object& proto = e().create_object_inactive(name, &template_scene());
    km::engine::set_active_quietly(proto, true);  // copies take the authored flag
    build(proto);
    auto p = std::make_shared<km::prefab>(km::ref<km::game_object>(&proto));
    keep_.push_back(p);
    return km::asset_ref<km::prefab>(p);
  }
  km::asset_ref<km::prefab> empty_template(std::string_view name) {
    return make_template(name, [](km::game_object&) {});
  }
  // A part of a template's prototype, `local_at` from `proto`'s origin.
  km::game_object& template_part(std::string_view name, km::game_object& proto, km::vec3 local_at = km::vec3(0.0f)) {
    km::game_object& part = e().create_object_inactive(name, &template_scene());
    km::engine::set_active_quietly(part, true);
    km::engine::link_quietly(part, proto);
    part.tf().set_local_position(local_at);
    return part;
  }
  // A template of the content folder, loaded as the scenes load it.
  km::asset_ref<km::prefab> content_template(std::string_view path) {
    km::content::error_list errors;
    km::asset_ref<km::prefab> t = session_->content()->load_template(path, errors);
    for (const auto& err : errors) ADD_FAILURE() << err.text();
    return t;
  }
  // An asset of the content folder.
  template <typename T>
  km::asset_ref<T> load(std::string_view path) {
    km::content::error_list errors;
    km::asset_ref<T> a = session_->content()->load_as<T>(path, errors);
    for (const auto& err : errors) ADD_FAILURE() << err.text();
    return a;
  }

  std::unique_ptr<km::app::game_session> session_;
  km::services::recording_services recording_;
  std::filesystem::path root_;  // the scratch content folder; empty on the game's own content
  log_capture log_;

 private:
  // Made on the first template, so a test without templates has no extra scene.
  km::scene& template_scene() {
    if (protos_ == nullptr) {
      protos_ = &e().create_scene("(test templates)", -1);
      protos_->set_hidden(true);
    }
    return *protos_;
  }

  std::filesystem::path write_content(const content_files& c) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KM_SOURCE_DIR) / "content";
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : test)
      if (ch == '/') ch = '_';  // table cases are named "Case/row"
    root_ = fs::temp_directory_path() / fmt::format("km-{}-{}-{}", c.prefix, ::getpid(), test);
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& path : c.linked) fs::create_symlink(source / path, root_ / path);
    for (const auto& [path, text] : c.files) {
      fs::create_directories((root_ / path).parent_path());
      std::ofstream(root_ / path) << text;
    }
    return root_;
  }

  statics_values saved_;
  float saved_sensitivity_;  // a setting of the machine, kept apart from the game's counters
  km::scene* protos_ = nullptr;
  std::vector<std::shared_ptr<km::prefab>> keep_;
  std::unique_ptr<km::services::scoped_services> services_;
};

}  // namespace km_test
