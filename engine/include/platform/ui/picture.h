// Pixels the UI draws from, kept on the CPU: decoded sprite pictures and glyph atlases. The
// renderer uploads a picture the first time it sees its id and again only when its version has
// moved on, so a picture must bump its version whenever its pixels change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/math.h"

namespace km::ui {

class picture {
 public:
  picture(int width, int height);  // pixels; transparent white (255, 255, 255, 0)
  picture(const picture&) = delete;
  picture& operator=(const picture&) = delete;

  std::uint64_t id() const { return id_; }  // unique in the process, never reused
  int width() const { return width_; }      // pixels
  int height() const { return height_; }    // pixels
  // RGBA, 8 bits each, rows from the bottom up (texture coordinate v = 0 is the bottom row).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels_for_writing() { return pixels_; }
  std::uint64_t version() const { return version_; }  // starts at 1
  void touch() { ++version_; }
  // Grows to at least this size, keeping the pixels where they are (bottom-left anchored).
  void grow(int width, int height);
  color32 pixel(int x, int y) const;  // clamped to the edges

 private:
  std::uint64_t id_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

// A picture (or a region of one) with optional slice borders, for images, buttons and panels.
// Content: a PNG path ("ui/icon_star.png"), or a sprite document
//   {"kestrelmoor": "sprite", "picture": "ui/panel.png", "border": [left, bottom, right, top],
//    "region": [x, y, width, height]}
// with the border in pixels of the picture and the region measured from its bottom left.
class sprite : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "sprite"; }
  sprite(std::shared_ptr<picture> image, rect region, vec4 border);

  const std::shared_ptr<picture>& image() const { return image_; }
  rect region() const { return region_; }          // pixels of the picture, bottom-left origin
  vec4 border() const { return border_; }          // pixels: left, bottom, right, top
  float width() const { return region_.width; }    // pixels, e.g. 64
  float height() const { return region_.height; }  // pixels
  bool has_border() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  // The region as texture coordinates (0..1 over the whole picture).
  rect uv() const;

  // A sprite from PNG bytes, or null with `error` saying why.
  static std::shared_ptr<sprite> decode_png(const std::uint8_t* bytes, std::size_t size, std::string& error);
  // The magenta and black checker drawn where a picture is missing or cannot be decoded.
  static std::shared_ptr<sprite> placeholder();
  bool is_placeholder() const { return placeholder_; }

 private:
  std::shared_ptr<picture> image_;
  rect region_;
  vec4 border_;
  bool placeholder_ = false;
};

}  // namespace km::ui
