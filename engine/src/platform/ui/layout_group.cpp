/*
 * Positions the active children of a rectangle in a row, a column or a grid. Each arrange first
 * measures the children or the grid block, then optionally resizes itself to fit, and only then
 * reads its own size again to align the block inside the padding. Offsets are counted rightward
 * and downward from the top-left corner, and layout_group::place turns them into anchored
 * positions. Because fitting changes the size that alignment depends on, those steps must stay in
 * this order.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {
// Share of the free width that goes to the left of the content; the default covers the right-hand
// alignments.
float h_factor(alignment a) {
  switch (a) {
    case alignment::upper_left:
    case alignment::middle_left:
    case alignment::lower_left:
      return 0.0f;
    case alignment::upper_center:
    case alignment::middle_center:
    case alignment::lower_center:
      return 0.5f;
    default:
      return 1.0f;
  }
}
float v_factor(alignment a) {  // 0 top, 0.5 middle, 1 bottom (downward from the top edge)
  switch (a) {
    case alignment::upper_left:
    case alignment::upper_center:
    case alignment::upper_right:
      return 0.0f;
    case alignment::middle_left:
    case alignment::middle_center:
    case alignment::middle_right:
      return 0.5f;
    default:
      return 1.0f;
  }
}
// Padding is left, bottom, right, top, like sprite borders and mask padding.
// Rows and columns are placed from the top-left corner, so only those two sides are read alone.
float pad_left(const vec4& p) { return p.x; }
float pad_top(const vec4& p) { return p.w; }
// Space lost on each axis: padding (10, 20, 30, 40) takes 40 from the width and 60 from the
// height.
vec2 pad_total(const vec4& p) { return vec2(p.x + p.z, p.y + p.w); }
}  // namespace

void layout_group::arrange(rect_transform&) {}

// Keeps the order of the transform's children, which becomes the layout order. Inactive children
// and those without a rect_transform take up no slot.
std::vector<rect_transform*> layout_group::children_of(rect_transform& self) {
  std::vector<rect_transform*> out;
  for (transform* t : self.tf().children()) {
    game_object& o = t->owner();
    if (!o.active_self()) continue;
    if (rect_transform* rt = o.get_component<rect_transform>()) out.push_back(rt);
  }
  return out;
}

// Pins both anchors to the parent's top-left corner, which makes size_delta the child's full size.
// A 100 by 40 child with a centred pivot placed at x 10, y 20 gets the anchored position (60,
// -40), as y points up there. The comparisons avoid rewriting values that already match.
void layout_group::place(rect_transform& child, float x, float y, const vec2& size) {
  const vec2 top_left(0.0f, 1.0f);
  if (child.anchor_min() != top_left || child.anchor_max() != top_left) child.set_anchors(top_left, top_left);
  if (child.size_delta() != size) child.set_size_delta(size);
  const vec2 p = child.pivot();
  child.set_anchored_position(vec2(x + p.x * size.x, -y - (1.0f - p.y) * size.y));
}

void horizontal_layout::arrange(rect_transform& self) {
  const auto kids = children_of(self);
  float total = 0.0f;
  float tallest = 0.0f;
  for (rect_transform* k : kids) {
    total += k->size().x;
    tallest = std::max(tallest, k->size().y);
  }
  // The guard matters because size() - 1 would wrap round for an empty list. Three children 60
  // wide with spacing 20 total 220.
  if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
  if (fit_content) self.set_size(vec2(total + pad_total(padding).x, self.size().y));
  const vec2 area = self.size() - pad_total(padding);
  // In an area 300 wide, a centred total of 220 starts 40 in from the padding. After fitting, the
  // free space is zero and alignment has no effect along the row.
  float x = pad_left(padding) + (area.x - total) * h_factor(child_alignment);
  for (rect_transform* k : kids) {
    vec2 s = k->size();
    if (stretch_children) s.y = area.y;
    const float y = pad_top(padding) + (area.y - s.y) * v_factor(child_alignment);
    place(*k, x, y, s);
    x += s.x + spacing;
  }
}

void vertical_layout::arrange(rect_transform& self) {
  const auto kids = children_of(self);
  float total = 0.0f;
  for (rect_transform* k : kids) total += k->size().y;
  if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
  // Only the height follows the children; the width stays, and stretched children take it over
  // below.
  if (fit_content) self.set_size(vec2(self.size().x, total + pad_total(padding).y));
  const vec2 area = self.size() - pad_total(padding);
  float y = pad_top(padding) + (area.y - total) * v_factor(child_alignment);
  for (rect_transform* k : kids) {
    vec2 s = k->size();
    if (stretch_children) s.x = area.x;
    const float x = pad_left(padding) + (area.x - s.x) * h_factor(child_alignment);
    place(*k, x, y, s);
    y += s.y + spacing;
  }
}

// Columns and rows for a number of children, at least one of each, so arrange can divide by them.
// The fixed constraints ignore the size.
ivec2 grid_layout::grid_size(std::size_t children, const vec2& size) const {
  const int n = static_cast<int>(children);
  const int fixed = std::max(constraint_count, 1);
  int cols = 1;
  int rows = 1;
  if (constraint == grid_constraint::fixed_column_count) {
    cols = fixed;
    // Division rounded up: 10 children in 4 columns give 13 / 4, so 3 rows.
    rows = std::max(1, (n + cols - 1) / cols);
  } else if (constraint == grid_constraint::fixed_row_count) {
    rows = fixed;
    cols = std::max(1, (n + rows - 1) / rows);
  } else {
    const vec2 area = size - pad_total(padding);
    const vec2 pitch = cell_size + spacing;
    if (start_axis == grid_axis::horizontal) {
      // The last cell needs no gap after it, so one spacing is added to the area: 100-wide cells
      // with spacing 10 fit 3 times in 320, as 330 / 110. The small extra keeps rounding from
      // losing a column on an exact fit.
      cols = pitch.x > 0.0f ? std::max(1, static_cast<int>(std::floor((area.x + spacing.x + 0.001f) / pitch.x))) : 1;
      rows = std::max(1, (n + cols - 1) / cols);
    } else {
      rows = pitch.y > 0.0f ? std::max(1, static_cast<int>(std::floor((area.y + spacing.y + 0.001f) / pitch.y))) : 1;
      cols = std::max(1, (n + rows - 1) / rows);
    }
  }
  return ivec2(cols, rows);
}

void grid_layout::arrange(rect_transform& self) {
  const auto kids = children_of(self);
  // Counted before fitting. A flexible grid stays valid because fitting changes the direction that
  // its count does not depend on.
  const ivec2 g = grid_size(kids.size(), self.size());
  const vec2 block(static_cast<float>(g.x) * cell_size.x + static_cast<float>(std::max(g.x - 1, 0)) * spacing.x,
                   static_cast<float>(g.y) * cell_size.y + static_cast<float>(std::max(g.y - 1, 0)) * spacing.y);
  if (fit_content) {
    // The direction the grid grows in follows the children; the other stays as authored.
    vec2 s = self.size();
    if (start_axis == grid_axis::horizontal || constraint == grid_constraint::fixed_column_count)
      s.y = block.y + pad_total(padding).y;
    else
      s.x = block.x + pad_total(padding).x;
    self.set_size(s);
  }
  const vec2 area = self.size() - pad_total(padding);
  const vec2 origin(pad_left(padding) + (area.x - block.x) * h_factor(child_alignment),
                    pad_top(padding) + (area.y - block.y) * v_factor(child_alignment));
  const bool from_right = start_corner == grid_corner::upper_right || start_corner == grid_corner::lower_right;
  const bool from_bottom = start_corner == grid_corner::lower_left || start_corner == grid_corner::lower_right;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int idx = static_cast<int>(i);
    // Filling by rows, child 5 of a 3-column grid lands in column 2, row 1; starting from the
    // right mirrors that to column 0.
    int col = start_axis == grid_axis::horizontal ? idx % g.x : idx / g.y;
    int row = start_axis == grid_axis::horizontal ? idx / g.x : idx % g.y;
    if (from_right) col = g.x - 1 - col;
    if (from_bottom) row = g.y - 1 - row;
    place(*kids[i], origin.x + static_cast<float>(col) * (cell_size.x + spacing.x),
          origin.y + static_cast<float>(row) * (cell_size.y + spacing.y), cell_size);
  }
}

}  // namespace km::ui
