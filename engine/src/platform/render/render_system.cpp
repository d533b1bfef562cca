#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace km::render {

render_system::render_system(engine& e) : engine_(e) {
  slot_ = e.provide_or_report("render", *this);
  // The engine keeps its hooks for its whole life; the flag keeps a renderer that went first
  // from being called.
  std::weak_ptr<bool> alive = alive_;
  e.add_hook(frame_hook::render, [this, alive] {
    if (alive.lock()) render_frame();
  });
}

render_system::~render_system() { alive_.reset(); }

void render_system::add_overlay_pass(int order, std::function<void(render_system&)> pass) {
  passes_.emplace_back(order, std::move(pass));
  std::stable_sort(passes_.begin(), passes_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void render_system::run_overlay_passes() {
  for (auto& [order, pass] : passes_) pass(*this);
}

void render_system::run_overlay_passes(int first, int end) {
  for (auto& [order, pass] : passes_)
    if (order >= first && order < end) pass(*this);
}

namespace {

// Draws nothing: cameras, renderers and lights keep their state and their conversions, so the
// game runs the same without a screen. Only the screen quads queued for a frame are dropped.
class null_renderer final : public render_system {
 public:
  explicit null_renderer(engine& e) : render_system(e) {}
  bool draws() const override { return false; }
  void render_frame() override {
    run_overlay_passes();
    quads_.clear();
    ++stats_.frame;
  }
  bool write_screenshot(const std::filesystem::path& file, std::string& error) override {
    error = "a headless run draws no pictures, so " + file.string() +
            " was not written (run with a window; SDL_VIDEODRIVER=offscreen needs no display)";
    return false;
  }
  std::vector<std::uint8_t> read_frame(int& width, int& height) override {
    width = height = 0;
    return {};
  }
};

}  // namespace

std::unique_ptr<render_system> make_null_renderer(engine& e) { return std::make_unique<null_renderer>(e); }

}  // namespace km::render
