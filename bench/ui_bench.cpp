// Cost of the UI per frame on a 300-widget menu page, headless: the layout pass alone, layout
// plus draw-list building, and whole frames (layout, a hovering pointer through the event
// system, the buttons' colour steps and the draw list). Microseconds per frame.
//
// Run: cmake --build --preset release --target ui_bench && ./build/release/bench/ui_bench
#include <benchmark/benchmark.h>

#include <cstdio>

#include <fmt/format.h>

#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/ui/ui.h"

namespace {

using namespace km;
using namespace km::ui;

// Both anchors are set to the same point, so the size delta is the element's whole size and `at`
// is its offset from that point of the parent, whatever the parent's own size.
game_object& element(engine& e, std::string_view name, game_object& parent, vec2 size, vec2 at = vec2(0.0f),
                     vec2 anchor = vec2(0.5f)) {
  game_object& o = e.create_object(name);
  o.tf().set_parent(&parent.tf(), false);
  rect_transform* rt = o.add_component<rect_transform>();
  rt->set_anchors(anchor, anchor);
  rt->set_size_delta(size);
  rt->set_anchored_position(at);
  return o;
}

text_label& label(game_object& o, std::string words, int size) {
  text_label* l = o.add_component<text_label>();
  l->set_text(std::move(words));
  l->font_size = size;
  l->alignment = text::text_anchor::middle_left;
  return *l;
}

// A shop page: a header, a grid of 48 icons, and a list of 62 rows (row picture and button,
// icon, name, price): 300 widgets.
struct menu_page {
  // Declaration order matters: members are destroyed in reverse, so the UI system goes first, then
  // the content system it has a raw pointer to, and last the engine both were built on.
  engine e;
  std::unique_ptr<content::content_system> content;
  std::unique_ptr<ui_system> ui;
  // Counted by hand in the constructor: 3 for the header, 48 icons, 1 for the list and 62 × 4 for
  // the rows make 300. The containers "Menu", "Grid" and "Content" are left out. Keep it in step
  // when adding elements, as it is reported as a counter.
  int widgets = 0;

  menu_page() {
    register_types();
    service<platform_info>()->screen_width = 1920;
    service<platform_info>()->screen_height = 1080;
    // Without a content folder `content` stays null, the UI system is given a null pointer and the
    // page is still built.
    if (auto root = content::content_system::find_root(nullptr))
      content = std::make_unique<content::content_system>(e, *root);
    ui = std::make_unique<ui_system>(e, content.get());
    game_object& c = e.create_object("Menu");
    c.add_component<rect_transform>();
    c.add_component<canvas>();
    c.add_component<canvas_scaler>();
    game_object& header = element(e, "Header", c, {1200, 80}, {0, -50}, {0.5f, 1});
    header.add_component<image>();
    label(element(e, "Title", header, {600, 60}, {-250, 0}), "Shop", 36);
    label(element(e, "Coins", header, {300, 60}, {400, 0}), "Coins 12345", 28);
    widgets += 3;
    game_object& grid = element(e, "Grid", c, {420, 560}, {-380, -40});
    grid_layout* g = grid.add_component<grid_layout>();
    g->cell_size = {64, 64};
    g->spacing = {6, 6};
    // Six columns fit the 420 width (6 × 64 + 5 × 6 = 414), so 48 icons need eight rows, 554 of
    // the 560 height.
    for (int i = 0; i < 48; ++i) element(e, fmt::format("Icon{}", i), grid, {64, 64}).add_component<image>();
    widgets += 48;
    game_object& view = element(e, "List", c, {640, 560}, {280, -40});
    view.add_component<image>();
    view.add_component<rect_mask>();
    game_object& content_obj = element(e, "Content", view, {640, 0}, {0, 0}, {0.5f, 1});
    // With pivot and anchor both at the top edge, the column keeps its top in place as its height
    // grows from 0.
    content_obj.get_component<rect_transform>()->set_pivot({0.5f, 1});
    vertical_layout* column = content_obj.add_component<vertical_layout>();
    column->fit_content = true;
    column->stretch_children = true;
    column->spacing = 6;
    scroll_list* list = view.add_component<scroll_list>();
    list->content = content_obj.get_component<rect_transform>();
    widgets += 1;
    // 62 rows of 72 with 61 gaps of 6 come to 4830 units in a 560 high view, so most rows lie
    // outside the mask.
    for (int i = 0; i < 62; ++i) {
      game_object& row = element(e, fmt::format("Row{}", i), content_obj, {640, 72});
      row.add_component<image>();
      row.add_component<button>();
      element(e, "Icon", row, {48, 48}, {40, 0}, {0, 0.5f}).add_component<image>();
      label(element(e, "Name", row, {300, 50}, {-40, 0}), fmt::format("Item number {}", i), 24);
      label(element(e, "Price", row, {120, 50}, {240, 0}), fmt::format("{} coins", 100 + i * 5), 22);
      widgets += 4;
    }
    e.frame(1.0f / 60.0f);  // glyphs rasterised, layouts cached
  }
};

// Built on the first call and shared by all the benchmarks, which the library may call several
// times each while it settles on an iteration count. It is never deleted, so state left by one
// benchmark carries into the next.
menu_page& page() {
  static menu_page* p = [] {
    km::log::set_echo(false);
    return new menu_page();
  }();
  return *p;
}

void BM_ui_layout_300(benchmark::State& state) {
  menu_page& p = page();
  for (auto _ : state) p.ui->layout();
  state.counters["widgets"] = p.widgets;
}
BENCHMARK(BM_ui_layout_300)->Unit(benchmark::kMicrosecond);

void BM_ui_layout_and_draw_list_300(benchmark::State& state) {
  menu_page& p = page();
  std::size_t quads = 0;
  // Only the last pass's count survives the loop.
  for (auto _ : state) quads = p.ui->build_draw_list().quads.size();
  state.counters["quads"] = static_cast<double>(quads);
  state.counters["batches"] = static_cast<double>(p.ui->last_draw_list().batches.size());
}
BENCHMARK(BM_ui_layout_and_draw_list_300)->Unit(benchmark::kMicrosecond);

void BM_ui_frame_300(benchmark::State& state) {
  menu_page& p = page();
  float x = 0.0f;
  for (auto _ : state) {
    // The pointer moves 7 units a frame up to 1904, the first value past 1900, then restarts at 0:
    // a sweep of 273 frames.
    x = x > 1900.0f ? 0.0f : x + 7.0f;
    // Injected before the frame runs, so that this frame handles the move; 540 is half the screen
    // height set in `menu_page`.
    p.ui->inject({mouse_pointer, vec2(x, 540.0f), pointer_phase::hovering});
    p.e.frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_ui_frame_300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
