#include "platform/text/glyph_atlas.h"

#include <algorithm>

namespace km::text {

namespace {
constexpr int padding = 1;  // pixels between glyphs, so bilinear sampling never bleeds
}

glyph_atlas::glyph_atlas(int initial_side, int max_side)
    : image_(std::make_shared<ui::picture>(std::max(initial_side, 16), std::max(initial_side, 16))),
      initial_side_(std::max(initial_side, 16)),
      max_side_(std::max(max_side, std::max(initial_side, 16))) {}

bool glyph_atlas::grow() {
  const int w = image_->width();
  const int h = image_->height();
  if (w >= max_side_ && h >= max_side_) return false;
  // Taller first: new shelves need height, and a wider picture gives every shelf more room.
  if (h <= w && h < max_side_)
    image_->grow(w, std::min(h * 2, max_side_));
  else
    image_->grow(std::min(w * 2, max_side_), h);
  return true;
}

std::optional<atlas_area> glyph_atlas::allocate(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int need_w = width + padding;
  const int need_h = height + padding;
  if (need_w > max_side_ || need_h > max_side_) return std::nullopt;
  for (;;) {
    // The lowest shelf that is tall enough and not much taller, so small glyphs do not waste
    // the rows of big ones.
    shelf* best = nullptr;
    for (auto& s : shelves_) {
      if (s.height < need_h || s.height > need_h + need_h / 2 + 2) continue;
      if (s.next_x + need_w > image_->width()) continue;
      best = &s;
      break;
    }
    if (!best && used_height_ + need_h <= image_->height() && need_w <= image_->width()) {
      shelves_.push_back({used_height_, need_h, 0});
      used_height_ += need_h;
      best = &shelves_.back();
    }
    if (best) {
      atlas_area a{best->next_x, best->y, width, height};
      best->next_x += need_w;
      return a;
    }
    if (!grow()) return std::nullopt;
  }
}

void glyph_atlas::write_coverage(const atlas_area& area, const std::uint8_t* coverage, int pitch) {
  auto& px = image_->pixels_for_writing();
  const int w = image_->width();
  for (int row = 0; row < area.height; ++row) {
    // Source rows run top down; the picture's run bottom up.
    const int y = area.y + area.height - 1 - row;
    const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
    for (int col = 0; col < area.width; ++col) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(area.x + col)) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = src[col];
    }
  }
  image_->touch();
}

void glyph_atlas::clear() {
  image_ = std::make_shared<ui::picture>(initial_side_, initial_side_);
  shelves_.clear();
  used_height_ = 0;
  ++generation_;
}

}  // namespace km::text
