/*
 * Walks each object tree of a content document and reports golden bullets whose camera could not
 * run the kill cam. The path grows with each level of the walk, so an error can name the exact
 * component and field. Findings go only into the caller's list, and one bullet can add several.
 * Nothing is checked until the install function has registered the walk with the content system.
 */
#include "killcam/content_rules.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "killcam/go_back_to_player.h"
#include "killcam/golden_effect_controller.h"
#include "killcam/lookups.h"
#include "platform/animation/animation.h"
#include "platform/content/content_system.h"
#include "platform/render/camera.h"

namespace kestrelmoor {

namespace {

using km::content::error_list;

// Must stay equal to clip_name in golden_effect_controller.cpp, which looks the camera's animation
// up by that name.
constexpr std::string_view kill_cam_clip_name = "cam_anim1";

bool has_clip(const km::animation_player& a, std::string_view name) {
  if (a.clip && a.clip->name() == name) return true;
  for (const auto& c : a.clips)
    if (c && c->name() == name) return true;
  return false;
}

void check_flight(const golden_effect_controller& g, const std::string& path, const std::string& file,
                  error_list& errors) {
  const bool xray = g.component_type().is_a(golden_effect_controller_xray::static_type());
  const std::string at = path + "/components/" + (xray ? "golden_effect_controller_xray" : "golden_effect_controller");
  const km::game_object* cam = g.cam_object.get();
  // Without a camera the remaining checks have nothing to look at, so this one returns; the later
  // ones carry on and collect.
  if (cam == nullptr) {
    errors.push_back({file, at + "/cam_object", "a golden bullet needs its kill-cam camera"});
    return;
  }
  // The flight moves only the bullet's own transform, so a camera outside it would stay at the
  // muzzle.
  if (!cam->tf().is_child_of(g.tf()))
    errors.push_back({file, at + "/cam_object", "the kill-cam camera must be a part of the golden bullet"});
  if (cam->get_component<goBack_to_player>() == nullptr)
    errors.push_back(
        {file, at + "/cam_object", "the kill-cam camera needs goBack_to_player, which brings the view back"});
  const auto* anim = cam->get_component<km::animation_player>();
  if (anim == nullptr || !has_clip(*anim, kill_cam_clip_name))
    errors.push_back(
        {file, at + "/cam_object", fmt::format("the kill-cam camera needs the clip \"{}\"", kill_cam_clip_name)});
  const auto* view = cam->get_component<km::camera>();
  if (view == nullptr) {
    errors.push_back({file, at + "/cam_object", "the kill-cam camera object has no camera"});
  } else if (xray) {
    // A negative layer number means the name is unknown, and the layer check is then skipped.
    const int bones = km::layers::name_to_layer(layer_names::skeleton);
    // The x-ray flips the bones' layer: a view without it would show them except at the x-ray.
    if (bones >= 0 && !view->draws_layer(bones))
      errors.push_back({file, at + "/cam_object",
                        fmt::format("the x-ray kill-cam camera must draw the layer \"{}\"", layer_names::skeleton)});
  }
}

void visit(const km::game_object& o, const std::string& parent_path, const std::string& file, error_list& errors) {
  // A camera "cam" under a root "bullet" gets the path /objects/bullet/cam.
  const std::string path = parent_path + "/" + o.name();
  if (const auto* g = o.get_component<golden_effect_controller>()) check_flight(*g, path, file, errors);
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) visit(o.tf().child(i)->owner(), path, file, errors);
}

void check_kill_cam_document(const std::vector<km::game_object*>& roots, const std::string& file, error_list& errors) {
  for (const km::game_object* r : roots) visit(*r, "/objects", file, errors);
}

}  // namespace

void install_killcam_content_rules() { km::content::content_system::add_document_check(&check_kill_cam_document); }

}  // namespace kestrelmoor
