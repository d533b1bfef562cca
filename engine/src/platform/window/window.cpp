/*
 * Opens the SDL window with its OpenGL 3.3 core context, turns SDL's event queue into the game's
 * input events and drives the frame loop. A display puts a renderer on top of the window and gives
 * the input system a callback that applies the wanted cursor and then drains the queue. Pointer
 * and finger positions leave here in drawable pixels with y up, and platform_info carries the same
 * drawable size, refreshed when the window's size changes. Teardown runs in reverse: first the
 * callback, then the renderer, then the window with its context.
 */
#include "platform/window/window.h"

#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/content/file_read.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/picture.h"
#include "platform/window/gamepads.h"

namespace km {

namespace {

SDL_Window* as_sdl(void* w) { return static_cast<SDL_Window*>(w); }

const char* how_to_run_headless() {
  return "run with --headless --script FILE instead, or under a virtual display (xvfb-run), or with "
         "SDL_VIDEODRIVER=offscreen for an invisible window";
}

std::string key_name(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  // tolower is undefined for negative values, and a plain char may be negative for bytes above
  // 127, hence the cast to unsigned char. "Left Shift" becomes "left shift".
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// An icon is optional: an empty path does nothing, and a file that cannot be read or decoded is
// logged while the window opens without it.
void set_icon(SDL_Window* w, const std::filesystem::path& file) {
  if (file.empty()) return;
  constexpr std::size_t max_icon_bytes = 4u * 1024u * 1024u;
  const content::file_read_result r = content::read_regular_file(file, max_icon_bytes);
  if (!r.text) {
    log::error("the window icon {}: {}", file.string(), r.error);
    return;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.text->data());
  services::decoded_picture d = services::decode_picture(std::span(bytes, r.text->size()), 1024);
  if (!d.ok()) {
    log::error("the window icon {}: {}", file.string(), d.error);
    return;
  }
  // The surface borrows the decoded pixels instead of copying them, so d has to outlive s. A row
  // is width * 4 bytes, and RGBA32 means the byte order R, G, B, A on any machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(d.image.rgba.data(), d.image.width, d.image.height, 32,
                                                      d.image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(w, s);  // SDL keeps its own copy
  SDL_FreeSurface(s);
}

}  // namespace

std::unique_ptr<window> window::open(const window_options& o, std::string& error) {
  // Touch and mouse stay apart: the input layer decides which finger moves the pointer and when
  // the mouse acts as a finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!o.app_id.empty()) {
    // Read when the video drivers start; a value the player set himself is kept.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.app_id.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.app_id.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("no display could be opened ({}); {}", SDL_GetError(), how_to_run_headless());
    return nullptr;
  }
  // SDL shuts down once, when the process ends (its own connections, such as the desktop bus,
  // are closed then rather than reported as leaks).
  static const bool quit_at_exit = (std::atexit(SDL_Quit), true);
  (void)quit_at_exit;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driver_name = driver ? driver : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Without a display SDL falls back to drawing nowhere; that is only wanted when asked for.
  if ((driver_name == "offscreen" || driver_name == "dummy") && !(asked && driver_name == asked)) {
    // Pairs with the successful start above, so a refused display leaves no video reference
    // behind.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = fmt::format("no display was found (DISPLAY and WAYLAND_DISPLAY name none); {}", how_to_run_headless());
    return nullptr;
  }
  // These attributes are read when the window and its context are created, so they have to be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Sizes below 16 are raised rather than refused: 10x600 opens as 16x600.
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(16, o.width), std::max(16, o.height), flags);
  if (!w) {
    error = fmt::format("the window could not be made ({}); {}", SDL_GetError(), how_to_run_headless());
    return nullptr;
  }
  set_icon(w, o.icon);
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = fmt::format(
        "this display offers no OpenGL 3.3 core context ({}); update the graphics driver, try "
        "LIBGL_ALWAYS_SOFTWARE=1, or {}",
        SDL_GetError(), how_to_run_headless());
    // No window object owns w yet, so this path destroys it by hand; once sdl_window_ and
    // gl_context_ are filled in below, the destructor does it.
    SDL_DestroyWindow(w);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, ctx);
  // Adaptive vsync first (a late frame tears rather than waits a whole refresh), then plain.
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  std::unique_ptr<window> out(new window());
  out->sdl_window_ = w;
  out->gl_context_ = ctx;
  out->fullscreen_ = o.fullscreen;
  out->pads_ = std::make_unique<detail::gamepads>();
  out->driver_ = driver_name;
  // glGetString answers only with a current context, so this comes after SDL_GL_MakeCurrent; a
  // null answer is shown as "?".
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  out->gl_description_ = fmt::format("{} on {}", version ? version : "?", renderer ? renderer : "?");
  return out;
}

window::~window() {
  pads_.reset();
  if (gl_context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
  if (sdl_window_) SDL_DestroyWindow(as_sdl(sdl_window_));
  // SDL's video part stays up for the life of the process: shutting it down unloads the GL
  // driver, whose lasting allocations would then be reported as leaks of unknown code, and a
  // later window (tests open many) would load it all again.
}

// In window points, the unit of SDL's mouse coordinates. On a high-density display this can be
// smaller than drawable_size, which counts real pixels.
ivec2 window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(as_sdl(sdl_window_), &w, &h);
  return {w, h};
}

ivec2 window::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(as_sdl(sdl_window_), &w, &h);
  return {w, h};
}

void window::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(as_sdl(sdl_window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::error("the window could not switch to {} ({})", on ? "fullscreen" : "a window", SDL_GetError());
    return;
  }
  // Reached only when SDL made the switch, so after a failure the flag keeps its former value.
  fullscreen_ = on;
}

void window::set_size(int width, int height) {
  // The same floor as in open, but here a smaller size is refused and the window keeps the one it
  // has.
  if (width < 16 || height < 16) {
    log::error("a window of {}x{} was asked for; the smallest is 16x16", width, height);
    return;
  }
  SDL_SetWindowSize(as_sdl(sdl_window_), width, height);
}

void window::set_title(const std::string& title) { SDL_SetWindowTitle(as_sdl(sdl_window_), title.c_str()); }

void window::present() { SDL_GL_SwapWindow(as_sdl(sdl_window_)); }

void window::apply_cursor(const input::cursor_state& c) {
  // Runs before each pump, so SDL is called only when the lock or the visibility differs from what
  // was last applied.
  if (c.lock == applied_cursor_.lock && c.visible == applied_cursor_.visible) return;
  applied_cursor_ = c;
  SDL_SetRelativeMouseMode(c.lock == input::cursor_lock::locked ? SDL_TRUE : SDL_FALSE);
  // Any lock other than none keeps the pointer inside the window; only locked also switches to
  // relative motion.
  SDL_SetWindowGrab(as_sdl(sdl_window_), c.lock == input::cursor_lock::none ? SDL_FALSE : SDL_TRUE);
  SDL_ShowCursor(c.visible ? SDL_ENABLE : SDL_DISABLE);
}

void window::pump(std::vector<input::event>& out) {
  using K = input::event::kind;
  const ivec2 points = size();
  const ivec2 pixels = drawable_size();
  // Pixels per point, worked out once per call. A window reporting a zero side gets a factor of 1
  // instead of a division by zero.
  const vec2 scale(points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f,
                   points.y > 0 ? static_cast<float>(pixels.y) / static_cast<float>(points.y) : 1.0f);
  // SDL counts y down from the top in window points; the game counts pixels up from the bottom.
  auto at = [&](int x, int y) {
    // With 800x600 points on 1600x1200 pixels the scale is 2, so a click at (100, 50) becomes
    // (200, 1200 - 100) = (200, 1100).
    return vec2(static_cast<float>(x) * scale.x, static_cast<float>(pixels.y) - static_cast<float>(y) * scale.y);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Pads get the first look at each event. True ends its handling here, whether or not an input
    // event was added.
    if (pads_ && pads_->translate(e, out)) continue;
    input::event ev;
    switch (e.type) {
      case SDL_QUIT:
        ev.type = K::quit;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.type = K::focus_lost;
          break;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const ivec2 d = drawable_size();
          service<platform_info>()->screen_width = d.x;
          service<platform_info>()->screen_height = d.y;
        }
        // Inside the switch, continue goes on to the next SDL event and skips the push_back below,
        // while break leads to it. Window events other than a lost focus therefore produce no
        // input event.
        continue;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The system's auto-repeat is dropped, so a held key gives one key_down and, when let go,
        // one key_up.
        if (e.key.repeat) continue;
        ev.type = e.type == SDL_KEYDOWN ? K::key_down : K::key_up;
        ev.key = key_name(e.key.keysym.sym);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) continue;
        // SDL numbers the buttons left 1, middle 2, right 3; the game uses left 0, right 1, middle
        // 2. Other buttons map to -1 and are skipped.
        const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                      : e.button.button == SDL_BUTTON_RIGHT  ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                             : -1;
        if (b < 0) continue;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? K::button_down : K::button_up;
        ev.button = b;
        ev.position = at(e.button.x, e.button.y);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = K::pointer_move;
        ev.position = at(e.motion.x, e.motion.y);
        // A movement needs only the scale and the sign change, not the offset from the bottom
        // edge: yrel 5 at scale 2 gives -10.
        ev.delta = vec2(static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y);
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = K::wheel;
        // The precise values keep the fractions of a step that smooth wheels and touchpads report.
        ev.delta = vec2(e.wheel.preciseX, e.wheel.preciseY);
        // With flipped scrolling SDL reports the opposite signs; negating gives both settings the
        // same meaning.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.delta = -ev.delta;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        ev.type = e.type == SDL_FINGERDOWN ? K::finger_down : e.type == SDL_FINGERUP ? K::finger_up : K::finger_move;
        // Each touch device numbers its fingers; keep devices apart.
        ev.finger =
            static_cast<std::int64_t>(e.tfinger.fingerId) ^ (static_cast<std::int64_t>(e.tfinger.touchId) << 32);
        // SDL gives finger positions as 0 to 1 of the window from the top left, so they are
        // multiplied by pixels directly: y 0.25 on a height of 1200 becomes 900 from the bottom.
        ev.position =
            vec2(e.tfinger.x * static_cast<float>(pixels.x), (1.0f - e.tfinger.y) * static_cast<float>(pixels.y));
        break;
      default:
        continue;
    }
    out.push_back(std::move(ev));
  }
}

// ---- display

std::unique_ptr<display> display::open(engine& e, input::input_system& in, const display_options& o,
                                       std::string& error) {
  std::unique_ptr<display> d(new display());
  d->window_ = window::open(o.window, error);
  if (!d->window_) return nullptr;
  window* w = d->window_.get();
  render::gl_surface surface;
  // The callbacks hold a bare pointer to the window; the destructor drops the renderer first, so
  // they do not outlive it.
  surface.drawable_size = [w] { return w->drawable_size(); };
  surface.present = [w] { w->present(); };
  render::gl_options go;
  go.shader_folder = o.shader_folder;
  go.log_stats = o.stats;
  d->renderer_ = render::make_gl_renderer(e, surface, go, error);
  if (!d->renderer_) {
    error = "the renderer could not start on " + w->gl_description() + ": " + error;
    return nullptr;
  }
  d->stats_ = o.stats;
  // Set only once the renderer stands. If open fails earlier, the destructor finds input_ null and
  // leaves the input system's event source alone.
  d->input_ = &in;
  const ivec2 px = w->drawable_size();
  service<platform_info>()->screen_width = px.x;
  service<platform_info>()->screen_height = px.y;
  input::input_system* input = &in;
  in.set_event_source([w, input](std::vector<input::event>& out) {
    // The cursor mode is applied before the queue is read, so a change of lock or visibility asked
    // for since the last call takes effect first.
    w->apply_cursor(input->cursor());
    w->pump(out);
  });
  log::info("window: {}x{} pixels, {} video, GL {}", px.x, px.y, w->video_driver(), w->gl_description());
  return d;
}

display::~display() {
  // The event source captured the bare window pointer, so it is taken out before the window goes;
  // otherwise the next input poll would use a destroyed window.
  if (input_) input_->set_event_source({});
  // The renderer's GL objects go before the context that holds them.
  renderer_.reset();
  window_.reset();
}

bool display::quit_requested() const { return input_ && input_->quit_requested(); }

int display::run(engine& e, std::uint64_t max_frames, const frame_clock& clock) {
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  double title_timer = 0.0;
  // A max_frames of 0 means no limit; the loop then ends only through the clock or a quit request.
  for (std::uint64_t n = 0; max_frames == 0 || n < max_frames; ++n) {
    const Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / ticks;
    last = now;
    float frame_dt = static_cast<float>(dt);
    if (clock) {
      // The clock sees the measured time and may put its own step into frame_dt; returning false
      // ends the run before the frame. The title's figures then follow the clock's step: a fixed
      // 1/60 reads as 60 fps whatever the real speed.
      if (!clock(dt, frame_dt)) break;
      dt = frame_dt;
    }
    e.frame(frame_dt);
    if (quit_requested()) break;
    if (stats_) {
      title_timer += dt;
      // The title is renewed about twice a second, from the latest frame alone and not an average:
      // a dt of 0.02 shows 50 fps.
      if (title_timer >= 0.5) {
        title_timer = 0.0;
        const auto& s = renderer_->stats();
        window_->set_title(fmt::format("Kestrelmoor - {:.0f} fps, {} draw calls, {} triangles", dt > 0 ? 1.0 / dt : 0.0,
                                       s.draw_calls, s.triangles));
      }
    }
  }
  return 0;
}

}  // namespace km
