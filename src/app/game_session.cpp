#include "app/game_session.h"

#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/current_prefs.h"

namespace km::app {

namespace {

pref_store open_profile(const session_options& o) {
  if (o.in_memory_profile) return pref_store::open_in_memory();
  return pref_store::open(o.profile ? *o.profile : default_profile_path());
}

constexpr const char* time_fields[] = {"Time.time_scale", "Time.fixed_delta_time", "Time.maximum_delta_time"};

}  // namespace

game_session::game_session(const session_options& options)
    : options_(options), prefs_(open_profile(options)) {
  platform_info& p = platform();
  p.platform = options.platform;
  p.build = options.build;
  p.screen_width = options.screen_width;
  p.screen_height = options.screen_height;
  p.headless = options.headless;
  engine_.random().seed(options.seed);
  set_current_prefs(&prefs_);
  // The engine's own class-wide settings, reachable from scripts and the inspector.
  auto& statics = static_fields::instance();
  statics.add(time_fields[0], &engine_.time().time_scale);
  statics.add(time_fields[1], &engine_.time().fixed_delta_time);
  statics.add(time_fields[2], &engine_.time().maximum_delta_time);

  register_all_types();
  auto root = options.content_root ? options.content_root : content::content_system::find_root(nullptr);
  if (!root) {
    log::error("the content folder was not found; set KM_CONTENT_DIR to the game's content folder");
    return;
  }
  content_ = std::make_unique<content::content_system>(engine_, *root);
  animation_ = std::make_unique<anim::animation_system>(engine_, *content_);
  audio_ = std::make_unique<audio::audio_system>(engine_, *content_);
  content::error_list errors;
  if (!content_->load_project(errors))
    for (const auto& e : errors) log::error("{}", e.text());
  scenes_ = std::make_unique<content::scene_loader>(*content_);
  content::content_system::set_current(content_.get());
  content::scene_loader::set_current(scenes_.get());
}

game_session::~game_session() {
  // Scenes and template prototypes go while the engine still runs their destroy steps.
  scenes_.reset();
  audio_.reset();
  animation_.reset();
  content_.reset();
  set_current_prefs(nullptr);
  for (const char* name : time_fields) static_fields::instance().remove(name);
}

void game_session::step_frame() { engine_.frame(options_.frame_time); }

}  // namespace km::app
