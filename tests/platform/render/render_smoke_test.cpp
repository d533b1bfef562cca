// Drawing in a real GL context: the sandbox frame must show the sky, the ground, the village and
// the scope view where they belong, and no placeholder magenta; a box on a plane must throw the
// sun's shadow where it should, and only then. Coarse regions and colour families, never exact
// pixels, so driver differences do not matter.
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

std::string colour_text(const rgb& c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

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
  EXPECT_GT(sky.b, sky.r + 15) << "the top should be blue sky, got " << colour_text(sky);
  EXPECT_GT(sky.b, 150) << colour_text(sky);
  const rgb ground = pic.mean(0.05f, 0.9f, 0.4f, 0.99f);
  EXPECT_GT(ground.g, ground.b + 20) << "the bottom should be grass, got " << colour_text(ground);
  EXPECT_GT(ground.g, ground.r) << colour_text(ground);
  // The scope view sits in the top right over the main view (a frame of its own colours).
  const rgb scope = pic.mean(0.76f, 0.08f, 0.96f, 0.4f);
  const rgb beside = pic.mean(0.5f, 0.08f, 0.7f, 0.4f);
  EXPECT_GT(std::abs(scope.r - beside.r) + std::abs(scope.g - beside.g) + std::abs(scope.b - beside.b), 25)
      << "scope " << colour_text(scope) << " beside " << colour_text(beside);
  EXPECT_GT(pic.distinct_colours(), 60) << "a blank or single-colour frame";
  EXPECT_LT(pic.magenta_share(), 0.001) << "placeholder magenta on screen";

  const render::frame_stats& s = shown_->renderer().stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_GT(s.triangles, 5000u);
  EXPECT_GT(s.particles, 0);
  // The village's many trees share meshes and materials: far fewer draws than objects.
  EXPECT_LT(s.batches * 2, s.instances) << s.batches << " batches for " << s.instances << " objects";
  // Its sun casts: the shadow map batches by mesh alone, fewer draws still.
  EXPECT_GT(s.shadow_casters, 50);
  EXPECT_LT(s.shadow_batches * 4, s.shadow_casters) << s.shadow_batches << " shadow draws for " << s.shadow_casters;
}

// A box standing on a plane, the sun shining along +X and down at 45 degrees: its shadow lies on
// the plane from x = 0.5 to 2.5, and the plane at x < -0.5 is in the sun.
class RenderShadows : public gl_fixture {
 protected:
  void SetUp() override {
    if (!open(640, 360)) GTEST_SKIP() << "no GL 3.3 context on this machine: " << why_;
    render::settings() = {};
    render::quality() = {};
    render::settings().ambient_light = {0.3f, 0.3f, 0.3f, 1};
    game_object& c = e.create_object("Camera");
    c.set_tag("MainCamera");
    c.tf().set_position({0, 7, -6});
    c.tf().set_euler_angles({45, 0, 0});
    cam_ = c.add_component<camera>();
    cam_->set_clear_flags(camera_clear::solid_color);
    auto grey = std::make_shared<material>(shading::lit);
    grey->set_color("_Color", {0.8f, 0.8f, 0.8f, 1});
    thing("Ground", mesh_shape::plane, {0, 0, 0}, {12, 1, 12}, grey);
    box_ = &thing("Box", mesh_shape::box, {0, 1, 0}, {1, 2, 1}, grey);
    game_object& s = e.create_object("Sun");
    s.tf().set_euler_angles({45, 90, 0});
    sun_ = s.add_component<light>();
    sun_->tint = color::white;
  }
  void TearDown() override {
    render::settings() = {};
    render::quality() = {};
  }
  mesh_renderer& thing(std::string_view name, mesh_shape shape, const vec3& at, const vec3& scale,
                       std::shared_ptr<material> m) {
    game_object& o = e.create_object(name);
    o.tf().set_position(at);
    o.tf().set_local_scale(scale);
    o.add_component<mesh_filter>()->shape = shape;
    auto* r = o.add_component<mesh_renderer>();
    r->set_shared_material(std::move(m));
    return *r;
  }
  frame_picture draw() {
    shown_->renderer().render_frame();
    int w = 0, h = 0;
    std::vector<std::uint8_t> px = shown_->renderer().read_frame(w, h);
    return frame_picture(std::move(px), w, h);
  }
  // Mean brightness (0 to 255) of a world rectangle on the ground or the box's top, from its
  // screen rectangle.
  float brightness(const frame_picture& pic, const vec3& a, const vec3& b) const {
    const vec3 p = cam_->world_to_viewport_point(a), q = cam_->world_to_viewport_point(b);
    const rgb c =
        pic.mean(std::min(p.x, q.x), 1.0f - std::max(p.y, q.y), std::max(p.x, q.x), 1.0f - std::min(p.y, q.y));
    return static_cast<float>(c.r + c.g + c.b) / 3.0f;
  }
  struct regions {
    float shade, contact, sunny, top;
  };
  regions measure(const frame_picture& pic) const {
    return {brightness(pic, {1.2f, 0, -0.3f}, {2.2f, 0, 0.3f}),    // the middle of the shadow
            brightness(pic, {0.55f, 0, -0.3f}, {0.8f, 0, 0.3f}),   // right at the box's foot
            brightness(pic, {-2.2f, 0, -0.3f}, {-1.2f, 0, 0.3f}),  // the same stretch on the sun's side
            brightness(pic, {-0.3f, 2, -0.3f}, {0.3f, 2, 0.3f})};  // the box's top, facing the sun
  }

  camera* cam_ = nullptr;
  mesh_renderer* box_ = nullptr;
  light* sun_ = nullptr;
};

TEST_F(RenderShadows, TheBoxShadesThePlaneAwayFromTheSunOnlyWhenShadowsAreOn) {
  struct row {
    const char* name;
    bool sun_casts, box_casts, quality_on, soft;
    bool shadow;
  };
  const row rows[] = {
      {"sun casts, soft", true, true, true, true, true},
      {"sun casts, hard", true, true, true, false, true},
      {"the sun's cast_shadows off", false, true, true, true, false},
      {"the box's cast_shadows off", true, false, true, true, false},
      {"shadows off in the quality settings", true, true, false, true, false},
  };
  // Without any shadow: the reference for every region.
  sun_->cast_shadows = false;
  const regions bare = measure(draw());
  ASSERT_GT(bare.sunny, 150.0f) << "the sun does not light the plane";
  EXPECT_NEAR(bare.shade, bare.sunny, 4.0f) << "without shadows both sides are alike";
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    sun_->cast_shadows = r.sun_casts;
    box_->cast_shadows = r.box_casts;
    render::quality().shadows = r.quality_on;
    render::quality().soft_shadows = r.soft;
    const frame_picture pic = draw();
    if (r.shadow && std::string_view(r.name) == "sun casts, soft") pic.save("render_smoke_shadows.png");
    const regions got = measure(pic);
    const render::frame_stats& s = shown_->renderer().stats();
    // Lit faces never shade themselves (no acne), on the plane and on the box's top alike.
    EXPECT_NEAR(got.sunny, bare.sunny, 3.0f);
    EXPECT_NEAR(got.top, bare.top, 3.0f);
    if (r.shadow) {
      EXPECT_LT(got.shade, bare.shade - 60.0f) << "no shadow behind the box";
      // The shadow starts at the box's foot (no peter-panning).
      EXPECT_LT(got.contact, bare.contact - 50.0f) << "the shadow does not reach the box";
      EXPECT_EQ(s.shadow_casters, r.box_casts ? 2 : 1);
      EXPECT_EQ(s.shadow_batches, 2);  // a plane and a box: two meshes
    } else {
      EXPECT_NEAR(got.shade, bare.shade, 3.0f);
      EXPECT_NEAR(got.contact, bare.contact, 3.0f);
    }
  }
}

// Casters the camera does not see still throw their shadow into its view, while the far end of
// the shadow distance fades it out.
TEST_F(RenderShadows, CastersOutOfViewShadeTheViewAndShadowsFadeWithDistance) {
  sun_->cast_shadows = true;
  const regions before = measure(draw());
  // A tall wall far out on the sun's side, beside the view: its shadow covers the sunny stretch.
  auto grey = std::make_shared<material>(shading::lit);
  thing("Wall", mesh_shape::box, {-12, 5.75f, -4}, {1, 11.5f, 12}, grey);
  for (const vec3& corner :
       {vec3(-11.5f, 0, 2), vec3(-11.5f, 11.5f, 2), vec3(-11.5f, 0, -10), vec3(-11.5f, 11.5f, -10)}) {
    const vec3 v = cam_->world_to_viewport_point(corner);
    ASSERT_TRUE(v.x < 0.0f || v.z < 0.0f) << "the wall should stand out of view: " << v.x << ", " << v.y << ", " << v.z;
  }
  const regions walled = measure(draw());
  EXPECT_LT(walled.sunny, before.sunny - 60.0f) << "the wall out of view cast no shadow";
  // A shadow distance shorter than the way to the box leaves it unshaded.
  render::quality().shadow_distance = 3.0f;
  const regions near_only = measure(draw());
  EXPECT_GT(near_only.shade, walled.shade + 60.0f);
}

}  // namespace
}  // namespace km::render_test
