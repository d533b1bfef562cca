// One picture that holds rasterised glyphs, packed in shelves and grown on demand. It only
// grows (its version moves on, so the renderer uploads it again); it is emptied, with a new
// generation, only if it is full at its largest size, and text laid out before then must be
// laid out again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/picture.h"

namespace km::text {

struct atlas_area {
  int x = 0;       // pixels from the left
  int y = 0;       // pixels from the bottom
  int width = 0;   // pixels
  int height = 0;  // pixels
};

class glyph_atlas {
 public:
  // Sides in pixels: starts at 256 by 256 and grows by doubling up to 4096 by 4096.
  explicit glyph_atlas(int initial_side = 256, int max_side = 4096);

  const std::shared_ptr<ui::picture>& image() const { return image_; }
  std::uint64_t generation() const { return generation_; }
  int width() const { return image_->width(); }
  int height() const { return image_->height(); }

  // Room for a width by height bitmap (kept one pixel clear of its neighbours); none when it
  // does not fit even at the largest size.
  std::optional<atlas_area> allocate(int width, int height);
  // Copies 8-bit coverage (rows top down, `pitch` bytes apart) into `area` as white with that
  // alpha, and bumps the picture's version.
  void write_coverage(const atlas_area& area, const std::uint8_t* coverage, int pitch);
  // Drops every glyph: a new generation.
  void clear();

 private:
  struct shelf {
    int y = 0;
    int height = 0;
    int next_x = 0;
  };
  bool grow();

  std::shared_ptr<ui::picture> image_;
  int initial_side_;
  int max_side_;
  std::vector<shelf> shelves_;
  int used_height_ = 0;
  std::uint64_t generation_ = 1;
};

}  // namespace km::text
