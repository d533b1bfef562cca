// Procedural meshes, materials and pictures without a GPU: shapes close outward-facing with the
// size asked for, per-renderer material copies leave the shared one alone, and broken or
// missing pictures and meshes become the placeholder with one error line naming them.
#include <filesystem>
#include <fstream>

#include "platform/content/content_system.h"
#include "render_test_support.h"

namespace km::render_test {
namespace {

// Checks geometry, materials and asset loading on the CPU side, reading back vertices, colours and
// log lines. Shapes are table-driven: a row holds the arguments for mesh::make and the triangle
// count and half-size expected back, and one parameterised test runs once per row. The material
// and texture tests build their objects directly. The asset tests write a temporary content
// folder, load from it through a content system, and count the error lines logged since the
// fixture's mark, so a fallback has to be both visible and reported once.
struct shape_case {
  const char* name;
  mesh_shape shape;
  vec3 size;
  int segments;
  std::size_t triangles;
  vec3 extents;
};

// Triangle counts for s segments: box 12; sphere (s/2 rings) 2*s*(rings-1); cylinder 4s; cone 2s;
// capsule with s = 8 (2 rings a cap): bands of 8 + 16 + 16 + 16 + 8 = 64.
// Round shapes are polygons inside their size: the first corner lies on +Z, so x may fall short.
const shape_case shapes[] = {
    {"box", mesh_shape::box, {2, 1, 4}, 12, 12, {1, 0.5f, 2}},
    {"sphere", mesh_shape::sphere, {1, 1, 1}, 8, 48, {0.5f, 0.5f, 0.5f}},
    {"cylinder", mesh_shape::cylinder, {1, 2, 1}, 6, 24, {0.433013f, 1, 0.5f}},  // sin(60) / 2
    {"cone", mesh_shape::cone, {1, 1, 1}, 10, 20, {0.475528f, 0.5f, 0.5f}},      // sin(72) / 2
    {"capsule", mesh_shape::capsule, {1, 2, 1}, 8, 64, {0.5f, 1, 0.5f}},
    {"plane", mesh_shape::plane, {10, 1, 10}, 12, 2, {5, 0, 5}},
    {"quad", mesh_shape::quad, {1, 1, 1}, 12, 2, {0.5f, 0.5f, 0}},
};

class RenderMeshShape : public ::testing::TestWithParam<shape_case> {};

TEST_P(RenderMeshShape, HasItsSizeAndFacesOutward) {
  const shape_case& c = GetParam();
  auto m = mesh::make(c.shape, c.size, c.segments);
  EXPECT_EQ(m->triangle_count(), c.triangles);
  EXPECT_TRUE(near3(m->local_bounds().extents, c.extents, 1e-4f));
  EXPECT_TRUE(near3(m->local_bounds().center, vec3(0.0f), 1e-4f));
  // Every face's normal (from its winding) points away from the shape's middle axis, or along
  // the facing side of a flat shape.
  const auto& v = m->vertices();
  // Vertices are not indexed: three in a row make one triangle.
  for (std::size_t i = 0; i < v.size(); i += 3) {
    // The cross product's length is twice the triangle's area, so a collapsed triangle gives zero
    // and fails the strict comparison below.
    const vec3 n = glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
    const vec3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
    // For a closed shape centred on the origin, the direction from the origin to a face's middle
    // points outward. A flat shape contains the origin, so that product would be zero and its
    // facing side is named instead.
    vec3 outward = centroid;
    if (c.shape == mesh_shape::plane) outward = {0, 1, 0};
    if (c.shape == mesh_shape::quad) outward = {0, 0, -1};
    // Subtracts the nearest point of the capsule's straight middle, which runs from -0.5 to 0.5
    // for height 2 and radius 0.5. A centroid at y = 0.8 keeps 0.3; one at y = 0.2 keeps 0 and
    // points straight sideways.
    if (c.shape == mesh_shape::capsule) outward.y -= glm::clamp(centroid.y, -0.5f, 0.5f);
    EXPECT_GT(glm::dot(n, outward), 0.0f) << "triangle " << i / 3 << " faces inward";
    EXPECT_TRUE(near3(v[i].normal, normalized(n), 1e-4f));
  }
}

// The shape's name becomes the test's suffix, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Render, RenderMeshShape, ::testing::ValuesIn(shapes),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RenderMesh, SharedShapesAreOneMesh) {
  auto a = mesh::shared(mesh_shape::cone, vec3(1), 7);
  auto b = mesh::shared(mesh_shape::cone, vec3(1), 7);
  auto c = mesh::shared(mesh_shape::cone, vec3(1), 8);
  // Both pointers are still held here, so equal addresses mean one mesh and not a reused
  // allocation.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
}

TEST(RenderMesh, HeightFieldFacesUpAndColoursBySlope) {
  auto flat = mesh::height_field(
      {10, 5, 10}, 4, [](float, float) { return 0.2f; },
      [](float, float slope) {
        return slope < 0.01f ? color32{0, 255, 0, 255} : color32{255, 0, 0, 255};
      });
  // 4 x 4 cells of two triangles make 32. The height function's 0.2 is scaled by the size's 5,
  // which puts the vertices at y = 1.
  EXPECT_EQ(flat->triangle_count(), 32u);
  for (const auto& v : flat->vertices()) {
    EXPECT_TRUE(near3(v.normal, {0, 1, 0}, 1e-5f));
    EXPECT_EQ(v.position.y, 1.0f);
    EXPECT_EQ(v.color, (color32{0, 255, 0, 255}));
  }
}

TEST(RenderMaterial, OwnCopyLeavesTheSharedOneAlone) {
  engine e;
  register_render_types();
  auto& a = e.create_object("A");
  a.add_component<mesh_filter>()->shape = mesh_shape::box;
  auto* ra = a.add_component<mesh_renderer>();
  auto& b = e.create_object("B");
  b.add_component<mesh_filter>()->shape = mesh_shape::box;
  auto* rb = b.add_component<mesh_renderer>();
  // Renderers authored alike share one material, so they draw in one batch.
  ASSERT_EQ(&ra->drawn_material(), &rb->drawn_material());
  // Taken before get_material() gives A its own copy, so it still refers to the material that B
  // draws with.
  const auto shared = ra->shared_material();
  ra->get_material().set_color("_EmissionColor", color::white);  // a hit flash on A only
  EXPECT_TRUE(ra->has_own_material());
  EXPECT_EQ(ra->drawn_material().get_color("_EmissionColor"), color::white);
  EXPECT_EQ(rb->drawn_material().get_color("_EmissionColor"), (color{0, 0, 0, 1}));
  EXPECT_EQ(shared->get_color("_EmissionColor"), (color{0, 0, 0, 1}));
  EXPECT_NE(ra->drawn_material().serial(), rb->drawn_material().serial());
  // Fresh materials read the neutral tint and white colour.
  material m;
  EXPECT_EQ(m.get_color("_TintColor"), (color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(m.get_color("_Color"), color::white);
  EXPECT_EQ(m.main_texture(), nullptr);
}

TEST(RenderTexture, PixelsRoundTripAndStayInside) {
  texture t(4, 2, {10, 20, 30, 255});
  const std::uint64_t v = t.version();
  t.set_pixel(3, 1, {255, 0, 0, 255});
  t.set_pixel(9, 9, {1, 2, 3, 4});  // outside: nothing happens
  t.apply();
  EXPECT_GT(t.version(), v);
  EXPECT_EQ(t.get_pixel(3, 1), (color32{255, 0, 0, 255}));
  // Reads clamp where writes are dropped. Corner (3, 0) still has the fill colour because the red
  // pixel went to (3, 1).
  EXPECT_EQ(t.get_pixel(99, -5), (color32{10, 20, 30, 255}));  // clamped to the corner (3, 0)
}

// A content folder of broken and good assets.
class RenderAssets : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folders.
  RenderAssets() : root_(std::filesystem::temp_directory_path() / ("km_render_assets_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_ / "textures");
    std::filesystem::create_directories(root_ / "meshes");
    write("textures/broken.png", "this is not a picture");
    write("meshes/tree.json", R"({"kestrelmoor": "mesh", "parts": [
      {"shape": "cylinder", "size": [0.3, 2, 0.3], "position": [0, 1, 0], "color": "#6B4F2A", "segments": 6},
      {"shape": "cone", "size": [2, 3, 2], "position": [0, 3.5, 0], "color": [0.2, 0.45, 0.2], "segments": 6}]})");
    write("meshes/bad.json", R"({"kestrelmoor": "mesh", "shape": "teapot"})");
    write("materials/glow.json", R"({"kestrelmoor": "material", "shading": "additive", "_TintColor": [1, 0.5, 0, 0.8],
      "_MainTex": "textures/missing.png"})");
    cs_ = std::make_unique<content::content_system>(e_, root_);
    register_render_loaders(*cs_);
    log::set_echo(false);
    // Marked last, so errors_naming() counts from here and ignores lines left by earlier tests.
    log::mark();
  }
  ~RenderAssets() override {
    log::set_echo(true);
    // The content system goes before the folder it reads from is deleted.
    cs_.reset();
    std::filesystem::remove_all(root_);
  }
  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(root_ / rel) << text;
  }
  std::size_t errors_naming(std::string_view part) const {
    std::size_t n = 0;
    const auto& lines = log::lines();
    for (std::size_t i = log::mark_position(); i < lines.size(); ++i)
      if (lines[i].lvl == log::level::error && lines[i].text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::filesystem::path root_;
  // Declared before cs_, which is built on it, so the engine is destroyed after the content
  // system.
  engine e_;
  std::unique_ptr<content::content_system> cs_;
  content::error_list errors_;
};

TEST_F(RenderAssets, UndecodablePictureIsThePlaceholderWithOneLine) {
  auto t = cs_->load_as<texture>("textures/broken.png", errors_);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->is_placeholder());
  EXPECT_EQ(t->get_pixel(0, 0), (color32{20, 0, 20, 255}));
  EXPECT_EQ(t->get_pixel(2, 0), (color32{255, 0, 255, 255}));
  // The failure goes to the log and not to this list.
  EXPECT_TRUE(errors_.empty());                           // the scene still starts
  cs_->load_as<texture>("textures/broken.png", errors_);  // cached: no second line
  EXPECT_EQ(errors_naming("content/textures/broken.png"), 1u);
}

TEST_F(RenderAssets, OversizedPictureIsNamedTooLargeByItsHeader) {
  // A 1x1 PNG whose header says 30000 x 30000: refused by its numbers, not "unknown image type".
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29);
  write("textures/huge.png", png + std::string(40, '\0'));
  auto t = cs_->load_as<texture>("textures/huge.png", errors_);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->is_placeholder());
  EXPECT_EQ(errors_naming("content/textures/huge.png: too large: 30000x30000 (at most 8192x8192)"), 1u);
}

TEST_F(RenderAssets, RunTimeSwapToAMissingPictureShowsThePlaceholder) {
  auto t = texture::load("textures/nowhere.png");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->is_placeholder());
  EXPECT_EQ(errors_naming("content/textures/nowhere.png: no such file; showing the magenta placeholder"), 1u);
}

TEST_F(RenderAssets, MeshDocumentsMergeTheirParts) {
  auto tree = cs_->load_as<mesh>("meshes/tree.json", errors_);
  ASSERT_TRUE(tree) << (errors_.empty() ? "" : errors_.front().text());
  EXPECT_FALSE(tree->is_placeholder);
  // By the counts above, with 6 segments: cylinder 4 * 6, cone 2 * 6.
  EXPECT_EQ(tree->triangle_count(), 24u + 12u);
  // The cylinder spans y 0 to 2 and the cone 2 to 5, so half the height is 2.5. The cone's radius
  // of 1 sets the width: sin(60) = 0.866 in x, the full 1 in z.
  EXPECT_TRUE(near3(tree->local_bounds().extents, {0.866025f, 2.5f, 1}, 1e-3f));
  // Parts are merged in document order, so the first vertex has the cylinder's #6B4F2A, which is
  // (107, 79, 42).
  EXPECT_EQ(tree->vertices().front().color, (color32{107, 79, 42, 255}));
  auto bad = cs_->load_as<mesh>("meshes/bad.json", errors_);
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->is_placeholder);
  // The line must name both the file and the place inside the document.
  EXPECT_EQ(errors_naming("content/meshes/bad.json: /shape"), 1u);
}

TEST_F(RenderAssets, MaterialDocumentKeepsGoingWithoutItsPicture) {
  auto m = cs_->load_as<material>("materials/glow.json", errors_);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind(), shading::additive);
  // The missing picture costs the material nothing else: its shading and tint are still read from
  // the document.
  EXPECT_EQ(m->get_color("_TintColor"), (color{1, 0.5f, 0, 0.8f}));
  ASSERT_TRUE(m->main_texture());
  EXPECT_TRUE(m->main_texture()->is_placeholder());
  EXPECT_EQ(errors_naming("textures/missing.png"), 1u);
}

}  // namespace
}  // namespace km::render_test
