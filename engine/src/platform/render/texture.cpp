/*
 * Builds textures as plain pixel arrays in memory, four bytes per pixel with the bottom row first,
 * by filling, decoding file bytes or loading through the content system. Decoding reports failure
 * with a null pointer and a message, while loading by path logs the problem and answers with a
 * checkered placeholder. The destructor passes the texture's GPU names to the render layer's
 * release queue. Render textures share the base's size fields but fill no pixel array here.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "platform/content/content_system.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/render/world.h"
#include "platform/services/picture.h"

namespace km {

namespace {
constexpr int max_side = 8192;  // pixels; larger pictures are refused rather than allocated
}

// Sizes are clamped rather than refused, so the array holds at least one pixel: a request for 0 by
// 20 gives 1 by 20.
texture::texture(int width, int height, color32 fill) {
  width_ = std::clamp(width, 1, max_side);
  height_ = std::clamp(height, 1, max_side);
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

// Nothing is deleted here: the names are only queued for the GL backend, so the last owner may let
// go while no context is current.
texture::~texture() {
  render::detail::release(
      is_render_target() ? render::detail::gpu_kind::framebuffer : render::detail::gpu_kind::texture, gpu_);
}

std::shared_ptr<texture> texture::decode(const std::uint8_t* bytes, std::size_t size, std::string& error) {
  if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
    error = "the file is empty";
    return nullptr;
  }
  // The header's numbers first: stb_image reads a huge PNG header as "unknown image type".
  if (auto stated = services::read_picture_size({bytes, size});
      stated && (stated->width > max_side || stated->height > max_side)) {
    error = services::picture_too_large(stated->width, stated->height, max_side);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // This reads only the header, so an oversized picture is turned away before memory for its
  // pixels is taken.
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    error = std::string("not a picture this build can read (PNG, JPEG, TGA, BMP): ") + (why ? why : "unknown format");
    return nullptr;
  }
  // Repeats the bound for pictures whose size the first reading did not state. At 8192 by 8192 the
  // pixels take 268,435,456 bytes.
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) {
    error = services::picture_too_large(w, h, max_side);
    return nullptr;
  }
  // The final 4 makes stb_image expand grey and RGB files to RGBA, which the row arithmetic below
  // relies on; `channels` still reports the file's own count.
  unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = std::string("the picture could not be decoded: ") + (why ? why : "corrupt data");
    return nullptr;
  }
  auto t = std::shared_ptr<texture>(new texture());
  t->width_ = w;
  t->height_ = h;
  t->pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  // Files store the top row first; GL and our pixel coordinates start at the bottom.
  const std::size_t row = static_cast<std::size_t>(w) * 4u;
  // With h = 3, file row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(t->pixels_.data() + static_cast<std::size_t>(h - 1 - y) * row, data + static_cast<std::size_t>(y) * row,
                row);
  stbi_image_free(data);
  return t;
}

// Halving x and y makes squares of 2 by 2 pixels: (0,0) gives 0 and is dark, (2,0) gives 1 and is
// magenta. Point filtering keeps their edges hard.
std::shared_ptr<texture> texture::placeholder() {
  auto t = std::make_shared<texture>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      t->set_pixel(x, y, ((x / 2 + y / 2) % 2) ? color32{255, 0, 255, 255} : color32{20, 0, 20, 255});
  t->filter = texture_filter::point;
  t->placeholder_ = true;
  return t;
}

std::shared_ptr<const texture> texture::load(std::string_view content_path) {
  auto* cs = km::service<content::content_system>();
  if (!cs) {
    log::error("the texture \"{}\" cannot load: no content folder is open; showing the placeholder", content_path);
    return placeholder();
  }
  content::error_list errors;
  auto t = cs->load_as<texture>(content_path, errors);
  if (!t) {
    log::error("the texture \"{}\" could not be loaded ({}); showing the placeholder", content_path,
               errors.empty() ? std::string("unknown reason") : errors.front().text());
    return placeholder();
  }
  return t.shared();
}

// Coordinates outside the picture read the nearest edge pixel, whereas set_pixel ignores them. In
// a texture 4 wide, pixel (1,2) starts at byte (2 * 4 + 1) * 4 = 36.
color32 texture::get_pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void texture::set_pixel(int x, int y, color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
}

render_texture::render_texture(int width, int height) {
  width_ = std::clamp(width, 1, 4096);
  height_ = std::clamp(height, 1, 4096);
  if (width != width_ || height != height_)
    log::error("a render texture of {}x{} pixels was asked for; using {}x{} (sides run from 1 to 4096)", width, height,
               width_, height_);
  // Clamping keeps samples at one border from blending in the opposite side.
  wrap = texture_wrap::clamp;
}

}  // namespace km
