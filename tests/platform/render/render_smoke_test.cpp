// Drawing the sandbox in a real GL context: the frame must show the sky, the ground, the
// village and the scope view where they belong, and no placeholder magenta. Coarse regions and
// colour families, never exact pixels, so driver differences do not matter.
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "gl_test_support.h"

// Mesa's llvmpipe and its loaders keep allocations for the life of the process; only those
// libraries are excused from the leak check.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n"
         "leak:libdrm\nleak:libgbm\n";
}

namespace km::render_test {
namespace {

struct rgb {
  int r, g, b;
};

class frame_picture {
 public:
  frame_picture(std::vector<std::uint8_t> px, int w, int h) : px_(std::move(px)), w_(w), h_(h) {}
  // Mean colour of a region given in fractions of the picture, measured from the top left.
  rgb mean(float x0, float y0, float x1, float y1) const {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(h_)); y < static_cast<int>(y1 * static_cast<float>(h_)); ++y)
      for (int x = static_cast<int>(x0 * static_cast<float>(w_)); x < static_cast<int>(x1 * static_cast<float>(w_));
           ++x) {
        const std::uint8_t* p =
            &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4];
        r += p[0];
        g += p[1];
        b += p[2];
        ++n;
      }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
  // Distinct colours after quantising to 32 levels per channel.
  int distinct_colours() const {
    std::vector<bool> seen(32 * 32 * 32);
    int n = 0;
    for (std::size_t i = 0; i + 3 < px_.size(); i += 4) {
      const std::size_t k = (px_[i] >> 3) * 1024u + (px_[i + 1] >> 3) * 32u + (px_[i + 2] >> 3);
      if (!seen[k]) {
        seen[k] = true;
        ++n;
      }
    }
    return n;
  }
  // Fraction of pixels that are the placeholder's magenta.
  double magenta_share() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < px_.size(); i += 4)
      if (px_[i] > 200 && px_[i + 1] < 60 && px_[i + 2] > 200) ++n;
    return static_cast<double>(n) / static_cast<double>(px_.size() / 4);
  }
  void save(const std::string& name) const {
    stbi_write_png(picture_path(name).string().c_str(), w_, h_, 4, px_.data(), w_ * 4);
  }

 private:
  std::vector<std::uint8_t> px_;
  int w_, h_;
};

std::string str(const rgb& c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

using RenderSmoke = gl_fixture;

TEST_F(RenderSmoke, SandboxShowsSkyGroundVillageAndScope) {
  KM_OPEN_GL_OR_SKIP(640, 360);
  ASSERT_TRUE(scenes_->load_now("sandbox_render"));
  for (int i = 0; i < 45; ++i) e.frame(1.0f / 60.0f);  // smoke and fire need a moment to rise
  int w = 0, h = 0;
  std::vector<std::uint8_t> px = shown_->renderer().read_frame(w, h);
  frame_picture pic(std::move(px), w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  pic.save("render_smoke_sandbox.png");

  const rgb sky = pic.mean(0.05f, 0.02f, 0.6f, 0.12f);
  EXPECT_GT(sky.b, sky.r + 15) << "the top should be blue sky, got " << str(sky);
  EXPECT_GT(sky.b, 150) << str(sky);
  const rgb ground = pic.mean(0.05f, 0.9f, 0.4f, 0.99f);
  EXPECT_GT(ground.g, ground.b + 20) << "the bottom should be grass, got " << str(ground);
  EXPECT_GT(ground.g, ground.r) << str(ground);
  // The scope view sits in the top right over the main view (a frame of its own colours).
  const rgb scope = pic.mean(0.76f, 0.08f, 0.96f, 0.4f);
  const rgb beside = pic.mean(0.5f, 0.08f, 0.7f, 0.4f);
  EXPECT_GT(std::abs(scope.r - beside.r) + std::abs(scope.g - beside.g) + std::abs(scope.b - beside.b), 25)
      << "scope " << str(scope) << " beside " << str(beside);
  EXPECT_GT(pic.distinct_colours(), 60) << "a blank or single-colour frame";
  EXPECT_LT(pic.magenta_share(), 0.001) << "placeholder magenta on screen";

  const render::frame_stats& s = shown_->renderer().stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_GT(s.triangles, 5000u);
  EXPECT_GT(s.particles, 0);
  // The village's many trees share meshes and materials: far fewer draws than objects.
  EXPECT_LT(s.batches * 2, s.instances) << s.batches << " batches for " << s.instances << " objects";
}

}  // namespace
}  // namespace km::render_test
