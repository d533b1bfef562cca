// The scenario scripts of this layer (tests/scenarios/physics_*.scn), run in-process on a game
// session that knows this layer's types and worlds, and the sandbox scene's content.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "physics_test_support.h"
#include "platform/navigation/navigation.h"
#include "platform/physics2d/physics2d.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

class PhysicsScenario : public ::testing::Test {
 protected:
  PhysicsScenario() {
    km::physics::register_types();
    km::physics2d::register_types();
    km::nav::register_types();
    options_.in_memory_profile = true;
    options_.content_root = fs::path(KM_SOURCE_DIR) / "content";
  }
  ~PhysicsScenario() override {
    std::error_code ec;
    fs::remove_all(cache_, ec);
  }

  physics_log log_;
  km::app::session_options options_;
  km::app::game_session session_{options_};
  // The session's own systems: the game has exactly one of each.
  km::physics::physics_system& physics_ = session_.physics();
  km::nav::nav_system& nav_ = session_.navigation();
  fs::path cache_ = fs::temp_directory_path() / fmt::format("km_scenario_nav_{}", ::getpid());
};

TEST_F(PhysicsScenario, ScriptsPassWithWhatTheyExpect) {
  nav_.set_cache_directory(cache_);
  int scripts = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KM_SOURCE_DIR) / "tests" / "scenarios")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("physics_", 0) != 0 || entry.path().extension() != ".scn") continue;
    SCOPED_TRACE(name);
    ++scripts;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::ostringstream out;
    km::app::scenario_runner runner(session_, out);
    EXPECT_EQ(runner.run_text(text.str()), 0) << out.str();
    // Each "# expect-output:" line of the header is a line the runner printed.
    std::istringstream header(text.str());
    for (std::string line; std::getline(header, line);) {
      const std::string tag = "# expect-output: ";
      if (line.rfind(tag, 0) != 0) continue;
      EXPECT_NE(out.str().find(line.substr(tag.size())), std::string::npos) << out.str();
    }
  }
  EXPECT_GE(scripts, 1);
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(PhysicsScenario, SandboxSceneBuildsTheWorldFromItsFields) {
  ASSERT_TRUE(session_.scenes()->load_now("sandbox_physics"));
  km::engine& e = session_.eng();
  auto* crate3 = e.find_by_name("Crate3")->get_component<km::physics::rigid_body>();
  EXPECT_EQ(crate3->mass(), 5.0f);
  EXPECT_EQ(crate3->drag(), 0.1f);
  EXPECT_EQ(crate3->constraints(), static_cast<std::uint32_t>(km::physics::constraint::freeze_rotation_y));
  auto* zone = e.find_by_name("TriggerZone")->get_component<km::physics::box_collider>();
  EXPECT_TRUE(zone->is_trigger());
  EXPECT_EQ(zone->size(), km::vec3(6, 2, 6));
  EXPECT_EQ(e.find_by_name("Pillar")->get_component<km::physics::capsule_collider>()->height(), 3.0f);
  // A ray down at the course hits the ground, tagged as sand.
  km::ray_hit hit;
  ASSERT_TRUE(km::physics::raycast(km::vec3(-15, 10, 15), km::vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.object->tag(), "sand");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_GE(physics_.stats().static_colliders, 5u);
  EXPECT_EQ(physics_.stats().bodies, 3u);
  EXPECT_TRUE(nav_.ensure_mesh());
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

}  // namespace
}  // namespace km_test
