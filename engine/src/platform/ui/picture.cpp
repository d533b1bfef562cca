/*
 * Holds RGBA pixel pictures, four bytes a pixel with rows from the bottom up, and the sprites that
 * show a region of them. A picture can grow but not shrink, and sprites keep their region in
 * pixels and work out texture coordinates from the picture's current size. Sprites come from
 * decoded PNG bytes or from a generated checker, and share ownership of their picture.
 */
#include "platform/ui/picture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/services/picture.h"

namespace km::ui {

namespace {
// Ids start at 1, and the atomic counter keeps them distinct when pictures are made on several
// threads.
std::uint64_t next_picture_id() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}
}  // namespace

// Sizes below 1 are raised to 1, so there is at least one pixel to read.
picture::picture(int width, int height)
    : id_(next_picture_id()), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  // Transparent white rather than transparent black, so filtering at the edge of drawn pixels does
  // not pull in a dark fringe.
  for (std::size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
}

// Takes the larger size on each axis: asking a 64 by 64 picture for 32 by 128 gives 64 by 128.
// Existing pixels keep their coordinates and the new area is transparent white.
void picture::grow(int width, int height) {
  width = std::max(width, width_);
  height = std::max(height, height_);
  if (width == width_ && height == height_) return;
  std::vector<std::uint8_t> bigger(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (std::size_t i = 0; i < bigger.size(); i += 4) bigger[i] = bigger[i + 1] = bigger[i + 2] = 255;
  const std::size_t old_row = static_cast<std::size_t>(width_) * 4;
  // Copied row by row because a wider picture has a longer stride.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&bigger[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4],
                &pixels_[static_cast<std::size_t>(y) * old_row], old_row);
  pixels_ = std::move(bigger);
  width_ = width;
  height_ = height;
  // Called once pixels and size agree again; a request that changes nothing returns before this.
  touch();
}

// Coordinates outside the picture read the nearest edge pixel.
color32 picture::pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return color32{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

sprite::sprite(std::shared_ptr<picture> image, rect region, vec4 border)
    : image_(std::move(image)), region_(region), border_(border) {}

// Divides by the size at the time of the call, so the result stays right after the picture grows.
// In a 256-wide picture, a region at x 64 and 32 wide gives 0.25 and 0.125.
rect sprite::uv() const {
  if (!image_) return rect{0, 0, 1, 1};
  const float w = static_cast<float>(image_->width());
  const float h = static_cast<float>(image_->height());
  return rect{region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

// Returns null and fills error when decoding fails; on success error is left as it was.
std::shared_ptr<sprite> sprite::decode_png(const std::uint8_t* bytes, std::size_t size, std::string& error) {
  services::decoded_picture d = services::decode_picture(std::span<const std::uint8_t>(bytes, size));
  if (!d.ok()) {
    error = d.error;
    return nullptr;
  }
  auto image = std::make_shared<picture>(d.image.width, d.image.height);
  // The decoder gives rows from the top down; pictures keep them from the bottom up.
  const std::size_t row = static_cast<std::size_t>(d.image.width) * 4;
  auto& px = image->pixels_for_writing();
  for (int y = 0; y < d.image.height; ++y)
    std::memcpy(&px[static_cast<std::size_t>(y) * row],
                &d.image.rgba[static_cast<std::size_t>(d.image.height - 1 - y) * row], row);
  const rect whole{0, 0, static_cast<float>(d.image.width), static_cast<float>(d.image.height)};
  return std::make_shared<sprite>(std::move(image), whole, vec4(0.0f));
}

std::shared_ptr<sprite> sprite::placeholder() {
  // Squares of 8 pixels, so the checker still reads when the picture is drawn large and filtered.
  constexpr int side = 32;
  auto image = std::make_shared<picture>(side, side);
  auto& px = image->pixels_for_writing();
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Block (0, 0) is magenta and its neighbours (1, 0) and (0, 1) are dark.
      const bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4];
      p[0] = magenta ? 255 : 20;
      p[1] = 0;
      p[2] = magenta ? 255 : 20;
      p[3] = 255;
    }
  }
  auto s = std::make_shared<sprite>(std::move(image), rect{0, 0, side, side}, vec4(0.0f));
  s->placeholder_ = true;
  return s;
}

}  // namespace km::ui
