// Render costs: a scene of 2,000 low-poly objects seen by a main camera (1280x720) and a scope
// camera (a 512x512 target), drawn by the engine (with and without the sun's shadows) and by a
// bare GL loop that draws the same meshes with the same shaders and no engine around them; and
// the null renderer's share of a headless frame.
//
// Run (software GL, two rasteriser threads):
//   cmake --build --preset release --target render_bench
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ./build/release/bench/render_bench
// (or under xvfb-run). Without a GL context the windowed cases are skipped with the reason.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <epoxy/gl.h>

#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/effects/effects.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/window/window.h"

namespace {

// The scene lays objects out 50 to a row, so 2,000 gives 40 rows, with z running from 8 to 8 + 39
// * 2.2 = 93.8, well inside the main camera's far plane of 500.
constexpr int object_count = 2000;
// Passed to the engine as the step of a frame however long that frame really took, so each
// iteration advances the same amount of game time.
constexpr float frame_dt = 1.0f / 60.0f;

// Falls back to a relative "content", resolved against the working directory, when no root is
// found. The engine's display and the bare loop both take their shaders from here, which keeps the
// two cases comparable.
std::filesystem::path content_dir() {
  auto root = km::content::content_system::find_root(nullptr);
  return root ? *root : std::filesystem::path("content");
}

// Indexed with i % 6, so the length has to stay in step with that modulus. Box is listed twice and
// therefore makes up about a third of the scene.
const km::mesh_shape shapes[] = {km::mesh_shape::box,  km::mesh_shape::sphere,  km::mesh_shape::cylinder,
                                 km::mesh_shape::cone, km::mesh_shape::capsule, km::mesh_shape::box};
// One shared material is made per entry, and the scene picks among them with a modulus of 6.
// Change the length and that modulus together.
const km::color palette[] = {{0.42f, 0.58f, 0.30f, 1}, {0.45f, 0.30f, 0.18f, 1}, {0.86f, 0.79f, 0.63f, 1},
                             {0.66f, 0.22f, 0.15f, 1}, {0.55f, 0.55f, 0.52f, 1}, {0.20f, 0.45f, 0.22f, 1}};

// The scene both cases draw: a field of props in front of the main camera, and a scope.
struct bench_scene {
  explicit bench_scene(km::engine& e) {
    km::register_render_types();
    km::register_effect_types();
    for (auto& c : palette) {
      auto m = std::make_shared<km::material>(km::shading::lit);
      m->set_color("_Color", c);
      materials.push_back(m);
    }
    for (int i = 0; i < object_count; ++i) {
      km::game_object& o = e.create_object("Prop");
      const int col = i % 50, row = i / 50;
      o.tf().set_position({static_cast<float>(col) * 2.0f - 49.0f, 0.5f, 8.0f + static_cast<float>(row) * 2.2f});
      o.tf().set_euler_angles({0.0f, static_cast<float>((i * 37) % 360), 0.0f});
      auto* f = o.add_component<km::mesh_filter>();
      f->shape = shapes[i % 6];
      f->segments = 8;
      auto* r = o.add_component<km::mesh_renderer>();
      r->set_shared_material(materials[static_cast<std::size_t>((i / 6) % 6)]);
      renderers.push_back(r);
    }
    km::game_object& sun = e.create_object("Sun");
    sun.tf().set_euler_angles({40, -30, 0});
    sun.add_component<km::light>()->cast_shadows = true;  // drawn while quality().shadows is on
    km::game_object& main = e.create_object("Main Camera");
    main.set_tag("MainCamera");
    main.tf().set_position({0, 14, -12});
    main.tf().set_euler_angles({22, 0, 0});
    main_camera = main.add_component<km::camera>();
    main_camera->set_clip_planes(0.3f, 500.0f);
    km::game_object& scope = e.create_object("Scope Camera");
    scope.tf().set_position({0, 14, -12});
    scope.tf().set_euler_angles({18, 5, 0});
    scope_camera = scope.add_component<km::camera>();
    scope_camera->set_field_of_view(12);
    scope_camera->set_depth(1);
    scope_camera->set_target_texture(std::make_shared<km::render_texture>(512, 512));
    // Shown in a corner, as the game shows it in the lens: a picture nothing shows is not drawn.
    auto* view = e.create_object("Scope View").add_component<km::screen_picture>();
    view->source = scope_camera;
    view->area = {0.75f, 0.05f, 0.2f, 0.2f};
  }
  std::vector<std::shared_ptr<km::material>> materials;
  std::vector<km::mesh_renderer*> renderers;
  km::camera* main_camera = nullptr;
  km::camera* scope_camera = nullptr;
};

// CPU time of every thread of the process (the rasteriser's too), in milliseconds: steadier than
// the wall clock on a shared machine, where other work takes turns with ours.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2000 +
  // 500 = 2500.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The session's display for the windowed cases, made once: opening GL is slow.
struct gl_run {
  // Declared first because the input system is constructed from it. Members are destroyed in
  // reverse order, so the scene, the display and the input system go before the engine they refer
  // to.
  km::engine e;
  km::input::input_system in{e, {}};
  std::unique_ptr<km::display> shown;
  std::unique_ptr<bench_scene> scene;
  // Handed to display::open to receive the reason for a failure; the windowed cases put it in
  // their skip message.
  std::string why;
  gl_run() {
    km::display_options o;
    o.window.width = 1280;
    o.window.height = 720;
    // With vsync on, presenting could wait for the display's refresh, and the frame time would
    // show that wait instead of the render cost.
    o.window.vsync = false;
    o.window.hidden = true;
    o.shader_folder = content_dir() / "shaders";
    shown = km::display::open(e, in, o, why);
    // The scene stays null when the display did not open, so callers must test shown before they
    // touch scene.
    if (shown) scene = std::make_unique<bench_scene>(e);
  }
};

// The static is built on the first call, so a run filtered to the headless cases never opens a
// display. A failed open is kept too and is not tried again. Both windowed benchmarks share this
// one engine, scene and context, so state that one of them changes is seen by the other.
gl_run& gl() {
  static gl_run r;
  return r;
}

// The sun's shadows at the quality settings a player may choose (render::quality()).
struct shadow_case {
  const char* label;
  bool on;
  int resolution;
  bool soft;
};
// The benchmark's second argument indexes this table directly, so the argument list at the
// registration must name existing rows. Row 0 still fills in a resolution and softness, though its
// shadows are off.
const shadow_case shadow_cases[] = {{"no shadows", false, 2048, true},
                                    {"shadows", true, 2048, true},
                                    {"hard shadows", true, 2048, false},
                                    {"shadows 1024", true, 1024, true}};

// First argument 0: both cameras clear to a colour, as the bare loop does; 1: both draw the sky.
// Second: a row of shadow_cases (0 without shadows, 1 the default quality). Third: the render
// scale in hundredths (100 full resolution, as the bare loop draws).
void engine_frame(benchmark::State& state) {
  gl_run& r = gl();
  if (!r.shown) {
    state.SkipWithError(("no GL context: " + r.why).c_str());
    return;
  }
  const km::camera_clear clear = state.range(0) == 1 ? km::camera_clear::skybox : km::camera_clear::solid_color;
  r.scene->main_camera->set_clear_flags(clear);
  r.scene->scope_camera->set_clear_flags(clear);
  const shadow_case& sc = shadow_cases[static_cast<std::size_t>(state.range(1))];
  km::quality_settings& q = km::render::quality();
  const km::quality_settings defaults;
  q = defaults;
  q.shadows = sc.on;
  q.shadow_resolution = sc.resolution;
  q.soft_shadows = sc.soft;
  q.render_scale = static_cast<float>(state.range(2)) / 100.0f;
  state.SetLabel(std::string(state.range(0) == 1 ? "sky, " : "colour clear, ") + sc.label +
                 (state.range(2) == 100 ? "" : ", scale " + std::to_string(state.range(2)) + "%"));
  const double cpu_before = process_cpu_ms();
  for (auto _ : state) {
    r.e.frame(frame_dt);
    glFinish();  // count the rasterising, not only the submission
  }
  state.counters["all_threads_cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
  const auto& s = r.shown->renderer().stats();
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["objects_drawn"] = s.instances;
  state.counters["render_step_ms"] = s.cpu_ms;
  state.counters["shadow_casters"] = s.shadow_casters;
  q = defaults;
}
BENCHMARK(engine_frame)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {100}})
    ->ArgsProduct({{1}, {0}, {75, 50}})
    ->ArgNames({"sky", "shadows", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same meshes, shaders and targets drawn by hand: matrices worked out once, one instanced
// draw per mesh and material for each camera, no culling, no engine frame.
class bare_gl {
 public:
  // Needs a current GL context and a finished scene. It sorts the renderers into groups of equal
  // mesh and material, uploads one vertex buffer and one matrix buffer per group, then makes the
  // targets and freezes both camera views, so that frame() has only GL calls and colour lookups
  // left to do.
  explicit bare_gl(bench_scene& sc) {
    program_ = build(content_dir() / "shaders" / "mesh.vert", content_dir() / "shaders" / "mesh.frag");
    struct group {
      const km::mesh* m;
      const km::material* mat;
      std::vector<km::mat4> models;
    };
    std::vector<group> groups;
    for (auto* r : sc.renderers) {
      const km::mesh* m = r->drawn_mesh().get();
      const km::material* mat = &r->drawn_material();
      // Compares addresses, not contents: two equal meshes held in separate objects would form two
      // groups. The search is linear, which costs setup time only.
      auto it = std::find_if(groups.begin(), groups.end(), [&](const group& g) { return g.m == m && g.mat == mat; });
      if (it == groups.end()) {
        groups.push_back({m, mat, {}});
        // push_back may have moved the storage, so the iterator is taken afresh before it is used.
        it = groups.end() - 1;
      }
      // The matrix is copied once here; an object moved later would still be drawn in its old
      // place by this loop.
      it->models.push_back(r->tf().local_to_world());
    }
    for (auto& g : groups) {
      draw d;
      d.mat = g.mat;
      d.vertices = static_cast<GLsizei>(g.m->vertices().size());
      d.instances = static_cast<GLsizei>(g.models.size());
      glGenVertexArrays(1, &d.vao);
      // Bound before the attribute calls because the vertex array records them, together with
      // whichever buffer is bound at each glVertexAttribPointer.
      glBindVertexArray(d.vao);
      GLuint vbo = 0, ibo = 0;
      glGenBuffers(1, &vbo);
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.m->vertices().size() * sizeof(km::mesh::vertex)),
                   g.m->vertices().data(), GL_STATIC_DRAW);
      using V = km::mesh::vertex;
      // The attribute numbers here and below have to match the input locations in mesh.vert, since
      // nothing looks them up by name.
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, position)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(offsetof(V, uv)));
      glEnableVertexAttribArray(3);
      // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                            reinterpret_cast<const void*>(offsetof(V, color)));
      glGenBuffers(1, &ibo);
      // Replacing the array buffer binding does not disturb the attributes above, which already
      // hold on to the vertex buffer.
      glBindBuffer(GL_ARRAY_BUFFER, ibo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.models.size() * sizeof(km::mat4)), g.models.data(),
                   GL_STATIC_DRAW);
      // A mat4 input takes four consecutive locations, here 4 to 7, one column each. Column 2 goes
      // to location 6 and starts two vec4s into the matrix.
      for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(km::mat4),
                              reinterpret_cast<const void*>(c * sizeof(km::vec4)));
        // A divisor of 1 moves on once per instance instead of once per vertex, so all vertices of
        // an object get the same matrix.
        glVertexAttribDivisor(4 + c, 1);
      }
      draws_.push_back(d);
    }
    // Unbound so that later attribute calls cannot alter the last group's vertex array.
    glBindVertexArray(0);
    glGenTextures(1, &white_);
    const unsigned char w[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, w);
    // The default minifying filter wants mipmaps and only level 0 is uploaded; without this line
    // the texture would be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    screen_ = make_target(1280, 720);
    scope_ = make_target(512, 512);
    // The view matrix is on the right, so it is applied to a world position first. Index 0 is the
    // main camera and 1 the scope.
    views_[0] = {sc.main_camera->projection_matrix() * sc.main_camera->world_to_camera_matrix(),
                 sc.main_camera->tf().position()};
    views_[1] = {sc.scope_camera->projection_matrix() * sc.scope_camera->world_to_camera_matrix(),
                 sc.scope_camera->tf().position()};
  }

  // Draws the scope view, then the main view, each into its own offscreen target, and copies the
  // main one to the window. It sets the program, depth, culling and winding on each call because
  // the engine's renderer uses the same context and may have left other state behind.
  void frame(km::window& w) {
    glUseProgram(program_);
    // Looks the location up by name on each use. A name the linked program does not use gives -1,
    // and glUniform calls ignore that location.
    auto u = [this](const char* n) { return glGetUniformLocation(program_, n); };
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // GL's default front face is counter-clockwise. With culling on, the wrong choice here would
    // drop the faces turned to the camera and show the far sides.
    glFrontFace(GL_CW);
    glBindTexture(GL_TEXTURE_2D, white_);
    const target* targets[2] = {&scope_, &screen_};
    for (int v = 0; v < 2; ++v) {
      const target& t = *targets[v];
      // The targets list the scope first while views_ holds the main camera first, so the index is
      // swapped: pass 0 draws views_[1] into scope_.
      const view& vw = views_[v == 0 ? 1 : 0];
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glViewport(0, 0, t.w, t.h);
      glClearColor(0.5f, 0.6f, 0.8f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glUniformMatrix4fv(u("u_view_projection"), 1, GL_FALSE, &vw.vp[0][0]);
      glUniform3f(u("u_camera_position"), vw.eye.x, vw.eye.y, vw.eye.z);
      // The lighting and fog values from here on are constants; the scene's own light component is
      // not read by this loop.
      glUniform3f(u("u_ambient"), 0.4f, 0.4f, 0.45f);
      glUniform3f(u("u_sun_direction"), 0.3f, -0.7f, 0.6f);
      glUniform3f(u("u_sun_color"), 1.0f, 0.95f, 0.9f);
      glUniform1i(u("u_point_count"), 0);
      glUniform4f(u("u_fog"), 0, 0, 0, 0);
      glUniform4f(u("u_uv_transform"), 1, 1, 0, 0);
      glUniform4f(u("u_tint"), 0.5f, 0.5f, 0.5f, 0.5f);
      glUniform4f(u("u_emission"), 0, 0, 0, 1);
      glUniform1i(u("u_kind"), 0);
      for (const draw& d : draws_) {
        const km::color c = d.mat->main_color();
        glUniform4f(u("u_color"), c.r, c.g, c.b, c.a);
        glBindVertexArray(d.vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, d.vertices, d.instances);
      }
    }
    // Source and destination rectangles are both 1280x720, so the copy is one to one and the
    // filter scales nothing. The size must follow that of screen_ and of the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    w.present();
    // Waits for the rasterising, as the engine case does after its frame; without it this loop
    // would be timed on submission alone.
    glFinish();
  }

 private:
  struct draw {
    // Borrowed from the scene, which must outlive this object; the colour is read through it at
    // each draw.
    const km::material* mat;
    GLuint vao = 0;
    GLsizei vertices = 0, instances = 0;
  };
  struct target {
    GLuint fbo = 0;
    int w = 0, h = 0;
  };
  struct view {
    km::mat4 vp{1.0f};
    km::vec3 eye{0.0f};
  };
  // Makes a colour texture and a depth buffer of equal size. Depth is a renderbuffer because it is
  // only tested against, never sampled. The new framebuffer is left bound, which does no harm
  // since frame() binds its own.
  static target make_target(int w, int h) {
    target t{0, w, h};
    GLuint colour = 0, depth = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return t;
  }
  // Reads the whole file; one that cannot be opened yields an empty string.
  static std::string text(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static GLuint build(const std::filesystem::path& vs_path, const std::filesystem::path& fs_path) {
    auto stage = [](GLenum kind, const std::string& src) {
      GLuint s = glCreateShader(kind);
      // The pointer only has to last through glShaderSource, which copies the text.
      const char* c = src.c_str();
      glShaderSource(s, 1, &c, nullptr);
      glCompileShader(s);
      return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, stage(GL_VERTEX_SHADER, text(vs_path)));
    glAttachShader(p, stage(GL_FRAGMENT_SHADER, text(fs_path)));
    glLinkProgram(p);
    return p;
  }
  GLuint program_ = 0, white_ = 0;
  std::vector<draw> draws_;
  target screen_, scope_;
  view views_[2];
};

void bare_gl_frame(benchmark::State& state) {
  gl_run& r = gl();
  if (!r.shown) {
    state.SkipWithError(("no GL context: " + r.why).c_str());
    return;
  }
  // Built after the check above, because the constructor makes GL calls and reads the scene. The
  // library may call this function several times to settle the iteration count; being static, the
  // uploads happen once, and before the CPU clock is first read.
  static bare_gl bare(*r.scene);
  const double cpu_before = process_cpu_ms();
  for (auto _ : state) bare.frame(r.shown->win());
  state.counters["all_threads_cpu_ms"] = (process_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(bare_gl_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Headless: the same scene, frames of the fixed step, with the null renderer and without any.
void headless_frame(benchmark::State& state) {
  // A private engine instead of the shared one, so this case needs no display and is untouched by
  // the windowed runs.
  km::engine e;
  bench_scene sc(e);
  // Declared after the engine so that it is destroyed first. For argument 0 it stays null; the
  // difference between the two runs is the null renderer's share.
  std::unique_ptr<km::render::render_system> null_renderer;
  if (state.range(0) == 1) null_renderer = km::render::make_null_renderer(e);
  for (auto _ : state) e.frame(frame_dt);
  state.SetLabel(state.range(0) == 1 ? "null renderer" : "no renderer");
}
BENCHMARK(headless_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The null renderer's own step, alone.
void null_render_step(benchmark::State& state) {
  km::engine e;
  bench_scene sc(e);
  auto r = km::render::make_null_renderer(e);
  for (auto _ : state) r->render_frame();
}
BENCHMARK(null_render_step)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  // Software GL with two rasteriser threads unless told otherwise, and a GL context without a
  // display when there is none.
  setenv("LP_NUM_THREADS", "2", 0);
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
