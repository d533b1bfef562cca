// The overlay's frame: input into ImGui and the capture (input step), the drawers, the stats
// panel and the inspector (render step, after the UI canvases), and the gui's widgets.
//
// Index: [context] the ImGui context, its fonts and style, [input] what ImGui is told each
// frame, [frame] begin and finish, [stats] the --stats panel, [gui] the drawers' widgets.
#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include <fmt/format.h>

#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/overlay/overlay_impl.h"
#include "platform/render/renderer.h"

namespace km::overlay {

namespace {

// Every entry point works on its own context and leaves the previous one current, so two
// overlays (tests) never draw into each other.
class context_scope {
 public:
  explicit context_scope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~context_scope() { ImGui::SetCurrentContext(previous_); }
  context_scope(const context_scope&) = delete;
  context_scope& operator=(const context_scope&) = delete;

 private:
  ImGuiContext* previous_;
};

ImU32 to_imgui(const color& c) {
  auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

ImVec4 rgba(std::uint32_t hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// [input] Keys ImGui's text boxes and windows use, by the input layer's names.
struct named_key {
  ImGuiKey key;
  const char* name;
};
constexpr named_key imgui_keys[] = {
    {ImGuiKey_Tab, "tab"},
    {ImGuiKey_LeftArrow, "left"},
    {ImGuiKey_RightArrow, "right"},
    {ImGuiKey_UpArrow, "up"},
    {ImGuiKey_DownArrow, "down"},
    {ImGuiKey_PageUp, "page up"},
    {ImGuiKey_PageDown, "page down"},
    {ImGuiKey_Home, "home"},
    {ImGuiKey_End, "end"},
    {ImGuiKey_Insert, "insert"},
    {ImGuiKey_Delete, "delete"},
    {ImGuiKey_Backspace, "backspace"},
    {ImGuiKey_Space, "space"},
    {ImGuiKey_Enter, "return"},
    {ImGuiKey_Escape, "escape"},
    {ImGuiKey_KeyPadEnter, "keypad enter"},
    {ImGuiKey_A, "a"},
    {ImGuiKey_C, "c"},
    {ImGuiKey_V, "v"},
    {ImGuiKey_X, "x"},
    {ImGuiKey_Y, "y"},
    {ImGuiKey_Z, "z"},
};

// Characters typed, from the names of the keys that went down: the input layer has keys, not
// text. Shifted symbols follow the US layout.
struct typed_key {
  const char* name;
  char plain;
  char shifted;
};
constexpr typed_key symbol_keys[] = {
    {"space", ' ', ' '},    {"-", '-', '_'},        {"=", '=', '+'},        {".", '.', '>'},
    {",", ',', '<'},        {"/", '/', '?'},        {";", ';', ':'},        {"'", '\'', '"'},
    {"[", '[', '{'},        {"]", ']', '}'},        {"\\", '\\', '|'},      {"`", '`', '~'},
    {"0", '0', ')'},        {"1", '1', '!'},        {"2", '2', '@'},        {"3", '3', '#'},
    {"4", '4', '$'},        {"5", '5', '%'},        {"6", '6', '^'},        {"7", '7', '&'},
    {"8", '8', '*'},        {"9", '9', '('},        {"keypad 0", '0', '0'}, {"keypad 1", '1', '1'},
    {"keypad 2", '2', '2'}, {"keypad 3", '3', '3'}, {"keypad 4", '4', '4'}, {"keypad 5", '5', '5'},
    {"keypad 6", '6', '6'}, {"keypad 7", '7', '7'}, {"keypad 8", '8', '8'}, {"keypad 9", '9', '9'},
    {"keypad .", '.', '.'}, {"keypad -", '-', '-'}, {"keypad +", '+', '+'}, {"keypad *", '*', '*'},
    {"keypad /", '/', '/'},
};

bool looks_like_a_font(const std::vector<char>& bytes) {
  if (bytes.size() < 12) return false;
  const auto tag = std::string_view(bytes.data(), 4);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

// The atlas is ImGui's own pixels, rows from the top; uploaded as they are, ImGui's texture
// coordinates (v = 0 at the top row) land on the right texels.
class font_atlas_texture final : public texture {
 public:
  font_atlas_texture(int w, int h, const unsigned char* rgba) {
    width_ = w;
    height_ = h;
    pixels_.assign(rgba, rgba + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    filter = texture_filter::point;  // no mipmaps; the GL pass samples it bilinearly
    wrap = texture_wrap::clamp;
  }
};

// The game's font at two sizes (or ImGui's own when it cannot be read), baked once per
// process and font and shared by every overlay's context: baking costs a tenth of a second,
// and tests open many sessions.
struct baked_fonts {
  std::unique_ptr<ImFontAtlas> atlas;
  ImFont* ui = nullptr;    // 16 px, the developer windows
  ImFont* draw = nullptr;  // 32 px, drawers' text, scaled
  std::shared_ptr<texture> pixels;
};

const baked_fonts& fonts_for(std::string_view content_path) {
  // Never destroyed: a texture's destructor at exit would reach render state already gone.
  static auto* cache = new std::map<std::string, baked_fonts, std::less<>>();
  std::string why, key;
  std::vector<char> bytes;
  if (content::content_system* cs = km::service<content::content_system>()) {
    std::string error;
    if (auto file = cs->resolve(content_path, error)) {
      key = file->string();
      if (auto it = cache->find(key); it != cache->end()) return it->second;
      std::ifstream font_file(*file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(font_file), std::istreambuf_iterator<char>());
      if (!looks_like_a_font(bytes)) {
        why = cs->display_path(content_path) + " is not a TrueType or OpenType font";
        bytes.clear();
      }
    } else {
      why = error;
    }
  } else {
    why = "no content folder is open";
  }
  if (bytes.empty()) key.clear();  // ImGui's own font, whatever was asked for
  if (auto it = cache->find(key); it != cache->end()) return it->second;

  baked_fonts& f = (*cache)[key];
  f.atlas = std::make_unique<ImFontAtlas>();
  ImFontAtlas& atlas = *f.atlas;
  if (!bytes.empty()) {
    void* owned = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(owned));
    ImFontConfig ui;
    ui.OversampleH = 2;
    f.ui = atlas.AddFontFromMemoryTTF(owned, static_cast<int>(bytes.size()), 16.0f, &ui);
    ImFontConfig big;
    big.FontDataOwnedByAtlas = false;  // the same bytes; the first entry frees them
    big.OversampleH = 2;
    f.draw = atlas.AddFontFromMemoryTTF(owned, static_cast<int>(bytes.size()), 32.0f, &big);
  }
  if (!f.ui || !atlas.Build()) {
    if (why.empty()) why = "the font's glyphs could not be baked";
    if (f.ui) atlas.Clear();
    log::info("the overlay uses ImGui's own font: {}", why);
    f.ui = f.draw = atlas.AddFontDefault();
    atlas.Build();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  f.pixels = std::make_shared<font_atlas_texture>(w, h, pixels);
  atlas.SetTexID(f.pixels.get());
  atlas.ClearTexData();
  return f;
}

}  // namespace

namespace detail {
std::vector<overlay_behaviour*>& drawers() {
  static std::vector<overlay_behaviour*> list;
  return list;
}
}  // namespace detail

// Design space.
vec2 design_space::scale() const {
  return {design.x > 0.0f ? screen.x / design.x : 1.0f, design.y > 0.0f ? screen.y / design.y : 1.0f};
}
float design_space::text_scale() const {
  const vec2 s = scale();
  return std::min(s.x, s.y);
}
rect design_space::to_screen(const rect& r) const {
  const vec2 s = scale();
  return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
}
vec2 design_space::to_screen(const vec2& p) const { return p * scale(); }

// [context]
overlay_system::overlay_system(engine& e, input::input_system& in, const overlay_options& options)
    : engine_(e), input_(in), options_(options), impl_(std::make_unique<impl>()) {
  slot_ = e.provide_or_report("overlay", *this);
  IMGUI_CHECKVERSION();
  const baked_fonts& fonts = fonts_for(options_.font);
  impl_->ui_font = fonts.ui;
  impl_->draw_font = fonts.draw;
  impl_->font_texture = fonts.pixels;
  ImGuiContext* before = ImGui::GetCurrentContext();
  impl_->context = ImGui::CreateContext(fonts.atlas.get());
  ImGui::SetCurrentContext(before);
  context_scope scope(impl_->context);

  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the game
  io.LogFilename = nullptr;
  io.BackendPlatformName = "kestrelmoor input";
  io.BackendRendererName = "kestrelmoor gl";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.ConfigWindowsMoveFromTitleBarOnly = true;
  for (std::size_t i = 0; i < std::size(imgui_keys); ++i) io.KeyMap[imgui_keys[i].key] = static_cast<int>(i);

  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 4.0f;
  style.FrameRounding = 3.0f;
  style.WindowBorderSize = 1.0f;
  style.ScrollbarRounding = 3.0f;
  // The theme's palette: dark slate surfaces, orange accent.
  ImVec4* c = style.Colors;
  c[ImGuiCol_WindowBg] = rgba(0x121A22, 0.94f);
  c[ImGuiCol_ChildBg] = rgba(0x121A22, 0.0f);
  c[ImGuiCol_PopupBg] = rgba(0x1E2A36, 0.98f);
  c[ImGuiCol_Border] = rgba(0x3C5060);
  c[ImGuiCol_FrameBg] = rgba(0x1E2A36);
  c[ImGuiCol_FrameBgHovered] = rgba(0x2A3A4A);
  c[ImGuiCol_FrameBgActive] = rgba(0x3C5060);
  c[ImGuiCol_TitleBg] = rgba(0x1E2A36);
  c[ImGuiCol_TitleBgActive] = rgba(0xB85F10);
  c[ImGuiCol_CheckMark] = rgba(0xF28C28);
  c[ImGuiCol_SliderGrab] = rgba(0xF28C28);
  c[ImGuiCol_SliderGrabActive] = rgba(0xB85F10);
  c[ImGuiCol_Button] = rgba(0x2A3A4A);
  c[ImGuiCol_ButtonHovered] = rgba(0x3C5060);
  c[ImGuiCol_ButtonActive] = rgba(0xB85F10);
  c[ImGuiCol_Header] = rgba(0x2A3A4A);
  c[ImGuiCol_HeaderHovered] = rgba(0x3C5060);
  c[ImGuiCol_HeaderActive] = rgba(0xB85F10);
  c[ImGuiCol_Text] = rgba(0xF2F5F7);
  c[ImGuiCol_TextDisabled] = rgba(0x9FB0BF);

  std::weak_ptr<bool> alive = alive_;
  // Made after the input system and before the UI: this step runs after the sample and before
  // the UI reads pointers.
  e.add_hook(frame_hook::input, [this, alive] {
    if (alive.lock()) begin_frame();
  });
  // Without a renderer pass (tests that build no renderer) the frame still ends here.
  e.add_hook(frame_hook::render, [this, alive] {
    if (alive.lock()) finish_frame();
  });
}

overlay_system::~overlay_system() {
  alive_.reset();
  if (impl_->context) ImGui::DestroyContext(impl_->context);
}

void overlay_system::attach(render::render_system& r) {
  if (r.draws()) {
    detail::install_gl_pass(*this, r, alive_);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  r.add_overlay_pass(render::render_system::overlay_pass_order, [this, alive](render::render_system&) {
    if (alive.lock()) finish_frame();
  });
}

std::uint64_t overlay_system::add_drawer(int order, drawer_fn fn) {
  const std::uint64_t id = impl_->next_function_id++;
  auto& list = impl_->function_drawers;
  list.push_back({id, order, std::move(fn)});
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return id;
}

void overlay_system::remove_drawer(std::uint64_t id) {
  std::erase_if(impl_->function_drawers, [id](const auto& d) { return d.id == id; });
}

bool overlay_system::inspector_open() const { return impl_->inspector_open; }
void overlay_system::set_inspector_open(bool open) { impl_->inspector_open = open; }

const std::shared_ptr<const texture>& overlay_system::picture_at(std::string_view content_path) {
  auto it = impl_->pictures.find(std::string(content_path));
  if (it == impl_->pictures.end())
    it = impl_->pictures.emplace(std::string(content_path), texture::load(content_path)).first;
  return it->second;
}

// [input]
void overlay_system::feed_input() {
  ImGuiIO& io = ImGui::GetIO();
  const float width = static_cast<float>(std::max(1, service<platform_info>()->screen_width));
  const float height = static_cast<float>(std::max(1, service<platform_info>()->screen_height));
  io.DisplaySize = ImVec2(width, height);
  // ImGui refuses a frame of no time; a paused or first frame still needs one.
  io.DeltaTime = std::max(engine_.time().unscaled_delta_time, 1e-4f);

  // A locked cursor is mouse look: the pointer is the game's, not the overlay's.
  if (input_.cursor().lock == input::cursor_lock::locked) {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    for (bool& down : io.MouseDown) down = false;
    io.MouseWheel = 0.0f;
  } else {
    const vec2 p = input_.mouse_position();
    io.MousePos = ImVec2(p.x, height - p.y);  // ImGui counts from the top
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = input_.get_mouse_button(b);
    io.MouseWheel = input_.mouse_scroll_delta().y;
  }

  for (std::size_t i = 0; i < std::size(imgui_keys); ++i) io.KeysDown[i] = input_.get_key(imgui_keys[i].name);
  io.KeyCtrl = input_.get_key("left ctrl") || input_.get_key("right ctrl");
  io.KeyShift = input_.get_key("left shift") || input_.get_key("right shift");
  io.KeyAlt = input_.get_key("left alt") || input_.get_key("right alt");
  io.KeySuper = input_.get_key("left gui") || input_.get_key("right gui");
  // Typed characters only matter while a text box is active (as of the last frame).
  if (io.WantTextInput && !io.KeyCtrl) {
    for (char letter = 'a'; letter <= 'z'; ++letter)
      if (input_.get_key_down(std::string_view(&letter, 1)))
        io.AddInputCharacter(static_cast<unsigned>(io.KeyShift ? letter - 'a' + 'A' : letter));
    for (const typed_key& k : symbol_keys)
      if (input_.get_key_down(k.name))
        io.AddInputCharacter(static_cast<unsigned char>(io.KeyShift ? k.shifted : k.plain));
  }
}

void overlay_system::measure_rate() {
  const std::int64_t now = now_ns();
  if (impl_->rate_since_ns == 0) {
    impl_->rate_since_ns = now;
    return;
  }
  ++impl_->rate_frames;
  const double seconds = static_cast<double>(now - impl_->rate_since_ns) * 1e-9;
  if (seconds >= 0.5) {
    rate_.fps = static_cast<double>(impl_->rate_frames) / seconds;
    rate_.frame_ms = 1000.0 * seconds / static_cast<double>(impl_->rate_frames);
    impl_->rate_frames = 0;
    impl_->rate_since_ns = now;
  }
}

// [frame]
void overlay_system::begin_frame() {
  context_scope scope(impl_->context);
  if (frame_open_) {
    // A frame that never reached the render step (a test stepping hooks by hand): close it.
    ImGui::EndFrame();
    frame_open_ = false;
  }
  measure_rate();
  if (options_.inspector_key && input_.get_key_down("f1")) impl_->inspector_open = !impl_->inspector_open;

  feed_input();
  ImGui::NewFrame();
  frame_open_ = true;
  ++frames_;

  const ImGuiIO& io = ImGui::GetIO();
  const bool any_held = input_.get_mouse_button(0) || input_.get_mouse_button(1) || input_.get_mouse_button(2);
  const bool went_down =
      input_.get_mouse_button_down(0) || input_.get_mouse_button_down(1) || input_.get_mouse_button_down(2);
  bool take_pointer = io.WantCaptureMouse;
  // A press belongs to the layer it began on through its release frame, even when the finger
  // has slid onto the other one by then: nobody should see half a tap.
  if (went_down && press_owner_ == press_owner::none)
    press_owner_ = take_pointer ? press_owner::overlay : press_owner::others;
  if (press_owner_ != press_owner::none) {
    take_pointer = press_owner_ == press_owner::overlay;
    if (!any_held) press_owner_ = press_owner::none;
  }
  pointer_captured_ = take_pointer;
  keys_captured_ = io.WantTextInput;
  if (pointer_captured_) input_.capture_pointer();
  if (keys_captured_) input_.capture_keys();
}

void overlay_system::finish_frame() {
  if (!frame_open_) return;
  context_scope scope(impl_->context);
  impl_->frame_textures.clear();
  drawing_ = true;
  const design_space screen_space{default_design_size,
                                  vec2(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y)};

  // Drawers may enable or disable others while they draw: walk a copy, check each is still on.
  std::vector<ref<overlay_behaviour>> components;
  components.reserve(detail::drawers().size());
  for (overlay_behaviour* d : detail::drawers()) components.emplace_back(d);
  for (const ref<overlay_behaviour>& r : components) {
    overlay_behaviour* d = r.get();
    if (!d || !d->is_active_and_enabled()) continue;
    gui g(*this, d->drawer_id(), screen_space);
    d->on_overlay(g);
  }
  const auto functions = impl_->function_drawers;
  for (const auto& f : functions) {
    gui g(*this, f.id, screen_space);
    f.fn(g);
  }

  if (options_.stats_panel) draw_stats();
  if (impl_->inspector_open) {
    ImGui::PushFont(impl_->ui_font);
    impl_->inspect.draw(engine_);
    ImGui::PopFont();
  }
  drawing_ = false;
  ImGui::Render();
  frame_open_ = false;
}

// [stats]
void overlay_system::draw_stats() {
  const render::render_system* r = km::service<render::render_system>();
  const render::frame_stats s = r ? r->stats() : render::frame_stats{};
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::PushFont(impl_->ui_font);
  // Half way down the left edge: the corners and the right side hold the game's controls (the
  // pause and zoom buttons, the counters), which the panel must never hide on a small screen.
  ImGui::SetNextWindowPos(ImVec2(12.0f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.0f, 0.5f));
  ImGui::SetNextWindowBgAlpha(0.82f);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##kestrelmoor stats", nullptr, flags)) {
    ImGui::TextColored(rgba(0xF28C28), "Frame stats");
    ImGui::Separator();
    const std::string rows[][2] = {
        {"fps", rate_.fps > 0.0 ? fmt::format("{:.1f}", rate_.fps) : std::string("-")},
        {"frame time", rate_.fps > 0.0 ? fmt::format("{:.2f} ms", rate_.frame_ms) : std::string("-")},
        {"game step", fmt::format("{:.2f} ms", 1000.0 * static_cast<double>(engine_.time().unscaled_delta_time))},
        {"render step", fmt::format("{:.2f} ms", s.cpu_ms)},
        {"draw calls", fmt::format("{}", s.draw_calls)},
        {"batches", fmt::format("{}", s.batches)},
        {"triangles", fmt::format("{}", s.triangles)},
        {"objects drawn", fmt::format("{}", s.instances)},
        {"cameras", fmt::format("{}", s.cameras)},
        {"render scale", fmt::format("{:.2f}{}", s.render_scale, s.automatic_scale ? " auto" : "")},
    };
    if (ImGui::BeginTable("##stats rows", 2, ImGuiTableFlags_SizingFixedFit)) {
      ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthFixed, 110.0f);
      ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed, 90.0f);
      for (const auto& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextColored(rgba(0x9FB0BF), "%s", row[0].c_str());
        ImGui::TableSetColumnIndex(1);
        const float width = ImGui::CalcTextSize(row[1].c_str()).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetColumnWidth() - width));
        ImGui::TextUnformatted(row[1].c_str());
      }
      ImGui::EndTable();
    }
    if (!r || !r->draws()) ImGui::TextColored(rgba(0x9FB0BF), "headless: nothing is drawn");
  }
  ImGui::End();
  ImGui::PopFont();
}

// [gui]
void gui::set_design_size(vec2 size) {
  if (!(size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y))) {
    log::error("overlay: a design size of {} x {} was asked for; sides must be positive, so it stays {} x {}", size.x,
               size.y, space_.design.x, space_.design.y);
    return;
  }
  space_.design = size;
}

bool gui::usable(const rect& s, std::string_view what) {
  auto& o = owner_.details();
  if (!owner_.drawing()) {
    if (!o.reported_outside)
      log::error("overlay: a {} was drawn outside on_overlay; only drawers may draw (reported once)", what);
    o.reported_outside = true;
    return false;
  }
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.width) || !std::isfinite(s.height)) {
    if (o.reported.insert(drawer_).second)
      log::error("overlay: drawer {} gave a {} a rectangle that is not a number; it is not drawn (reported once)",
                 drawer_, what);
    return false;
  }
  // Nothing to see or hit; not an error (a bar that shrank to nothing).
  return s.width >= 1.0f && s.height >= 1.0f;
}

bool gui::any_button(const rect& r, std::string_view label, const texture* picture, const button_style& style,
                     press_kind kind) {
  const rect s = space_.to_screen(r);
  const int ordinal = ordinal_++;
  if (!usable(s, "button")) return false;

  // A window of exactly the button's size is what makes ImGui hover-test (and capture) it;
  // its looks go on the background list so drawers' widgets stack in the order they are made.
  char name[48];
  const auto written = fmt::format_to_n(name, sizeof name - 1, "##kmo.{}.{}", drawer_, ordinal);
  *written.out = '\0';
  ImGui::SetNextWindowPos(ImVec2(s.x, s.y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(s.width, s.height), ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse;
  bool clicked = false, hovered = false, held = false;
  if (ImGui::Begin(name, nullptr, flags)) {
    clicked = ImGui::InvisibleButton("##hit", ImVec2(s.width, s.height), ImGuiButtonFlags_MouseButtonLeft);
    hovered = ImGui::IsItemHovered();
    held = ImGui::IsItemActive();
  }
  ImGui::End();
  ImGui::PopStyleVar(3);

  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const float k = space_.text_scale();
  const ImVec2 p0(s.x, s.y), p1(s.x + s.width, s.y + s.height);
  const color fill = held ? style.held : hovered ? style.hovered : style.normal;
  dl->AddRectFilled(p0, p1, to_imgui(fill), style.rounding * k);
  dl->AddRect(p0, p1, to_imgui(style.edge), style.rounding * k, 0, std::max(1.0f, 1.5f * k));
  if (picture) {
    const float pad = 6.0f * k;
    const ImVec2 q0(p0.x + pad, p0.y + pad), q1(p1.x - pad, p1.y - pad);
    if (q1.x > q0.x && q1.y > q0.y) {
      // Content pictures keep rows from the bottom: flip v so they stand upright.
      dl->AddImage(const_cast<texture*>(picture), q0, q1, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f),
                   to_imgui(held ? color{0.85f, 0.85f, 0.85f, 1.0f} : color::white));
    }
  } else if (!label.empty()) {
    text_style ts;
    ts.size = style.text_size;
    ts.colour = style.text;
    ts.horizontal = ts.vertical = align::center;
    label_at(s, label, ts);
  }
  return kind == press_kind::click ? clicked : held;
}

bool gui::button(const rect& r, std::string_view label, const button_style& style) {
  return any_button(r, label, nullptr, style, press_kind::click);
}

bool gui::button(const rect& r, const std::shared_ptr<const texture>& picture, const button_style& style) {
  if (picture) owner_.details().keep(picture);
  return any_button(r, {}, picture.get(), style, press_kind::click);
}

bool gui::repeat_button(const rect& r, std::string_view label, const button_style& style) {
  return any_button(r, label, nullptr, style, press_kind::repeat);
}

void gui::label(const rect& r, std::string_view text, const text_style& style) {
  const rect s = space_.to_screen(r);
  if (!usable(s, "label")) return;
  label_at(s, text, style);
}

void gui::label_at(const rect& s, std::string_view text, const text_style& style) {
  if (text.empty() || !(style.size > 0.0f)) return;
  ImFont* font = owner_.details().draw_font;
  const float size = style.size * space_.text_scale();
  const float scale = size / font->FontSize;
  const char* const begin = text.data();
  const char* const end = text.data() + text.size();

  // Lines as ImGui would wrap them, so each can be aligned on its own.
  std::vector<std::pair<const char*, const char*>> lines;
  const float wrap = style.wrap ? s.width : 0.0f;
  for (const char* p = begin; p < end;) {
    const char* newline = std::find(p, end, '\n');
    const char* line_end = newline;
    if (wrap > 0.0f) {
      const char* w = font->CalcWordWrapPositionA(scale, p, newline, wrap);
      if (w > p && w < newline) line_end = w;
    }
    lines.emplace_back(p, line_end);
    p = line_end;
    if (p < end && *p == '\n') {
      ++p;
    } else {
      while (p < newline && (*p == ' ' || *p == '\t')) ++p;  // a wrapped line starts at its word
    }
  }
  const float block = size * static_cast<float>(lines.size());
  float y = s.y;
  if (style.vertical == align::center) y = s.y + (s.height - block) * 0.5f;
  if (style.vertical == align::end) y = s.y + s.height - block;
  const ImVec4 clip(s.x, s.y, s.x + s.width, s.y + s.height);
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const ImU32 colour = to_imgui(style.colour);
  for (const auto& [b, e] : lines) {
    const char* trimmed = e;
    while (trimmed > b && (trimmed[-1] == ' ' || trimmed[-1] == '\r')) --trimmed;
    const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, trimmed).x;
    float x = s.x;
    if (style.horizontal == align::center) x = s.x + (s.width - w) * 0.5f;
    if (style.horizontal == align::end) x = s.x + s.width - w;
    dl->AddText(font, size, ImVec2(std::round(x), std::round(y)), colour, b, trimmed, 0.0f, &clip);
    y += size;
  }
}

void gui::picture(const rect& r, std::string_view content_path, color tint, fit how) {
  if (!owner_.drawing()) {
    usable(r, "picture");
    return;
  }
  picture(r, owner_.picture_at(content_path), tint, how);
}

void gui::picture(const rect& r, const std::shared_ptr<const texture>& t, color tint, fit how) {
  rect s = space_.to_screen(r);
  if (!usable(s, "picture") || !t) return;
  if (how == fit::keep_aspect && t->width() > 0 && t->height() > 0) {
    const float aspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    const float w = std::min(s.width, s.height * aspect), h = w / aspect;
    s = {s.x + (s.width - w) * 0.5f, s.y + (s.height - h) * 0.5f, w, h};
  }
  ImTextureID id = owner_.details().keep(t);
  // Content pictures keep rows from the bottom: flip v so they stand upright.
  ImGui::GetBackgroundDrawList()->AddImage(id, ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height),
                                           ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), to_imgui(tint));
}

void gui::box(const rect& r, color fill, float rounding) {
  const rect s = space_.to_screen(r);
  if (!usable(s, "box")) return;
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(s.x, s.y), ImVec2(s.x + s.width, s.y + s.height), to_imgui(fill),
                                                rounding * space_.text_scale());
}

}  // namespace km::overlay
