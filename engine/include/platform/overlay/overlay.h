// The immediate-mode overlay, as game code sees it: components that draw buttons, labels and
// pictures every frame at rectangles of a design resolution, scaled to the screen; the
// developer inspector (F1) and the --stats panel on the same layer. Dear ImGui lays it out and
// hit-tests it; no ImGui header reaches game code.
//
// Rectangles are design pixels from the TOP-LEFT corner, y growing downward, as immediate-mode
// GUIs lay out (unlike screen points elsewhere in the engine, which start at the bottom left):
// a 100 x 100 button at (0, 150) sits 150 design pixels below the top edge. Each frame they are
// scaled by screen / design size on each axis (text by the smaller of the two factors).
//
// When it runs: the overlay reads the frame's input right after the input layer samples it and
// before the UI and the game do; a press that lands on an overlay button (or a developer
// window) is taken from them for as long as it is held, release included. Drawers run after
// the cameras and the UI canvases are drawn; headless they run the same, only nothing is drawn,
// so scripted taps press overlay buttons in tests too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_tie.h"
#include "platform/core/event_list.h"
#include "platform/math/math.h"
#include "platform/render/render.h"

namespace km {
class engine;
namespace input {
class input_system;
}
namespace render {
class render_system;
}
}  // namespace km

namespace km::overlay {

// The design resolution rectangles are given in unless a drawer says otherwise.
inline constexpr vec2 default_design_size{1280.0f, 720.0f};

// Design rectangles to screen pixels (both from the top left).
struct design_space {
  vec2 design = default_design_size;  // pixels of the design resolution, e.g. 1280 x 720
  vec2 screen = default_design_size;  // pixels of the screen now

  vec2 scale() const;        // screen / design on each axis; 1 where a design side is not positive
  float text_scale() const;  // the smaller axis factor, so scaled text still fits its rectangle
  rect to_screen(const rect& design_rect) const;
  vec2 to_screen(const vec2& design_point) const;
};

enum class align : std::uint8_t { start, center, end };  // left/top, middle, right/bottom

struct text_style {
  float size = 20.0f;  // design pixels, scaled with the rectangle
  color colour{0.949f, 0.961f, 0.969f, 1.0f};
  align horizontal = align::start;
  align vertical = align::start;
  bool wrap = true;  // break lines at the rectangle's width; text is clipped to it either way
};

struct button_style {
  float text_size = 20.0f;  // design pixels
  color text{0.949f, 0.961f, 0.969f, 1.0f};
  color normal{0.118f, 0.165f, 0.212f, 0.92f};
  color hovered{0.157f, 0.220f, 0.282f, 0.95f};
  color held{0.949f, 0.549f, 0.157f, 1.0f};
  color edge{0.235f, 0.314f, 0.376f, 1.0f};
  float rounding = 6.0f;  // design pixels
};

enum class fit : std::uint8_t { stretch, keep_aspect };

class overlay_system;

// What a drawer draws with; valid only during its call. Buttons are told apart by the order a
// drawer makes them in, so a drawer should make the same buttons in the same order while a
// press on one of them lasts. Labels, pictures and boxes let the pointer through; buttons take it.
class gui {
 public:
  // The design resolution of the rectangles that follow, for the rest of this drawer's call
  // (a store laid out for 1024 x 768 sets that). Sides must be positive.
  void set_design_size(vec2 size);
  const design_space& space() const { return space_; }

  // True on the frame a press that began on the button is released over it (a click).
  bool button(const rect& r, std::string_view label, const button_style& style = {});
  bool button(const rect& r, const std::shared_ptr<const texture>& picture, const button_style& style = {});
  // True on every frame the button is held down (a fire button).
  bool repeat_button(const rect& r, std::string_view label, const button_style& style = {});
  void label(const rect& r, std::string_view text, const text_style& style = {});
  // A picture by content path ("ui/icon_star.png"), loaded once; a missing file shows the
  // placeholder with one error line.
  void picture(const rect& r, std::string_view content_path, color tint = color::white, fit how = fit::stretch);
  void picture(const rect& r, const std::shared_ptr<const texture>& picture, color tint = color::white,
               fit how = fit::stretch);
  void box(const rect& r, color fill, float rounding = 0.0f);

 private:
  friend class overlay_system;
  gui(overlay_system& owner, std::uint64_t drawer, const design_space& space)
      : owner_(owner), drawer_(drawer), space_(space) {}
  enum class press_kind : std::uint8_t { click, repeat };
  bool any_button(const rect& r, std::string_view label, const texture* picture, const button_style& style,
                  press_kind kind);
  bool usable(const rect& screen, std::string_view what);
  void label_at(const rect& screen, std::string_view text, const text_style& style);

  overlay_system& owner_;
  std::uint64_t drawer_;
  design_space space_;
  int ordinal_ = 0;  // buttons made so far in this call: their names from frame to frame
};

// A component that draws on the overlay every frame while it is enabled on an active object,
// in the order drawers were enabled. A subclass that overrides on_enable or on_disable calls
// this class's version too.
class overlay_behaviour : public behaviour {
  KM_COMPONENT(overlay_behaviour, behaviour)
 public:
  virtual void on_overlay(gui& g) = 0;
  void on_enable() override;
  void on_disable() override;
  // Names this drawer's widgets from frame to frame (its handle slot, so re-enabling keeps it).
  std::uint64_t drawer_id() const { return handle_index(); }
};

// A button authored in content: a rectangle, a label or a picture, and the events a click runs.
class overlay_button : public overlay_behaviour {
  KM_COMPONENT(overlay_button, overlay_behaviour)
 public:
  rect area{16.0f, 16.0f, 180.0f, 56.0f};  // content: "rect", design pixels from the top left
  std::string label = "Button";            // content: "label"
  float font_size = 20.0f;                 // content: "font_size", design pixels
  vec2 design_size = default_design_size;  // content: "design_size"
  asset_ref<texture> picture;              // content: "picture", drawn instead of the label when set
  event_list on_click;                     // content: "on_click"
  int presses = 0;                         // run time: clicks so far

  void on_overlay(gui& g) override;
  // Runs the click's events, as a click does (message "press").
  void press();
};

struct overlay_options {
  bool stats_panel = false;                   // the --stats panel: fps, frame time, draw calls, triangles, batches
  bool inspector_key = true;                  // F1 toggles the developer inspector
  std::string font = "fonts/DejaVuSans.ttf";  // content path; ImGui's own font when it cannot be read
};

// Counters the stats panel shows, averaged over half a second of real time.
struct frame_rate {
  double fps = 0.0;       // frames per second of real time
  double frame_ms = 0.0;  // milliseconds of real time per frame
};

class overlay_system {
 public:
  // Installs the input hook (the frame's input into the overlay, then the capture) and a render
  // hook that finishes the frame where no renderer draws it. Construct it after the input
  // system and before the UI system, so its input step falls between theirs.
  overlay_system(engine& e, input::input_system& in, const overlay_options& options = {});
  ~overlay_system();
  overlay_system(const overlay_system&) = delete;
  overlay_system& operator=(const overlay_system&) = delete;

  // Draws the overlay after the UI canvases (overlay pass 200) on a renderer that draws; on the
  // null renderer the pass only finishes the frame.
  void attach(render::render_system& r);

  // Drawers that are not components (engine panels), run after the components, lowest order
  // first. The id removes it again.
  using drawer_fn = std::function<void(gui&)>;
  std::uint64_t add_drawer(int order, drawer_fn fn);
  void remove_drawer(std::uint64_t id);

  // Whether the overlay took the pointer or the keys this frame.
  bool pointer_captured() const { return pointer_captured_; }
  bool keys_captured() const { return keys_captured_; }

  bool inspector_open() const;
  void set_inspector_open(bool open);
  bool stats_panel() const { return options_.stats_panel; }
  void set_stats_panel(bool on) { options_.stats_panel = on; }
  const frame_rate& measured_rate() const { return rate_; }

  // The steps the hooks run (tests call them around engine frames they build themselves).
  void begin_frame();
  void finish_frame();
  bool frame_open() const { return frame_open_; }
  // Frames begun so far.
  std::uint64_t frames() const { return frames_; }

  // [implementation] The gui and the drawing passes use these.
  struct impl;
  impl& details() { return *impl_; }
  bool drawing() const { return drawing_; }
  const std::shared_ptr<const texture>& picture_at(std::string_view content_path);

 private:
  void feed_input();
  void measure_rate();
  void draw_stats();

  engine& engine_;
  input::input_system& input_;
  overlay_options options_;
  std::unique_ptr<impl> impl_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine_tie slot_;
  bool frame_open_ = false;
  bool drawing_ = false;
  bool pointer_captured_ = false;
  bool keys_captured_ = false;
  // Who the press being held began on; it keeps the pointer until its release.
  enum class press_owner : std::uint8_t { none, overlay, others };
  press_owner press_owner_ = press_owner::none;
  std::uint64_t frames_ = 0;
  frame_rate rate_;
};

// Registers the overlay's component types and their authored fields.
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

}  // namespace km::overlay
