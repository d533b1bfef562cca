// Scene loading by name: at once (between frames), deferred to the end of the frame (what game
// code asks for), or in the background, spread over frames, with a held switch-in.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/content_system.h"

namespace km::content {

class document_builder;

// A background load. Progress runs from 0 to 0.9 while the scene is read and built, stays at
// exactly 0.9 while the switch-in is held, and is 1 once the scene has replaced the current one.
class async_load {
 public:
  ~async_load();
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& scene_name() const { return name_; }
  // While false, a scene that is ready waits at 0.9.
  bool allow_scene_activation = true;

 private:
  friend class scene_loader;
  std::string name_;
  std::string path_;
  std::optional<nlohmann::json> document_;
  std::unique_ptr<document_builder> builder_;
  scene* target_ = nullptr;
  error_list errors_;
  float progress_ = 0.0f;
  bool ready_ = false;
  bool done_ = false;
  bool failed_ = false;
};

class scene_loader {
 public:
  explicit scene_loader(content_system& cs);
  ~scene_loader();
  scene_loader(const scene_loader&) = delete;
  scene_loader& operator=(const scene_loader&) = delete;

  // Object nodes built per frame by a background load.
  static constexpr std::size_t nodes_per_frame = 64;

  // Loads now and replaces the loaded scenes (not the persistent one). On any content error
  // the errors are logged, nothing of the new scene remains and the current scene stays.
  bool load_now(const std::string& name);
  // What game code calls: the switch happens at the end of the current frame.
  void load(const std::string& name);
  void reload_active();
  std::shared_ptr<async_load> load_async(const std::string& name);

  // Builds a scene document into a new hidden scene (used by loads and the content check).
  scene* build(const std::string& name, error_list& errors);

  std::string active_scene_name() const;
  content_system& content() { return cs_; }

 private:
  void end_of_frame();
  void advance(async_load& op);
  void switch_to(scene& s);
  void report(const error_list& errors) const;

  content_system& cs_;
  std::optional<std::string> pending_;
  std::vector<std::shared_ptr<async_load>> async_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine_tie slot_;
};

}  // namespace km::content
