// The kill cam's content check: a golden bullet without a camera that can follow its flight and
// bring the view back (its return component, the clip "cam_anim1", the bones' layer for the
// x-ray) is refused, naming the file and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "../game_test.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"

namespace km_test {
namespace {

struct bullet_case {
  const char* name;
  const char* flight;             // the flight controller's type
  const char* camera;             // the camera object's components, "" for no camera object
  std::vector<std::string> want;  // the findings' messages, in order
};
void PrintTo(const bullet_case& c, std::ostream* os) { *os << c.name; }

constexpr const char* full_camera =
    R"({"type": "camera"}, {"type": "animation_player", "fields": {"clips": ["clips/camera/cam_anim1.json"]}},
       {"type": "goBack_to_player"})";

std::string bullet_document(const bullet_case& c) {
  const bool camera = *c.camera != '\0';
  const std::string cam =
      camera ? fmt::format(R"(, "children": [{{"id": "cam", "name": "KillCam", "components": [{}]}}])", c.camera) : "";
  const std::string field = camera ? R"(, "fields": {"cam_object": {"ref": "cam"}})" : "";
  return fmt::format(
      R"({{"kestrelmoor": "template", "object": {{"name": "GoldenBullet", "components": [{{"type": "{}"{}}}]{}}}}})",
      c.flight, field, cam);
}

// The game's clips and project (its layer names) beside the one bullet template of the row.
class KillCamContentCheck : public game_test, public ::testing::WithParamInterface<bullet_case> {
 protected:
  KillCamContentCheck()
      : game_test(1, content_files{"killcam-rules",
                                   {"clips", "project.json"},
                                   {{"templates/killcam/bullet.json", bullet_document(GetParam())}}}) {}
};

TEST_P(KillCamContentCheck, AGoldenBulletNeedsACameraThatComesBack) {
  std::vector<std::string> found;
  for (const auto& err : km::content::check_all_content(*session_->content())) {
    if (err.file.find("templates/killcam/bullet.json") == std::string::npos) continue;
    EXPECT_NE(err.path.find("/objects/GoldenBullet/components/"), std::string::npos) << err.path;
    found.push_back(err.message);
  }
  EXPECT_EQ(found, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KillCamContentCheck,
    ::testing::Values(
        bullet_case{"complete", "golden_effect_controller", full_camera, {}},
        bullet_case{"complete_xray", "golden_effect_controller_xray", full_camera, {}},
        bullet_case{"no_camera", "golden_effect_controller", "", {"a golden bullet needs its kill-cam camera"}},
        bullet_case{
            "no_return",
            "golden_effect_controller",
            R"({"type": "camera"}, {"type": "animation_player", "fields": {"clips": ["clips/camera/cam_anim1.json"]}})",
            {"the kill-cam camera needs goBack_to_player, which brings the view back"}},
        bullet_case{"no_clip",
                    "golden_effect_controller",
                    R"({"type": "camera"}, {"type": "goBack_to_player"})",
                    {"the kill-cam camera needs the clip \"cam_anim1\""}},
        bullet_case{"xray_without_bones",
                    "golden_effect_controller_xray",
                    R"({"type": "camera", "fields": {"culling_mask": 1}},
                       {"type": "animation_player", "fields": {"clips": ["clips/camera/cam_anim1.json"]}},
                       {"type": "goBack_to_player"})",
                    {"the x-ray kill-cam camera must draw the layer \"skeleton\""}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
