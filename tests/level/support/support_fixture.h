// Shared by the level support components' tests: a headless game session on a scratch content
// folder with two scenes ("menu", whose music object survives loads, and "street"), the game's
// sounds, a clip that moves its object up 10 units in 1 s, recording outside services and an
// in-memory profile.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "platform/audio/audio.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace km_test {

class support_test : public ::testing::Test {
 protected:
  support_test() {
    km::log::set_echo(false);
    km::audio::set_listener_volume(1.0f);
    make_content();
    km::app::session_options o;
    o.in_memory_profile = true;
    o.content_root = root_;
    o.seed = 5;
    session_ = std::make_unique<km::app::game_session>(o);
    services_ = std::make_unique<km::services::scoped_services>(recording_.set());
    log_from_ = km::log::lines().size();
  }
  ~support_test() override {
    services_.reset();
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    km::audio::set_listener_volume(1.0f);
    km::log::set_echo(true);
  }

  km::engine& e() { return session_->eng(); }
  km::pref_store& prefs() { return session_->prefs(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step_frame();
  }
  // Frames covering `s` seconds of the fixed 1/60 s frame (real time: the frame time is unscaled).
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  double real_now() const { return session_->eng().time().real_time_since_startup; }

  km::game_object& object(std::string_view name, std::string_view tag = "Untagged", km::game_object* parent = nullptr) {
    km::game_object& o = e().create_object(name);
    if (tag != "Untagged") o.set_tag(tag);
    if (parent != nullptr) o.tf().set_parent(&parent->tf(), false);
    return o;
  }
  template <typename T>
  km::asset_ref<T> load(std::string_view path) {
    km::content::error_list errors;
    km::asset_ref<T> a = session_->content()->load_as<T>(path, errors);
    for (const auto& err : errors) ADD_FAILURE() << err.text();
    return a;
  }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    const auto& l = km::log::lines();
    for (std::size_t i = log_from_; i < l.size(); ++i)
      if (l[i].lvl == km::log::level::error) out.push_back(l[i].text);
    return out;
  }
  bool logged_error(std::string_view part) const {
    for (const auto& err : errors())
      if (err.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path root_;
  std::unique_ptr<km::app::game_session> session_;
  km::services::recording_services recording_;
  std::unique_ptr<km::services::scoped_services> services_;
  std::size_t log_from_ = 0;

 private:
  void make_content() {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KM_SOURCE_DIR) / "content";
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
      if (c == '/') c = '_';  // table cases are named "Case/row"
    root_ = fs::temp_directory_path() / fmt::format("km-support-{}-{}", ::getpid(), test);
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "clips");
    fs::create_symlink(source / "input.json", root_ / "input.json");
    fs::create_symlink(source / "sounds", root_ / "sounds");
    std::ofstream(root_ / "project.json")
        << R"({"scenes": [{"name": "menu", "file": "scenes/menu.json"}, {"name": "street", "file": "scenes/street.json"}]})";
    std::ofstream(root_ / "scenes/menu.json") << R"({"kestrelmoor": "scene", "objects": [
      {"name": "MenuMarker"},
      {"name": "Music", "tag": "Music", "components": [
        {"type": "audio_source", "fields": {"clip": "sounds/ui/click.ogg", "loop": true}},
        {"type": "TVXGlobalMusic"}]}]})";
    std::ofstream(root_ / "scenes/street.json") << R"({"kestrelmoor": "scene", "objects": [{"name": "StreetMarker"}]})";
    std::ofstream(root_ / "clips/intro.json") << R"({"kestrelmoor": "clip", "name": "intro", "length": 1, "wrap": "once",
      "tracks": {"": {"position.y": [[0, 0, 10, 10], [1, 10, 10, 10]]}}})";
  }
};

}  // namespace km_test
