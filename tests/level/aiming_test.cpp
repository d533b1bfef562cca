// The scope's touch look and its learned limits, the zoom, the crosshair's free look, the
// target marker and its focus routine, and the zoom toggle.
#include <map>
#include <optional>

#include "level/continues_zoom_pressed.h"
#include "rail_rig.h"

namespace km_test {
namespace {

using Tavix::ContinuesZoomPressed;
using Tavix::TVXGameController;

// The middle of the 1280 by 720 screen, where y grows upward. Drags start here, clear of the HUD.
constexpr km::vec2 centre{640.0f, 360.0f};

// ------------------------------------------------------------------ touch look

struct look_case {
  const char* name;
  // Empty leaves the profile without the value, which is a different case from storing 0.
  std::optional<float> stored_sensitivity;  // "sen_value" in the profile
  bool zoomed;
  km::vec2 drag;       // pixels
  km::vec2 want_turn;  // degrees of wanted yaw and pitch
};

class look_test : public rail_rig, public ::testing::WithParamInterface<look_case> {};

// The rate is field of view / 300 times the sensitivity: 60 / 300 = 0.2 degrees a pixel unzoomed,
// 3 / 300 = 0.01 zoomed. So 100 pixels turn 20 degrees in the wide view and 1 degree in the scope.
TEST_P(look_test, a_drag_turns_the_scope_by_its_field_of_view_over_300_degrees_a_pixel) {
  const look_case& c = GetParam();
  if (c.stored_sensitivity) set_sensitivity_pref(*c.stored_sensitivity);
  TVXGameController& gc = build();
  if (c.zoomed) {
    gc.ZoomPressed();
    // The zoom closes 57 degrees at 200 a second, about 0.285 s, so half a second is enough to
    // drag at the full zoom.
    seconds(0.5f);
    ASSERT_FLOAT_EQ(scope_camera_->field_of_view(), 3.0f);
  }
  drag(centre, c.drag);
  EXPECT_NEAR(gc.rotationXtemp, c.want_turn.x, 1e-3f);
  EXPECT_NEAR(gc.rotationYtemp, c.want_turn.y, 1e-3f);
  EXPECT_EQ(gc.finger_id, -1) << "the lifted finger no longer looks";
  // The scope takes the smoothed turn, which follows the wanted one from behind.
  EXPECT_TRUE(
      km::same_rotation(scope_camera_->tf().local_rotation(), km::euler(-gc.rotationY, gc.rotationX, 0.0f), 1e-4f));
  // The ratio works for turns to either side, but needs a wanted turn other than zero. It must lie
  // between a half and one: the smoothed yaw lags behind and does not overshoot.
  if (c.want_turn.x != 0.0f) {
    EXPECT_GT(gc.rotationX / c.want_turn.x, 0.5f);
    EXPECT_LE(gc.rotationX / c.want_turn.x, 1.0f + 1e-4f);
  }
  if (c.want_turn == km::vec2(0.0f)) {
    EXPECT_TRUE(km::same_rotation(scope_camera_->tf().local_rotation(), km::identity()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    drags, look_test,
    ::testing::Values(look_case{"no_stored_sensitivity_does_not_turn", std::nullopt, false, {100, 50}, {0, 0}},
                      look_case{"unzoomed_a_pixel_is_a_fifth_of_a_degree", 1.0f, false, {100, 50}, {20, 10}},
                      look_case{"the_sensitivity_scales_the_turn", 2.0f, false, {50, -25}, {20, -10}},
                      look_case{"zoomed_a_pixel_is_a_hundredth_of_a_degree", 1.0f, true, {-100, 40}, {-1, 0.4f}}),
    [](const auto& row) { return std::string(row.param.name); });

// Which finger looks: the first that lands off the HUD, until it lifts.
struct finger_step {
  enum kind { down, move, up } what;
  int finger;
  km::vec2 at;  // down and up: where; move: by how much from where it is
};

struct finger_case {
  const char* name;
  // Played in order by one test; fingers are told apart by number, so steps of two fingers may
  // interleave.
  std::vector<finger_step> steps;
  float want_yaw;
};

class look_finger_test : public rail_rig, public ::testing::WithParamInterface<finger_case> {};

TEST_P(look_finger_test, only_the_look_finger_turns_the_scope) {
  set_sensitivity_pref(1.0f);
  TVXGameController& gc = build();
  // Moves are given as offsets and the input wants positions, so each finger's last place is kept
  // here. The lift then happens where the finger ended, whatever position its step carries.
  std::map<int, km::vec2> where;
  for (const finger_step& s : GetParam().steps) {
    switch (s.what) {
      case finger_step::down:
        where[s.finger] = s.at;
        down(s.finger, s.at);
        break;
      // The start is read before the offset is added, so the next move or lift of this finger
      // begins where this one ended.
      case finger_step::move:
        move(s.finger, where[s.finger], s.at);
        where[s.finger] += s.at;
        break;
      case finger_step::up:
        up(s.finger, where[s.finger]);
        break;
    }
  }
  EXPECT_NEAR(gc.rotationXtemp, GetParam().want_yaw, 1e-3f);
}

using F = finger_step;
// At 0.2 degrees a pixel, 50 pixels are 10 degrees. The last two rows show that the landing point
// decides: a finger down on a control at x 1180 turns nothing over 300 pixels, while one landing
// at 1000 keeps looking as it crosses to 1200 and turns 40.
INSTANTIATE_TEST_SUITE_P(
    fingers, look_finger_test,
    ::testing::Values(
        finger_case{"one_finger", {{F::down, 1, {300, 300}}, {F::move, 1, {50, 0}}, {F::up, 1, {}}}, 10.0f},
        finger_case{"a_second_finger_is_ignored_while_the_first_looks",
                    {{F::down, 1, {300, 300}}, {F::down, 2, {900, 300}}, {F::move, 2, {100, 0}}, {F::move, 1, {50, 0}}},
                    10.0f},
        finger_case{"the_second_finger_stays_ignored_after_the_first_lifts",
                    {{F::down, 1, {300, 300}}, {F::down, 2, {900, 300}}, {F::up, 1, {}}, {F::move, 2, {100, 0}}},
                    0.0f},
        finger_case{"a_finger_landing_after_the_first_lifted_looks",
                    {{F::down, 1, {300, 300}}, {F::up, 1, {}}, {F::down, 2, {900, 300}}, {F::move, 2, {-50, 0}}},
                    -10.0f},
        finger_case{"a_finger_landing_on_a_hud_control_does_not_look",
                    {{F::down, 1, {1180, 100}}, {F::move, 1, {-300, 0}}, {F::up, 1, {}}},
                    0.0f},
        finger_case{"a_look_finger_may_pass_over_the_hud",
                    {{F::down, 1, {1000, 100}}, {F::move, 1, {200, 0}}, {F::up, 1, {}}},
                    40.0f}),
    [](const auto& row) { return std::string(row.param.name); });

// ------------------------------------------------------------------ learned limits

struct limit_case {
  const char* name;
  bool wall;
  km::vec2 drag;
  // Also the index into the two arrays the test builds, so their order must match. Values below 2
  // are limits of yaw, the others of pitch.
  int learned;   // 0 xMin, 1 xMax, 2 yMin, 3 yMax; -1 none
  float lo, hi;  // where the learned limit lies, degrees
};

class limit_test : public rail_rig, public ::testing::WithParamInterface<limit_case> {};

// Each first flag stays true until its limit is learned. A drag towards one edge must clear that
// flag alone, and with no wall to aim at none is cleared.
TEST_P(limit_test, the_first_time_the_aim_point_reaches_an_edge_the_wanted_turn_there_becomes_the_limit) {
  const limit_case& c = GetParam();
  set_sensitivity_pref(1.0f);
  rig_options o;
  o.wall = c.wall;
  TVXGameController& gc = build(o);
  // Read before the drag, because the open-sky row needs the overlay's untouched place to compare
  // with.
  const km::vec3 overlay_before = scope_parent_->tf().position();
  drag(centre, c.drag);
  const bool first[4] = {gc.firstXMin, gc.firstXMax, gc.firstYMin, gc.firstYMax};
  const float limit[4] = {gc.xMinLimit, gc.xMaxLimit, gc.yMinLimit, gc.yMaxLimit};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first[i], i != c.learned) << "limit " << i;
  if (c.learned < 0) {
    // Nothing under the centre line: the overlay stays where it was.
    EXPECT_EQ(scope_parent_->tf().position(), overlay_before);
    // With no limit learned the turn is not held back: 400 pixels give the full 80 degrees, well
    // past the screen's edge.
    EXPECT_NEAR(gc.rotationXtemp, c.drag.x * 0.2f, 1e-3f);
    return;
  }
  EXPECT_GT(limit[c.learned], c.lo);
  EXPECT_LT(limit[c.learned], c.hi);
  // The full drag asks for more than the upper bound of its row, 80 degrees against 62 for yaw and
  // 50 against 45 for pitch, so ending exactly on the limit shows that it was clamped.
  const float wanted = c.learned < 2 ? gc.rotationXtemp : gc.rotationYtemp;
  EXPECT_FLOAT_EQ(wanted, limit[c.learned]) << "the drag ended beyond the edge";
  // Further drags the same way stop at the limit; the overlay stays on the screen.
  drag(centre, c.drag);
  EXPECT_FLOAT_EQ(c.learned < 2 ? gc.rotationXtemp : gc.rotationYtemp, limit[c.learned]);
  const km::vec3 overlay = scope_parent_->tf().position();
  EXPECT_GE(overlay.x, 0.0f);
  EXPECT_LE(overlay.x, 1280.0f);
  EXPECT_GE(overlay.y, 0.0f);
  EXPECT_LE(overlay.y, 720.0f);
  EXPECT_FLOAT_EQ(overlay.x, gc.positionOnScreen.x);
  EXPECT_FLOAT_EQ(overlay.y, gc.positionOnScreen.y);
  // Back the other way the turn is free again.
  drag(centre, -c.drag * 0.5f);
  // The way back starts from the limit, not from the sum of the drags. Two drags right ask for 160
  // degrees, yet 200 pixels left must land 40 degrees below the limit at once, with no excess to
  // unwind first.
  const float back = c.learned < 2 ? gc.rotationXtemp : gc.rotationYtemp;
  const float step = (c.learned < 2 ? c.drag.x : c.drag.y) * 0.5f * 0.2f;
  EXPECT_NEAR(back, limit[c.learned] - step, 1e-3f);
}

// With a 60-degree view on a 16:9 screen the edges lie near 45.5 degrees of yaw and 29.8 of
// pitch; the wanted turn runs a little ahead of the scope, so the limits lie beyond them.
INSTANTIATE_TEST_SUITE_P(edges, limit_test,
                         ::testing::Values(limit_case{"right", true, {400, 0}, 1, 45.4f, 62.0f},
                                           limit_case{"left", true, {-400, 0}, 0, -62.0f, -45.4f},
                                           limit_case{"top", true, {0, 250}, 3, 29.7f, 45.0f},
                                           limit_case{"bottom", true, {0, -250}, 2, -45.0f, -29.7f},
                                           limit_case{"open_sky", false, {400, 0}, -1, 0.0f, 0.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Removing the waypoint's soldier sends the player on to the second one. The same 400 pixel drag
// there asks for another 80 degrees and must stop at the number learned before, not at a newly
// learned one.
TEST_F(rail_rig, the_limits_stay_learned_across_waypoints) {
  set_sensitivity_pref(1.0f);
  TVXGameController& gc = build();
  drag(centre, {400, 0});
  ASSERT_FALSE(gc.firstXMax);
  const float limit = gc.xMaxLimit;
  gc.RemoveElementFromArray(gc.currentWaypoint->enemies[0].get(), false);
  seconds(2.0f);
  // Without this check a player who had stayed at the first waypoint would pass the test too.
  ASSERT_EQ(gc.currentWaypoint.get(), w2_);
  drag(centre, {400, 0});
  EXPECT_FLOAT_EQ(gc.rotationXtemp, limit);
}

// ------------------------------------------------------------------ zoom

struct zoom_case {
  const char* name;
  // The frame count follows its press, so a short count lets the next press interrupt a zoom still
  // under way.
  std::vector<std::pair<bool, int>> presses;  // zoom in (true) or out, then that many frames
  float want_fov;
  bool want_changing;
};

class zoom_test : public rail_rig, public ::testing::WithParamInterface<zoom_case> {};

// At 60 frames a second the view changes by 200 / 60 = 3.33 degrees a frame, held between 60 and
// 3. A press sets the direction and the change carries on from the present value, without a jump.
TEST_P(zoom_test, the_field_of_view_moves_200_degrees_a_second_toward_the_last_press) {
  TVXGameController& gc = build();
  ASSERT_FLOAT_EQ(scope_camera_->field_of_view(), 60.0f);
  bool last = false;
  for (auto [in, n] : GetParam().presses) {
    if (in)
      gc.ZoomPressed();
    else
      gc.UnZoomPressed();
    frames(n);
    last = in;
  }
  EXPECT_NEAR(scope_camera_->field_of_view(), GetParam().want_fov, 1e-3f);
  EXPECT_EQ(gc.changeFov, GetParam().want_changing);
  // The mask and the panels belong to the last press, not to the finished zoom: they must already
  // have switched in the rows where the field of view is still moving.
  EXPECT_EQ(scope_camera_->culling_mask(), static_cast<std::uint32_t>(last ? zoom_mask : unzoom_mask));
  EXPECT_EQ(scope_panel_->active_self(), last);
  EXPECT_EQ(unscope_panel_->active_self(), !last);
}

// Worked through: 17 frames take off 56.67 and leave 3.33, still changing; the 18th is cut off at
// 3. Six frames in reach 40 and three out bring back 50. From a full zoom, six frames out give 3 +
// 20 = 23.
INSTANTIATE_TEST_SUITE_P(
    presses, zoom_test,
    ::testing::Values(
        zoom_case{"just_short_of_a_full_zoom", {{true, 17}}, 60.0f - 200.0f * 17 / 60, true},
        zoom_case{"a_full_zoom_takes_0_285_s", {{true, 18}}, 3.0f, false},
        zoom_case{"pressed_twice_quickly_it_turns_back_from_where_it_was", {{true, 6}, {false, 3}}, 50.0f, true},
        zoom_case{"out_of_a_full_zoom", {{true, 30}, {false, 6}}, 23.0f, true},
        zoom_case{"out_when_not_zoomed_stays_at_60", {{false, 3}}, 60.0f, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_rig, the_lens_shows_the_scope_cameras_own_picture_whose_centre_is_the_aim_point) {
  rig_options o;
  o.scope_picture = true;
  build(o);
  auto* view = scope_panel_->get_component_in_children<km::ui::raw_image>(true);
  ASSERT_NE(view, nullptr);
  // The same texture object is expected, not merely an equal picture, so the lens shows what the
  // scope camera renders.
  EXPECT_EQ(view->external_texture(), scope_camera_->target_texture().get());
  // The lens centre is the aim point only if the computed screen position and the overlay both sit
  // at mid-screen.
  EXPECT_LT(km::distance(km::vec2(controller_->positionOnScreen), centre), 1e-3f);
  EXPECT_LT(km::distance(km::vec2(scope_parent_->tf().position()), centre), 1e-3f);
}

TEST_F(rail_rig, the_zoom_toggle_opens_unzoomed_with_both_cues_and_flips_on_its_button_and_on_z) {
  TVXGameController& gc = build();
  // The cues are set before the toggle is added, since the toggle plays on its first frame and
  // would otherwise have nothing to sound.
  voice_->zoom_in = cue_;
  voice_->zoom_out = cue_;
  km::game_object& holder = child("ButtonZoom", *canvas_);
  auto* toggle = holder.add_component<ContinuesZoomPressed>();
  frames(1);
  EXPECT_EQ(toggle->gameControllerScript.get(), &gc);
  EXPECT_TRUE(voice_source_->is_playing());
  EXPECT_FALSE(toggle->zoomIn);
  EXPECT_FALSE(gc.isZooming);
  EXPECT_FALSE(scope_panel_->active_self());
  toggle->IsPressed();
  EXPECT_TRUE(toggle->zoomIn);
  EXPECT_TRUE(gc.isZooming);
  EXPECT_TRUE(scope_panel_->active_self());
  // The key goes through the same flip as the button: the press after IsPressed zooms out again,
  // and the release must not flip it a second time.
  key("z", true);
  key("z", false);
  EXPECT_FALSE(toggle->zoomIn);
  EXPECT_FALSE(gc.isZooming);
}

// The toggle is made before any controller exists. The first press flips zoomIn and finds the
// controller but does not pass the zoom on, so from then on the controller gets the state of the
// second press.
TEST_F(rail_rig, a_zoom_toggle_without_a_controller_finds_it_on_the_next_press_and_zooms_on_the_one_after) {
  km::game_object& holder = object("ButtonZoom");
  auto* toggle = holder.add_component<ContinuesZoomPressed>();
  frames(1);
  ASSERT_FALSE(toggle->gameControllerScript);
  TVXGameController& gc = build();
  toggle->IsPressed();
  EXPECT_TRUE(toggle->zoomIn);
  EXPECT_EQ(toggle->gameControllerScript.get(), &gc);
  EXPECT_FALSE(gc.isZooming);
  toggle->IsPressed();  // the flip went on: this one zooms out
  EXPECT_FALSE(toggle->zoomIn);
  EXPECT_FALSE(gc.isZooming);
  // No frame has run since the press, so the change is still pending even though the view is
  // already at 60 degrees; the next frame would settle it.
  EXPECT_TRUE(gc.changeFov);
}

// ------------------------------------------------------------------ crosshair and free look

struct free_look_case {
  const char* name;
  km::vec2 touch;
  bool look_at_enemies;
  // Positive pitch looks down, so the top edge, at y 720, wants -10 and the bottom edge +10.
  km::vec2 want;  // degrees added to the waypoint's yaw and pitch
};

class free_look_test : public rail_rig, public ::testing::WithParamInterface<free_look_case> {};

// The waypoint faces 30 degrees with a free look of 10, so a touch at the right edge gives a yaw
// of 40 and one at the left edge 20. The finger is not lifted, which keeps the crosshair at the
// edge while the view is checked.
TEST_P(free_look_test, the_crosshair_at_an_edge_turns_the_view_by_the_waypoints_free_look) {
  rig_options o;
  o.free_look = 10.0f;
  o.yaw = 30.0f;
  o.look_at_enemies = GetParam().look_at_enemies;
  build(o);
  down(1, GetParam().touch);
  frames(3);
  EXPECT_TRUE(player_->usingMouse);
  EXPECT_EQ(km::vec2(crosshair_->tf().position()), GetParam().touch);
  const km::quat want = km::euler(GetParam().want.y, 30.0f + GetParam().want.x, 0.0f);
  EXPECT_TRUE(km::same_rotation(player_->tf().rotation(), want, 1e-4f));
  // Body and head are both compared, because a turn given to one of them alone would part the view
  // from the player.
  EXPECT_TRUE(km::same_rotation(head_->tf().rotation(), want, 1e-4f));
}

// The corner row turns both axes at once. The last row touches the same point as the first, so the
// difference comes from the waypoint's look_at_enemies setting, which overrides the free look.
INSTANTIATE_TEST_SUITE_P(
    edges, free_look_test,
    ::testing::Values(free_look_case{"right_edge_turns_right", {1280, 360}, false, {10, 0}},
                      free_look_case{"left_edge_turns_left", {0, 360}, false, {-10, 0}},
                      free_look_case{"top_edge_looks_up", {640, 720}, false, {0, -10}},
                      free_look_case{"bottom_left_corner", {0, 0}, false, {-10, 10}},
                      free_look_case{"centre_keeps_the_waypoints_view", {640, 360}, false, {0, 0}},
                      free_look_case{"a_waypoint_that_looks_at_its_enemies_holds_the_view", {1280, 360}, true, {0, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(rail_rig, arrow_keys_move_the_crosshair_and_the_pointer_takes_it_back_with_the_recoil_on_top) {
  build();
  // Placed at the centre by hand, so the key's effect is measured from a known point: half a
  // second must carry it more than 60 pixels right and leave y alone.
  player_->aimPosition = km::vec3(640, 360, 0);
  key("right", true);
  seconds(0.5f);
  key("right", false);
  EXPECT_FALSE(player_->usingMouse);
  EXPECT_GT(player_->aimPosition.x, 700.0f);
  EXPECT_FLOAT_EQ(player_->aimPosition.y, 360.0f);
  // Set before the touch so that pointer and kick meet in the same aim point: 200 plus at most 30.
  // More than 220 means that most of the kick is still there when the touch is read.
  player_->currentRecoil = km::vec2(0.0f, 30.0f);
  down(1, {200, 200});
  EXPECT_TRUE(player_->usingMouse);
  EXPECT_NEAR(player_->aimPosition.x, 200.0f, 1e-3f);
  EXPECT_GT(player_->aimPosition.y, 220.0f) << "the kick lifts the aim point";
  // The finger stays down and still, so whatever moves the aim point now is the recoil fading.
  seconds(2.0f);
  EXPECT_NEAR(player_->aimPosition.y, 200.0f, 0.5f) << "and dies away";
}

// ------------------------------------------------------------------ target marker

struct marker_case {
  const char* name;
  float start_delay;
  bool game_over;
  // The marker is switched by hand in the test, so each row checks the following apart from
  // whatever shows or hides it in play.
  bool marker_on;
};

class marker_test : public rail_rig, public ::testing::WithParamInterface<marker_case> {};

TEST_P(marker_test, the_marker_follows_its_object_whenever_it_is_shown) {
  rig_options o;
  o.start_delay = GetParam().start_delay;
  TVXGameController& gc = build(o);
  // The arrival's focus picks its own object and lights the marker after half a second. Run any
  // earlier, the test would have its probe and marker state overwritten.
  seconds(0.6f);  // the arrival's focus is done
  gc.isGameOver = GetParam().game_over;
  km::game_object& probe = object("Probe", nullptr, km::vec3(3, 1, 8));
  gc.objToFocus = km::ref<km::game_object>(&probe);
  targeter_->set_active(GetParam().marker_on);
  const km::vec3 before = targeter_->tf().position();
  frames(1);
  // Projected after the frame, with the camera as that frame left it.
  const km::vec3 want = main_camera_->world_to_screen_point(probe.tf().position());
  const km::vec2 at(targeter_->tf().position());
  if (GetParam().marker_on) {
    EXPECT_LT(km::distance(at, km::vec2(want)), 1e-3f);
  } else {
    EXPECT_EQ(targeter_->tf().position(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(moments, marker_test,
                         ::testing::Values(marker_case{"while_playing", 0.0f, false, true},
                                           marker_case{"during_the_start_delay", 10.0f, false, true},
                                           marker_case{"after_the_end", 0.0f, true, true},
                                           marker_case{"a_hidden_marker_stays", 0.0f, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The two waits bracket the half-second delay: the marker is off at 0.4 s and on at 0.55 s.
// first_enemy is true until this focus has run, which is what tells it from the later ones that
// may let a civilian out.
TEST_F(rail_rig, the_first_focus_at_a_waypoint_points_at_its_first_soldier_and_releases_no_civilian) {
  rig_options o;
  o.civilian = true;
  o.soldiers = 2;
  TVXGameController& gc = build(o);
  EXPECT_TRUE(gc.first_enemy);
  seconds(0.4f);
  EXPECT_FALSE(targeter_->active_self());
  seconds(0.15f);
  EXPECT_TRUE(targeter_->active_self());
  EXPECT_TRUE(voice_source_->is_playing()) << "the pointer cue";
  EXPECT_FALSE(gc.first_enemy);
  ASSERT_TRUE(gc.objToFocus);
  EXPECT_EQ(gc.objToFocus->name(), "Chest");
  EXPECT_EQ(gc.objToFocus->parent(), gc.currentWaypoint->enemies[0].get());
  EXPECT_FALSE(civilian_->can_move || civilian_->can_stay_still);
}

// With even odds, 40 tries average 20 releases with a spread of about 3.2. The accepted 9 to 31
// lie more than three spreads either side, so chance rarely fails the test while a rule of nobody
// or everybody does.
TEST_F(rail_rig, each_later_focus_lets_a_waiting_civilian_out_about_half_the_time) {
  rig_options o;
  o.civilian = true;
  TVXGameController& gc = build(o);
  // Uses up the first focus, which releases nobody and would not belong in the count.
  seconds(0.6f);
  int released = 0;
  for (int i = 0; i < 40; ++i) {
    gc.EnableEnemyAttacking();
    seconds(0.6f);
    if (civilian_->can_move) ++released;
    // Cleared each round, or one release would be counted again in all the rounds after it.
    civilian_->can_move = false;
  }
  EXPECT_GT(released, 8);
  EXPECT_LT(released, 32);
}

// The order matters: the focus is started first and the soldier removed during its wait, so it
// wakes to an empty list. It then lights the marker and plays the cue but keeps the former object.
TEST_F(rail_rig, a_focus_at_a_waypoint_whose_soldiers_just_went_lights_the_marker_on_the_old_point) {
  rig_options o;
  // Removing the last soldier sends the player on; five seconds of delay keep him at this waypoint
  // until the focus has finished.
  o.move_delay = 5.0f;  // the player stays while the focus waits
  TVXGameController& gc = build(o);
  seconds(0.6f);
  ASSERT_TRUE(gc.objToFocus);
  km::game_object* old = gc.objToFocus.get();
  gc.EnableEnemyAttacking();  // waits its half second
  gc.RemoveElementFromArray(gc.currentWaypoint->enemies[0].get(), false);
  EXPECT_FALSE(targeter_->active_self()) << "a removal switches the marker off";
  EXPECT_TRUE(gc.currentWaypoint->enemies.empty());
  // Silenced here so that the sound found later must come from the focus that was waiting.
  voice_source_->stop();
  seconds(0.6f);
  EXPECT_TRUE(targeter_->active_self());
  EXPECT_TRUE(voice_source_->is_playing());
  EXPECT_EQ(gc.objToFocus.get(), old);
}

TEST_F(rail_rig, a_removal_lets_go_of_the_main_cameras_focus) {
  rig_options o;
  // Two soldiers, so that one remains after the removal and the waypoint is not cleared: the
  // camera lets go because of the removal, not because the player moves on.
  o.soldiers = 2;
  TVXGameController& gc = build(o);
  // The focus must really have been taken, or canLook being false afterwards would prove nothing.
  ASSERT_NE(focus_->SetEnemyObjectToFocusOn(w1_, 0, false), nullptr);
  gc.RemoveElementFromArray(gc.currentWaypoint->enemies[0].get(), false);
  EXPECT_FALSE(focus_->canLook);
}

}  // namespace
}  // namespace km_test
