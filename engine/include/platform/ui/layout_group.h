// Layout groups place their active children: in a row, in a column, or in a grid of equal
// cells. They run in the layout pass before the children are laid out, and may size their own
// rectangle to what they hold (the content of a scroll list). Children are pinned to the
// group's top-left corner, so their anchored positions are the group's to set.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/text/text_layout.h"

namespace km::ui {

class rect_transform;

using alignment = text::text_anchor;

class layout_group : public component {
  KM_COMPONENT(layout_group, component)
 public:
  vec4 padding{0.0f};                                 // content: "padding", units: left, bottom, right, top
  alignment child_alignment = alignment::upper_left;  // content: "child_alignment"
  bool fit_content = false;                           // content: "fit_content": grow or shrink to the children

  // Places the children (and, with fit_content, sizes this rectangle first).
  virtual void arrange(rect_transform& self);

 protected:
  // Active children with rectangles, in sibling order.
  static std::vector<rect_transform*> children_of(rect_transform& self);
  // Puts a child's top-left corner at (x, y) units from the group's top-left corner (y down).
  static void place(rect_transform& child, float x, float y, const vec2& size);
};

class horizontal_layout : public layout_group {
  KM_COMPONENT(horizontal_layout, layout_group)
 public:
  float spacing = 0.0f;           // content: "spacing", units between children
  bool stretch_children = false;  // content: "stretch_children": children take the full height
  void arrange(rect_transform& self) override;
};

class vertical_layout : public layout_group {
  KM_COMPONENT(vertical_layout, layout_group)
 public:
  float spacing = 0.0f;           // content: "spacing", units between children
  bool stretch_children = false;  // content: "stretch_children": children take the full width
  void arrange(rect_transform& self) override;
};

enum class grid_corner : std::uint8_t { upper_left, upper_right, lower_left, lower_right };
enum class grid_axis : std::uint8_t { horizontal, vertical };
enum class grid_constraint : std::uint8_t { flexible, fixed_column_count, fixed_row_count };

class grid_layout : public layout_group {
  KM_COMPONENT(grid_layout, layout_group)
 public:
  vec2 cell_size{100.0f, 100.0f};  // content: "cell_size", units (set from a picture: its pixel size)
  vec2 spacing{0.0f};              // content: "spacing", units between cells
  grid_corner start_corner = grid_corner::upper_left;      // content: "start_corner"
  grid_axis start_axis = grid_axis::horizontal;            // content: "start_axis": fill rows first
  grid_constraint constraint = grid_constraint::flexible;  // content: "constraint"
  int constraint_count = 2;                                // content: "constraint_count", columns or rows when fixed

  // Columns and rows for this many children in this rectangle.
  ivec2 grid_size(std::size_t children, const vec2& size) const;
  void arrange(rect_transform& self) override;
};

}  // namespace km::ui
