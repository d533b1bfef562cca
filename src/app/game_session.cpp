#include "app/game_session.h"

#include "app/autoplay/autoplay_bot.h"

#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/current_prefs.h"
#include "platform/render/gl/gl_ui_pass.h"

namespace km::app {

namespace {

// The name of the desktop entry and AppStream component (packaging/), which the window carries.
constexpr std::string_view desktop_id = "io.kestrelmoor.Kestrelmoor";

pref_store open_profile(const session_options& o) {
  if (o.in_memory_profile) return pref_store::open_in_memory();
  if (o.opened_profile) return std::move(*o.opened_profile);
  if (o.profile) return pref_store::open(*o.profile);
  pref_open_options own;
  own.location = pref_location::default_location;
  return pref_store::open(default_profile_path(), own);
}

constexpr const char* time_fields[] = {"Time.time_scale", "Time.fixed_delta_time", "Time.maximum_delta_time"};

}  // namespace

game_session::game_session(const session_options& options) : options_(options), prefs_(open_profile(options)) {
  // The engine always serves its platform record; tested all the same, as the optimiser
  // cannot know it and warns of a null dereference otherwise.
  if (platform_info* p = engine_.service<platform_info>()) {
    p->platform = options.platform;
    p->build = options.build;
    p->screen_width = options.screen_width;
    p->screen_height = options.screen_height;
    p->headless = options.headless;
  }
  engine_.random().seed(options.seed);
  prefs_slot_ = engine_.provide_or_report("profile", prefs_);
  // The engine's own class-wide settings, reachable from scripts and the inspector.
  auto& statics = static_fields::instance();
  statics.add(time_fields[0], &engine_.time().time_scale);
  statics.add(time_fields[1], &engine_.time().fixed_delta_time);
  statics.add(time_fields[2], &engine_.time().maximum_delta_time);

  register_all_types();
  auto root = options.content_root ? options.content_root : content::content_system::find_root(nullptr);
  input_ = std::make_unique<input::input_system>(engine_, root ? *root / "input.json" : std::filesystem::path());
  if (options.headless) {
    null_renderer_ = render::make_null_renderer(engine_);
  } else if (root) {
    display_options d;
    d.window.width = options.screen_width;
    d.window.height = options.screen_height;
    d.window.fullscreen = options.fullscreen;
    d.window.app_id = std::string(desktop_id);
    d.window.icon = *root / "icons" / (std::string(desktop_id) + ".png");
    d.shader_folder = *root / "shaders";
    d.stats = options.stats;
    display_ = display::open(engine_, *input_, d, display_error_);
  } else {
    display_error_ = "the content folder (with its shaders) was not found";
  }
  if (!options.headless && !display_) {
    // The run stops at once with the display's one line; nothing else (the audio device
    // above all, with its own chatter) is opened for it.
    make_ui();
    return;
  }
  if (!root) {
    log::error("the content folder was not found; set KM_CONTENT_DIR to the game's content folder");
    make_ui();
    return;
  }
  content_ = std::make_unique<content::content_system>(engine_, *root);
  register_render_loaders(*content_);
  services_ = std::make_unique<services::service_host>(
      services::configuration::load(*root / "config.json", services::configuration::default_override_path()));
  services_->attach(engine_);
  animation_ = std::make_unique<anim::animation_system>(engine_, *content_);
  audio_ = std::make_unique<audio::audio_system>(engine_, *content_);
  content::error_list errors;
  if (!content_->load_project(errors))
    for (const auto& e : errors) log::error("{}", e.text());
  scenes_ = std::make_unique<content::scene_loader>(*content_);
  make_ui();
}

void game_session::make_ui() {
  // Between the input system and the UI: the overlay takes its taps before the UI sees them.
  overlay_ = std::make_unique<overlay::overlay_system>(engine_, *input_,
                                                       overlay::overlay_options{.stats_panel = options_.stats});
  if (render::render_system* r = km::service<render::render_system>()) overlay_->attach(*r);
  // After the input system, so input is sampled before the UI reads it in the same hook.
  ui_ = std::make_unique<ui::ui_system>(engine_, content_.get());
  // In a window the canvases are drawn over the 3D frame; headless they are laid out only.
  if (display_)
    if (render::render_system* r = km::service<render::render_system>()) render::install_gl_ui_pass(*r);
  ui_->set_pointer_source([this](std::vector<ui::pointer_sample>& out) {
    auto phase = [](input::touch_phase p) {
      switch (p) {
        case input::touch_phase::began:
          return ui::pointer_phase::began;
        case input::touch_phase::moved:
          return ui::pointer_phase::moved;
        case input::touch_phase::stationary:
          return ui::pointer_phase::stationary;
        case input::touch_phase::ended:
          return ui::pointer_phase::ended;
        default:
          return ui::pointer_phase::cancelled;
      }
    };
    for (const input::touch& t : input_->touches()) out.push_back({t.finger_id, t.position, phase(t.phase)});
    // On the touch platform the mouse already arrives as a finger; over the overlay it is not the UI's.
    // A locked cursor turns the scope (mouse look): its hidden pointer presses nothing.
    const platform_info* info = service<platform_info>();
    if (info && !info->is_mobile() && !input_->pointer_captured() &&
        input_->cursor().lock != input::cursor_lock::locked) {
      const auto p = input_->get_mouse_button_down(0) ? ui::pointer_phase::began
                     : input_->get_mouse_button_up(0) ? ui::pointer_phase::ended
                     : input_->get_mouse_button(0)    ? ui::pointer_phase::moved
                                                      : ui::pointer_phase::hovering;
      out.push_back({ui::mouse_pointer, input_->mouse_position(), p});
    }
  });
  ui_->set_world_ray([](const vec2& p, vec3& origin, vec3& direction) {
    camera* c = camera::main();
    if (!c) return false;
    const ray r = c->screen_point_to_ray(vec3(p, 0.0f));
    origin = r.origin;
    direction = r.direction;
    return true;
  });
}

game_session::~game_session() {
  // Scenes and template prototypes go while the engine still runs their destroy steps.
  scenes_.reset();
  audio_.reset();
  animation_.reset();
  services_.reset();
  content_.reset();
  // GL objects go before their context, and after the scenes that hold meshes and textures.
  ui_.reset();
  overlay_.reset();
  display_.reset();
  null_renderer_.reset();
  input_.reset();
  for (const char* name : time_fields) static_fields::instance().remove(name);
}

void game_session::step_frame() { engine_.frame(options_.frame_time); }

autoplay_bot& game_session::autoplay() {
  if (!autoplay_) {
    autoplay_ = std::make_unique<autoplay_bot>(engine_, *input_);
    engine_.add_hook(frame_hook::input, [bot = autoplay_.get()] { bot->step(); });
  }
  return *autoplay_;
}

}  // namespace km::app
