// Pictures the renderer samples: decoded content pictures, pictures made at run time, and the
// colour targets cameras draw into. Public on its own, and a part of "platform/render/render.h".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/math.h"

namespace km {

namespace render::detail {
// Where a GL backend keeps its object for a resource; a context serial of 0 means "not uploaded".
struct gpu_slot {
  std::uint32_t name = 0;
  std::uint32_t aux = 0;      // second object: a mesh's vertex array, a render target's framebuffer
  std::uint32_t aux2 = 0;     // third object: a render target's depth buffer
  std::uint64_t context = 0;  // serial of the context that made `name`
  std::uint64_t uploaded_version = 0;
  std::uint64_t sampled_frame = 0;  // a render target: the renderer's frame that last drew with it
};
}  // namespace render::detail

enum class texture_filter : std::uint8_t { point, bilinear };
enum class texture_wrap : std::uint8_t { repeat, clamp };

class texture : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "texture"; }
  texture(int width, int height, color32 fill = {255, 255, 255, 255});
  ~texture() override;

  // Decodes PNG, JPEG, TGA or BMP bytes; null (with `error` set) when they are not a picture.
  static std::shared_ptr<texture> decode(const std::uint8_t* bytes, std::size_t size, std::string& error);
  // The magenta and black checker shown where a picture is missing or undecodable.
  static std::shared_ptr<texture> placeholder();
  // A picture by content path at run time (for swaps): the placeholder and one error line naming
  // the path when it is missing or undecodable.
  static std::shared_ptr<const texture> load(std::string_view content_path);

  int width() const { return width_; }    // pixels
  int height() const { return height_; }  // pixels
  bool is_placeholder() const { return placeholder_; }
  virtual bool is_render_target() const { return false; }

  // Pixels in rows from the bottom up (GL order), RGBA 8 bits each.
  color32 get_pixel(int x, int y) const;    // clamped to the edges
  void set_pixel(int x, int y, color32 c);  // outside: ignored
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Sends changed pixels to the GPU at the next draw.
  void apply() { ++version_; }

  texture_filter filter = texture_filter::bilinear;
  texture_wrap wrap = texture_wrap::repeat;

  std::uint64_t version() const { return version_; }
  render::detail::gpu_slot& gpu() const { return gpu_; }

 protected:
  texture() = default;
  int width_ = 0;
  int height_ = 0;
  bool placeholder_ = false;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  mutable render::detail::gpu_slot gpu_;
};

// A colour target with a depth buffer that a camera draws into; sampled like any texture (the
// scope view shown inside the UI).
class render_texture final : public texture {
 public:
  render_texture(int width, int height);  // pixels, e.g. 512x512; clamped to 1..4096
  bool is_render_target() const override { return true; }
  // Frames drawn into it so far (0 in headless runs).
  std::uint64_t frames_drawn = 0;
};

}  // namespace km
