// Layout groups: rows, columns and grids placing active children, a grid sized from a
// picture's pixels, and icons cloned from a template child.
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

// Adds one measuring helper to the shared fixture, so the tests below can state positions the way
// a layout reads, from the top left and downwards.
class UiLayout : public ui_fixture {
 protected:
  // Top-left corner of a child relative to the parent's top-left corner, y downwards.
  vec2 corner_in(game_object& child, game_object& parent) {
    const rect c = rt(child).screen_rect();
    const rect p = rt(parent).screen_rect();
    // Screen y grows upwards, so the vertical difference is taken parent minus child: a child
    // whose top edge lies 20 below the parent's gives +20. The canvases in these tests have no
    // canvas_scaler, so the pixels compare directly with layout units.
    return vec2(c.x_min() - p.x_min(), p.y_max() - c.y_max());
  }
};

TEST_F(UiLayout, a_grid_sized_from_a_picture_places_cloned_icons_row_by_row) {
  game_object& c = make_canvas("Inventory");
  game_object& items = make_element("InventoryItems", c, {400, 300});
  grid_layout& grid = with<grid_layout>(items);
  grid.padding = {10, 0, 10, 20};  // left, bottom, right, top
  grid.spacing = {5, 5};
  // The cell is as big as the icon picture.
  auto icon_picture = std::make_shared<sprite>(std::make_shared<picture>(64, 48), rect{0, 0, 64, 48}, vec4(0.0f));
  grid.cell_size = vec2(icon_picture->width(), icon_picture->height());
  game_object& templ = make_element("Icon", items, {10, 10});
  with<image>(templ).source = asset_ref<sprite>(icon_picture);
  for (int i = 0; i < 6; ++i) {
    game_object& copy = e.instantiate(templ, &items.tf());
    // Each copy gets its own name because the checks below look the icons up by path, and the
    // copies share a parent.
    copy.set_name(fmt::format("Icon{}", i));
  }
  templ.set_active(false);  // the template stays hidden; inactive children take no cell
  ui.layout();
  // (400 - 20 padding + 5) / (64 + 5) = 5 columns.
  EXPECT_EQ(grid.grid_size(6, rt(items).size()), ivec2(5, 2));
  // Columns step by 64 + 5 = 69 from the left padding of 10, so the fifth icon starts at 286. The
  // sixth wraps to the second row, at 20 + 48 + 5 = 73.
  const vec2 expected[] = {{10, 20}, {79, 20}, {148, 20}, {217, 20}, {286, 20}, {10, 73}};
  for (int i = 0; i < 6; ++i) {
    game_object& icon = at(fmt::format("Inventory/InventoryItems/Icon{}", i));
    EXPECT_TRUE(near2(corner_in(icon, items), expected[i])) << i;
    // The template is 10 by 10, so this size can only come from the grid's cell.
    EXPECT_TRUE(near2(rt(icon).size(), vec2(64, 48))) << i;
  }
}

TEST_F(UiLayout, grid_corner_axis_and_fixed_counts) {
  struct row {
    const char* name;
    grid_corner corner;
    grid_axis axis;
    grid_constraint constraint;
    int count;
    vec2 third;  // where the third child's corner goes
  };
  // Four 50 by 50 cells fill the 100 by 100 grid, and the third child opens the second line, so
  // its place shows both the corner and the axis. From the upper right by rows, Cell0 lands at
  // (50, 0), Cell1 at (0, 0) and Cell2 at (50, 50).
  const row rows[] = {
      {"upper left by rows, 2 columns",
       grid_corner::upper_left,
       grid_axis::horizontal,
       grid_constraint::fixed_column_count,
       2,
       {0, 50}},
      {"upper right by rows, 2 columns",
       grid_corner::upper_right,
       grid_axis::horizontal,
       grid_constraint::fixed_column_count,
       2,
       {50, 50}},
      {"lower left by rows, 2 columns",
       grid_corner::lower_left,
       grid_axis::horizontal,
       grid_constraint::fixed_column_count,
       2,
       {0, 0}},
      {"upper left by columns, 2 rows",
       grid_corner::upper_left,
       grid_axis::vertical,
       grid_constraint::fixed_row_count,
       2,
       {50, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    game_object& c = make_canvas("C");
    game_object& g = make_element("Grid", c, {100, 100});
    grid_layout& grid = with<grid_layout>(g);
    grid.cell_size = {50, 50};
    grid.start_corner = r.corner;
    grid.start_axis = r.axis;
    grid.constraint = r.constraint;
    grid.constraint_count = r.count;
    for (int i = 0; i < 4; ++i) make_element(fmt::format("Cell{}", i), g, {1, 1});
    ui.layout();
    EXPECT_TRUE(near2(corner_in(at("C/Grid/Cell2"), g), r.third));
    // Every row builds the same paths again, so the old tree must be gone before at() looks up
    // C/Grid/Cell2 for the next row.
    e.destroy(c);
    frame();
  }
}

TEST_F(UiLayout, rows_and_columns_space_align_stretch_and_fit) {
  game_object& c = make_canvas();
  game_object& bar = make_element("Bar", c, {500, 80});
  horizontal_layout& row = with<horizontal_layout>(bar);
  row.spacing = 10;
  row.padding = {20, 0, 20, 0};
  row.child_alignment = alignment::middle_right;
  game_object& a = make_element("A", bar, {100, 40});
  game_object& hidden = make_element("Hidden", bar, {100, 40});
  // Hidden sits between A and B. If it took a place, the content would be 270 wide and A would
  // start at 210 instead of 320.
  hidden.set_active(false);
  game_object& b = make_element("B", bar, {50, 60});
  ui.layout();
  // Right-aligned inside the padding: 100 + 10 + 50 = 160 ending 20 from the right edge.
  EXPECT_TRUE(near2(corner_in(a, bar), vec2(500 - 20 - 160, 20)));
  // Children are centred vertically on their own heights: (80 - 60) / 2 = 10 for B, against (80 -
  // 40) / 2 = 20 for A.
  EXPECT_TRUE(near2(corner_in(b, bar), vec2(500 - 20 - 50, 10)));

  game_object& column_obj = make_element("Column", c, {200, 10});
  vertical_layout& column = with<vertical_layout>(column_obj);
  column.spacing = 4;
  column.padding = {0, 6, 0, 6};
  column.stretch_children = true;
  // Fitting replaces the column's starting height of 10 with 6 + 90 + 8 + 6 = 110, while the width
  // of 200 stays.
  column.fit_content = true;
  for (int i = 0; i < 3; ++i) make_element(fmt::format("Line{}", i), column_obj, {50, 30});
  ui.layout();
  EXPECT_TRUE(near2(rt(column_obj).size(), vec2(200, 6 + 30 * 3 + 4 * 2 + 6)));
  EXPECT_TRUE(near2(corner_in(at("Canvas/Column/Line2"), column_obj), vec2(0, 6 + 2 * 34)));
  EXPECT_TRUE(near2(rt(at("Canvas/Column/Line2")).size(), vec2(200, 30))) << "stretched to the column's width";
}

}  // namespace
}  // namespace km::ui_test
