#include "frontend/menu_scrolling.h"

#include <algorithm>
#include <cmath>

#include "frontend/level_catalogue.h"
#include "frontend/main_menu_1.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace kestrelmoor {

namespace {

// How near (world units, the canvas's pixels) the newest level's box must come to the centre
// marker's box for the road to stop gliding.
constexpr float scroll_arrival_distance = 0.2f;
constexpr float glide_speed = 0.3f;
constexpr float settle_speed = 10.0f;
constexpr float snap_rate = 15.0f;
// Below this time scale (a paused game) the keepers take a fixed share per frame instead.
constexpr float scroll_paused_scale = 0.1f;
constexpr float paused_factor = 0.2f;

// The gap between two boxes, negative when they overlap.
float box_distance(const km::physics2d::box_collider_2d& a, const km::physics2d::collider_2d& b) {
  auto half = [](const km::physics2d::collider_2d& c) {
    km::vec2 size(0.0f);
    if (const auto* box = dynamic_cast<const km::physics2d::box_collider_2d*>(&c)) size = box->size();
    const km::vec3 s = c.tf().lossy_scale();
    return km::vec2(std::abs(size.x * s.x), std::abs(size.y * s.y)) * 0.5f;
  };
  auto centre = [](const km::physics2d::collider_2d& c) {
    const km::vec3 p = c.tf().transform_point(km::vec3(c.offset(), 0.0f));
    return km::vec2(p.x, p.y);
  };
  const km::vec2 d = glm::abs(centre(a) - centre(b)) - (half(a) + half(b));
  return std::max(d.x, d.y);
}

float list_y(const km::game_object& o) { return o.tf().local_position().y; }

}  // namespace

// ---------------------------------------------------------------- ScrollRectSnap_vertical

void ScrollRectSnap_vertical::on_update() {
  km::game_object* list = panel.get();
  if (dragging || list == nullptr || bttn.empty()) return;
  const km::game_object* first = bttn.front().get();
  const km::game_object* last = bttn.back().get();
  if (first == nullptr || last == nullptr) return;
  km::vec3 p = list->tf().local_position();
  float target = p.y;
  if (p.y < -list_y(*first))
    target = -list_y(*first);
  else if (p.y > -list_y(*last))
    target = -list_y(*last);
  else
    return;
  p.y += (target - p.y) * std::clamp(km::eng().time().delta_time * snap_rate, 0.0f, 1.0f);
  list->tf().set_local_position(p);
}

// ---------------------------------------------------------------- levelSelection_Scroll

km::game_object* levelSelection_Scroll::entry(int n) const {
  if (n < 1 || n >= static_cast<int>(unlocked.size())) return nullptr;
  return unlocked[static_cast<std::size_t>(n)].get();
}

float levelSelection_Scroll::along(const km::game_object& o) const {
  const km::vec3 p = o.tf().local_position();
  return Scroll_Type_ == Scroll_Type::HORIZONTAL ? p.x : p.y;
}

void levelSelection_Scroll::on_enable() {
  if (km::game_object* list = panel.get()) {
    const float z = list->tf().local_position().z;
    list->tf().set_local_position(km::vec3(0.0f, 0.0f, z));
  }
  start = true;
  // The road holds the ten levels of the mission on show, so the player's newest level is
  // counted from that mission's first; beyond the road's ends it is the nearest end.
  const int entries = static_cast<int>(unlocked.size()) - 1;
  unlocked_level_number =
      std::clamp(open_levels() - main_menu_1::levels_in_mission * main_menu_1::mission_no, 1, std::max(entries, 1));
  newest_has_collider_ = false;
  if (km::game_object* newest = entry(unlocked_level_number)) {
    if (auto* box = newest->get_component<km::physics2d::box_collider_2d>()) {
      coll_size_x = box->size().x;
      coll_size_y = box->size().y;
      newest_has_collider_ = true;
    }
  }
  for (int n = 1; n < unlocked_level_number; ++n) {
    km::game_object* e = entry(n);
    if (e == nullptr) continue;
    if (auto* body = e->get_component<km::physics2d::rigid_body_2d>()) km::eng().destroy(*body);
    if (auto* box = e->get_component<km::physics2d::box_collider_2d>()) km::eng().destroy(*box);
  }
  speed = glide_speed;
  enabled_frame_ = km::eng().time().frame_count;
}

void levelSelection_Scroll::on_disable() {
  for (std::size_t n = 1; n < unlocked.size(); ++n) {
    km::game_object* e = unlocked[n].get();
    // A road that goes with its scene needs nothing back.
    if (e == nullptr || e->destroy_pending() || owner().destroy_pending()) continue;
    if (e->get_component<km::physics2d::rigid_body_2d>() == nullptr)
      if (auto* body = e->add_component<km::physics2d::rigid_body_2d>())
        body->set_body_type(km::physics2d::body_type::kinematic);
    if (e->get_component<km::physics2d::box_collider_2d>() == nullptr)
      if (auto* box = e->add_component<km::physics2d::box_collider_2d>())
        box->set_size(km::vec2(coll_size_x, coll_size_y));
  }
}

void levelSelection_Scroll::move_toward(float target) {
  km::game_object* list = panel.get();
  if (list == nullptr) return;
  const km::time_state& t = km::eng().time();
  const float k = t.time_scale < scroll_paused_scale ? paused_factor : std::clamp(t.delta_time * speed, 0.0f, 1.0f);
  km::vec3 p = list->tf().local_position();
  float& v = Scroll_Type_ == Scroll_Type::HORIZONTAL ? p.x : p.y;
  v += (target - v) * k;
  list->tf().set_local_position(p);
}

void levelSelection_Scroll::on_update() {
  km::game_object* newest = entry(unlocked_level_number);
  // A road shown by a tap in this frame still has the places of its last layout (or none, the
  // first time); the entries are where they belong from the next frame on.
  const bool laid_out = km::eng().time().frame_count > enabled_frame_;
  if (newest_has_collider_ && newest != nullptr && laid_out) {
    auto* box = newest->get_component<km::physics2d::box_collider_2d>();
    const km::physics2d::collider_2d* mid = mid_coll.get();
    if (box != nullptr && mid != nullptr && box_distance(*box, *mid) < scroll_arrival_distance) {
      start = false;
      speed = settle_speed;
      newest_has_collider_ = false;
      if (auto* body = newest->get_component<km::physics2d::rigid_body_2d>()) km::eng().destroy(*body);
      km::eng().destroy(*box);
    }
  }
  km::game_object* list = panel.get();
  if (list == nullptr || bttn.empty()) return;
  const km::game_object* first = bttn.front().get();
  const km::game_object* last = bttn.back().get();
  if (first == nullptr || last == nullptr) return;
  if (start) move_toward(-along(*last));
  if (dragging) return;
  const km::vec3 p = list->tf().local_position();
  if (Scroll_Type_ == Scroll_Type::VERTICAL) {
    if (p.y < -along(*first))
      move_toward(-along(*first));
    else if (p.y > -along(*last))
      move_toward(-along(*last));
  } else {
    if (p.x > -along(*first))
      move_toward(-along(*first));
    else if (p.x < -along(*last))
      move_toward(-along(*last));
  }
}

}  // namespace kestrelmoor
