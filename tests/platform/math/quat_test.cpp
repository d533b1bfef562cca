// Rotations: the Euler convention (Z, then X, then Y), round trips, look and from-to rotations,
// the angle formula with its threshold, interpolation and rotate-towards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

using math_test::near;
using math_test::same_angles;
using math_test::same_rotation_as;

// ---- the Euler convention -------------------------------------------------------------------

struct mapping_case {
  // Becomes the test's name suffix through case_name, so it must be unique in its table and hold
  // only letters, digits and underscores.
  const char* name;
  // Degrees about x (pitch), y (yaw) and z (roll), in that order, which is not the order in which
  // they are applied.
  vec3 euler;
  vec3 input;
  vec3 expected;
};

class MathEulerMapping : public testing::TestWithParam<mapping_case> {};

TEST_P(MathEulerMapping, RotatesVectorAsTheConventionSays) {
  const mapping_case& c = GetParam();
  // The operator and the named function are checked against the same row, so they cannot drift
  // apart in convention.
  EXPECT_TRUE(near(euler(c.euler) * c.input, c.expected, 1e-6f));
  EXPECT_TRUE(near(rotate(euler(c.euler), c.input), c.expected, 1e-6f));
}

INSTANTIATE_TEST_SUITE_P(Table, MathEulerMapping,
                         testing::Values(
                             // Yaw right: forward onto right.
                             mapping_case{"yaw_90_forward_to_right", {0, 90, 0}, vec3_forward, vec3_right},
                             mapping_case{"yaw_minus_90_forward_to_left", {0, -90, 0}, vec3_forward, vec3_left},
                             // Pitch down: forward onto down.
                             mapping_case{"pitch_90_forward_to_down", {90, 0, 0}, vec3_forward, vec3_down},
                             mapping_case{"pitch_minus_90_forward_to_up", {-90, 0, 0}, vec3_forward, vec3_up},
                             // Roll: right onto up.
                             mapping_case{"roll_90_right_to_up", {0, 0, 90}, vec3_right, vec3_up},
                             mapping_case{"yaw_keeps_up", {0, 123, 0}, vec3_up, vec3_up},
                             // Order matters: Z first, then X, then Y. Z takes +X to +Y, X (90) then takes +Y to +Z.
                             // (X first would leave +X alone and Z would then give +Y.)
                             mapping_case{"order_roll_then_pitch", {90, 0, 90}, vec3_right, vec3_forward},
                             // Z takes +X to +Y, Y leaves it. (Y first would give -Z, then Z leaves -Z.)
                             mapping_case{"order_roll_then_yaw", {0, 90, 90}, vec3_right, vec3_up},
                             // X takes +Z to -Y, Y leaves -Y. (Y first: +Z to +X, then X leaves +X.)
                             mapping_case{"order_pitch_then_yaw", {90, 90, 0}, vec3_forward, vec3_down}),
                         math_test::case_name());

TEST(MathEuler, IsYawTimesPitchTimesRoll) {
  const vec3 rows[] = {{10, 20, 30}, {-45, 170, 5}, {80, -30, 250}, {33, 0, -77}};
  for (const vec3& e : rows) {
    SCOPED_TRACE(math_test::str(e));
    // The rightmost factor turns a vector first, so this product rolls, then pitches, then yaws.
    // Swapping any two factors would describe another convention.
    const quat composed = angle_axis(e.y, vec3_up) * angle_axis(e.x, vec3_right) * angle_axis(e.z, vec3_forward);
    // Compares rotations and not components, because the two ways of building the quaternion may
    // differ in sign.
    EXPECT_TRUE(same_rotation_as(euler(e), composed, 1e-6f));
    // The components are copied into a vec4 only to measure their length; a rotation that is not
    // of unit length would also scale vectors.
    EXPECT_NEAR(magnitude(vec4{euler(e).x, euler(e).y, euler(e).z, euler(e).w}), 1.0f, 1e-6f);
  }
}

TEST(MathEuler, IdentityAndHalfTurns) {
  EXPECT_TRUE(same_rotation_as(euler(0, 0, 0), quat_identity, 0.0f));
  // A full turn uses the half angle 180, whose cosine is -1, so the result is close to minus the
  // identity. It is the same rotation, but a comparison by component would fail.
  EXPECT_TRUE(same_rotation_as(euler(0, 360, 0), quat_identity, 1e-6f));
  EXPECT_TRUE(near(euler(0, 180, 0) * vec3_forward, vec3_back, 1e-6f));
  EXPECT_TRUE(same_angles(euler_angles(quat_identity), vec3_zero, 0.0f));
}

// ---- Euler round trips over a grid ----------------------------------------------------------

// One row per pitch; each row covers a grid of yaw and roll values.
struct pitch_row {
  const char* name;
  float pitch;
};

class MathEulerRoundTrip : public testing::TestWithParam<pitch_row> {};

TEST_P(MathEulerRoundTrip, AnglesComeBackOrTheRotationDoes) {
  const float x = GetParam().pitch;
  // Mixes negative angles, quarter turns and values just beside the wrap points, such as 179, 180
  // and 359. -179 comes back as 181, so the comparison below works modulo 360.
  const float turns[] = {-179, -135, -90, -30, 0, 1, 45, 90, 135, 179, 180, 270, 359};
  for (float y : turns) {
    for (float z : turns) {
      SCOPED_TRACE(testing::Message() << "euler(" << x << ", " << y << ", " << z << ")");
      const quat q = euler(x, y, z);
      const vec3 back = euler_angles(q);
      // The range is half open. Adding 360 to a tiny negative angle rounds to exactly 360 in a
      // float, and that must not be returned.
      for (float a : {back.x, back.y, back.z}) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
      }
      // At gimbal lock (pitch +-90) only yaw and roll combined are determined: there the
      // angles need only give the same rotation (map vectors the same), not the same numbers.
      const bool gimbal_lock = std::fabs(x) == 90.0f;
      // Away from the lock the three angles are determined, given a pitch between -90 and 90, so
      // they must match the input.
      if (!gimbal_lock) {
        EXPECT_TRUE(same_angles(back, vec3{x, y, z}, 1e-3f));
      }
      // This part holds at the lock as well: angles taken from a rotation must rebuild that
      // rotation, whatever numbers were chosen.
      const quat again = euler(back);
      EXPECT_TRUE(same_rotation_as(again, q, 1e-5f));
      // Turning vectors is a check that does not go through same_rotation. The vector (1, 2, 3)
      // lies on no axis, so it moves under turns that leave one of the axis vectors alone.
      for (const vec3& v : {vec3_forward, vec3_up, vec3_right, vec3{1, 2, 3}})
        EXPECT_TRUE(near(again * v, q * v, 1e-4f)) << "vector " << math_test::str(v);
    }
  }
}

// 14 pitches by 13 yaws by 13 rolls give 2366 rotations. Once wrapped, each pitch is within -90 to
// 90; one beyond that range returns as different angles and would fail the comparison of numbers,
// so it has its own test below.
INSTANTIATE_TEST_SUITE_P(Grid, MathEulerRoundTrip,
                         testing::Values(pitch_row{"pitch_minus_90_gimbal_lock", -90}, pitch_row{"pitch_minus_89", -89},
                                         pitch_row{"pitch_minus_60", -60}, pitch_row{"pitch_minus_45", -45},
                                         pitch_row{"pitch_minus_30", -30}, pitch_row{"pitch_minus_1", -1},
                                         pitch_row{"pitch_0", 0}, pitch_row{"pitch_half", 0.5f},
                                         pitch_row{"pitch_15", 15}, pitch_row{"pitch_45", 45},
                                         pitch_row{"pitch_60", 60}, pitch_row{"pitch_89", 89},
                                         pitch_row{"pitch_90_gimbal_lock", 90},
                                         // Wrapped pitches: 330 is -30.
                                         pitch_row{"pitch_330", 330}),
                         math_test::case_name());

TEST(MathEuler, GimbalLockPutsTheTurnInYaw) {
  const vec3 back = euler_angles(euler(90, 30, 0));
  // With no roll to fold in, the yaw must come back unchanged.
  EXPECT_TRUE(same_angles(back, vec3{90, 30, 0}, 1e-3f));
  // Pitch down 90 with roll 40 and yaw 70 is the same as yaw 30 (70 - 40) with no roll.
  const vec3 locked = euler_angles(euler(90, 70, 40));
  EXPECT_TRUE(same_angles(locked, vec3{90, 30, 0}, 1e-2f));
  // Pitch up: yaw and roll add.
  const vec3 up_locked = euler_angles(euler(-90, 70, 40));
  // The sum is 70 + 40 = 110, all given as yaw. The tolerance is wider than for unlocked angles,
  // as near the lock a small rounding error in the quaternion becomes a larger one in the angle.
  EXPECT_TRUE(same_angles(up_locked, vec3{-90, 110, 0}, 1e-2f));
}

TEST(MathEuler, PitchBeyondNinetyComesBackEquivalent) {
  // (120, 0, 0) is the same rotation as (60, 180, 180).
  const vec3 back = euler_angles(euler(120, 0, 0));
  // The pitch is mirrored at 90, 180 - 120 = 60, and yaw and roll each gain half a turn to make up
  // for it.
  EXPECT_TRUE(same_angles(back, vec3{60, 180, 180}, 1e-3f));
}

// ---- angle-axis -----------------------------------------------------------------------------

TEST(MathQuat, AngleAxisRoundTrip) {
  // The axes (1, 1, 0) and (0, 0, -3) are not of unit length on purpose: angle_axis must normalise
  // them, and the axis comes back with length 1.
  const struct {
    float degrees;
    vec3 axis;
  } rows[] = {{90, vec3_up}, {30, vec3{1, 1, 0}}, {179, vec3{0, 0, -3}}, {0.5f, vec3_right}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.degrees);
    const axis_angle aa = to_angle_axis(angle_axis(r.degrees, r.axis));
    EXPECT_NEAR(aa.degrees, r.degrees, 1e-3f);
    EXPECT_TRUE(near(aa.axis, normalized(r.axis), 1e-4f));
  }
  // More than half a turn comes back the short way, about the opposite axis.
  const axis_angle long_way = to_angle_axis(angle_axis(270, vec3_up));
  // 360 - 270 = 90, with the axis flipped from up to down.
  EXPECT_NEAR(long_way.degrees, 90.0f, 1e-3f);
  EXPECT_TRUE(near(long_way.axis, vec3_down, 1e-5f));
  const axis_angle none = to_angle_axis(quat_identity);
  // The identity turns about no particular axis. Right is the fixed answer, so callers get a unit
  // vector and not the NaN of a division by zero.
  EXPECT_EQ(none.degrees, 0.0f);
  EXPECT_EQ(none.axis, vec3_right);
  // An axis of length zero cannot be normalised; the angle of 45 is dropped and no turn results.
  EXPECT_TRUE(same_rotation_as(angle_axis(45, vec3_zero), quat_identity, 0.0f));
}

// ---- look and from-to -----------------------------------------------------------------------

struct look_case {
  const char* name;
  vec3 forward;
  // Only a hint: it need not be of unit length or perpendicular to forward.
  vec3 up;
};

class MathLookRotation : public testing::TestWithParam<look_case> {};

TEST_P(MathLookRotation, MapsForwardAndKeepsUp) {
  const look_case& c = GetParam();
  const quat q = look_rotation(c.forward, c.up);
  // Stops here on NaN or infinity, so that a degenerate row reports the cause and not a string of
  // failed comparisons.
  ASSERT_TRUE(math_test::finite(q));
  EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
  EXPECT_TRUE(near(q * vec3_forward, normalized(c.forward), 1e-5f));
  // The part of up that is perpendicular to forward. For forward (0, 1, 1) and up (0, 1, 0) it is
  // (0, 0.5, -0.5) before normalising. It is zero when up is zero or parallel to forward.
  const vec3 wanted_up = normalized(project_on_plane(c.up, c.forward));
  // With no usable up the roll is free, so only the forward direction and the unit length are
  // required of such rows.
  if (wanted_up != vec3_zero) {
    EXPECT_TRUE(near(q * vec3_up, wanted_up, 1e-5f));
    // The order of the cross product fixes the handedness: up (+Y) cross forward (+Z) is right
    // (+X). Swapped, it would give left.
    EXPECT_TRUE(near(q * vec3_right, normalized(cross(c.up, c.forward)), 1e-5f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MathLookRotation,
    testing::Values(look_case{"straight_ahead", vec3_forward, vec3_up}, look_case{"right", vec3_right, vec3_up},
                    look_case{"behind", vec3_back, vec3_up}, look_case{"down_slope", vec3{1, -1, 2}, vec3_up},
                    look_case{"long_forward", vec3{0, 0, 50}, vec3_up},
                    look_case{"tilted_up_vector", vec3_forward, vec3{1, 1, 0}},
                    look_case{"up_not_perpendicular", vec3{0, 1, 1}, vec3_up},
                    look_case{"custom_up", vec3_up, vec3_back},
                    // Forward parallel to up: no plane for up; still a valid rotation.
                    look_case{"straight_up", vec3_up, vec3_up}, look_case{"straight_down", vec3_down, vec3_up},
                    look_case{"zero_up", vec3_right, vec3_zero}),
    math_test::case_name());

TEST(MathLookRotation, ZeroForwardIsIdentityAndMatchesEuler) {
  EXPECT_TRUE(same_rotation_as(look_rotation(vec3_zero), quat_identity, 0.0f));
  EXPECT_TRUE(same_rotation_as(look_rotation(vec3_right), euler(0, 90, 0), 1e-6f));
  // Looking straight down needs an up hint other than vec3_up. Pitch 90 takes up onto forward, so
  // forward is the hint that matches it.
  EXPECT_TRUE(same_rotation_as(look_rotation(vec3_down, vec3_forward), euler(90, 0, 0), 1e-6f));
}

TEST(MathFromTo, TurnsFromOntoTo) {
  // Besides ordinary pairs the rows hold equal vectors and exact opposites, whose cross product is
  // zero and gives no axis, and a pair only 1e-4 away from opposite, where the axis comes from a
  // very short vector.
  const struct {
    vec3 from, to;
  } rows[] = {{vec3_forward, vec3_right}, {vec3{1, 2, 3}, vec3{-3, 0, 1}}, {vec3_up, vec3_up},
              {vec3_forward, vec3_back},  {vec3{1, 1, 1}, -vec3{1, 1, 1}}, {vec3_right, vec3{-1, 1e-4f, 0}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(math_test::str(r.from) + " -> " + math_test::str(r.to));
    const quat q = from_to_rotation(r.from, r.to);
    ASSERT_TRUE(math_test::finite(q));
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    // Both sides are normalised because only the directions count; (1, 2, 3) and (-3, 0, 1) differ
    // in length.
    EXPECT_TRUE(near(q * normalized(r.from), normalized(r.to), 1e-4f));
    // The turn is no larger than the angle between the vectors, which rules out a rotation that
    // reaches the target with an extra twist. For opposite vectors this is 180, about whichever
    // perpendicular axis was chosen.
    EXPECT_NEAR(angle(q, quat_identity), angle(r.from, r.to), 1e-2f);
  }
  // A zero vector has no direction to turn from, so the answer is no turn.
  EXPECT_TRUE(same_rotation_as(from_to_rotation(vec3_zero, vec3_up), quat_identity, 0.0f));
  EXPECT_TRUE(same_rotation_as(from_to_rotation(vec3_forward, vec3_right), euler(0, 90, 0), 1e-6f));
}

// ---- the angle between rotations ------------------------------------------------------------

struct quat_angle_case {
  const char* name;
  quat a;
  quat b;
  float expected;
  // Zero for rows where the threshold must give exactly 0; other rows leave room for the rounding
  // of acos.
  float tolerance;
};

class MathQuatAngle : public testing::TestWithParam<quat_angle_case> {};

TEST_P(MathQuatAngle, FollowsTheFormula) {
  const quat_angle_case& c = GetParam();
  EXPECT_NEAR(angle(c.a, c.b), c.expected, c.tolerance);
  // The angle must not depend on the order of the two rotations.
  EXPECT_NEAR(angle(c.b, c.a), c.expected, c.tolerance);
}

// The angle is twice the acos of the absolute dot product. For a 270 degree turn the dot is
// cos(135) = -0.707, whose absolute value gives 2 * 45 = 90. Without the absolute value a negated
// quaternion would be reported as 360 away from itself.
INSTANTIATE_TEST_SUITE_P(
    Table, MathQuatAngle,
    testing::Values(quat_angle_case{"same", euler(10, 20, 30), euler(10, 20, 30), 0.0f, 0.0f},
                    quat_angle_case{"yaw_90", quat_identity, euler(0, 90, 0), 90.0f, 1e-3f},
                    quat_angle_case{"half_turn", quat_identity, euler(0, 180, 0), 180.0f, 1e-3f},
                    quat_angle_case{"three_quarter_turn_is_90", quat_identity, angle_axis(270, vec3_up), 90.0f, 1e-3f},
                    quat_angle_case{"negated_is_same", euler(10, 20, 30), -euler(10, 20, 30), 0.0f, 0.0f},
                    quat_angle_case{"composed", euler(0, 30, 0), euler(0, 30, 0) * euler(45, 0, 0), 45.0f, 1e-3f},
                    // |dot| = cos(0.05 deg) > 0.999999: reported as exactly 0.
                    quat_angle_case{"below_threshold_is_zero", quat_identity, angle_axis(0.1f, vec3_up), 0.0f, 0.0f},
                    // |dot| = cos(0.125 deg) < 0.999999: the formula's value.
                    quat_angle_case{"above_threshold_counts", quat_identity, angle_axis(0.25f, vec3_up), 0.25f, 5e-3f}),
    math_test::case_name());

TEST(MathQuatAngle, ThresholdIsOnTheDotProduct) {
  // Quaternions built straight from their dot with the identity.
  const auto with_dot = [](float d) { return quat(d, 0.0f, std::sqrt(1.0f - d * d), 0.0f); };
  // 0.9999995 is above the threshold 0.999999, so the small angle is cut to exactly 0.
  EXPECT_EQ(angle(quat_identity, with_dot(0.9999995f)), 0.0f);
  const float just_below = 0.9999980f;
  // About 0.23 degrees: just past the threshold the angle starts at a visible value and does not
  // grow smoothly from 0.
  const float expected = 2.0f * std::acos(just_below) * rad_to_deg;
  EXPECT_GT(angle(quat_identity, with_dot(just_below)), 0.0f);
  EXPECT_NEAR(angle(quat_identity, with_dot(just_below)), expected, 1e-3f);
}

// ---- interpolation --------------------------------------------------------------------------

TEST(MathQuatSlerp, ClampsItsFactor) {
  const quat a = euler(0, 0, 0);
  const quat b = euler(0, 90, 0);
  EXPECT_TRUE(same_rotation_as(slerp(a, b, 1.5f), b, 1e-6f));
  EXPECT_TRUE(same_rotation_as(slerp(a, b, -0.5f), a, 1e-6f));
  EXPECT_TRUE(same_rotation_as(slerp(a, b, 0.5f), euler(0, 45, 0), 1e-6f));
  // 1.5 * 90 = 135: the turn continues past b at the same rate, and a negative factor in the next
  // check turns backwards from a.
  EXPECT_TRUE(same_rotation_as(slerp_unclamped(a, b, 1.5f), euler(0, 135, 0), 1e-6f));
  EXPECT_TRUE(same_rotation_as(slerp_unclamped(a, b, -0.5f), euler(0, -45, 0), 1e-6f));
  EXPECT_TRUE(same_rotation_as(lerp(a, b, 2.0f), b, 1e-6f));
  // Halfway, a straight blend of two unit quaternions points the same way as slerp by symmetry. At
  // other factors inside the range the two differ in general, so only this one is compared with a
  // plain yaw.
  EXPECT_TRUE(same_rotation_as(lerp(a, b, 0.5f), euler(0, 45, 0), 1e-6f));
}

TEST(MathQuatSlerp, TakesTheShortWay) {
  const quat a = euler(0, 10, 0);
  const quat b = -euler(0, 50, 0);  // same rotation as yaw 50, opposite sign
  // Halfway from 10 to 50 is 30. The dot product of a and b is negative, so one of them must be
  // negated first; otherwise the path goes the long way round and its middle is yaw 210.
  EXPECT_TRUE(same_rotation_as(slerp(a, b, 0.5f), euler(0, 30, 0), 1e-6f));
  EXPECT_TRUE(same_rotation_as(lerp(a, b, 0.5f), euler(0, 30, 0), 1e-6f));
  // 350 and 10 degrees of yaw are 20 apart.
  EXPECT_TRUE(same_rotation_as(slerp(euler(0, 350, 0), euler(0, 10, 0), 0.5f), quat_identity, 1e-6f));
}

TEST(MathQuatSlerp, EvenSpeedAndUnitLength) {
  const quat a = euler(20, -40, 10);
  const quat b = euler(-30, 100, 60);
  const float total = angle(a, b);
  // 0.125 has an exact binary form, so the sum reaches 1 without error and the loop covers nine
  // factors, both ends included.
  for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
    const quat q = slerp(a, b, t);
    EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    // The angle from a must grow in proportion to t, a quarter of the total at 0.25. A normalised
    // straight blend has the right ends and middle but fails in between.
    EXPECT_NEAR(angle(a, q), t * total, 2e-2f) << "t " << t;
  }
}

struct rotate_towards_case {
  const char* name;
  quat from;
  quat to;
  // The largest turn allowed in one call, not in total.
  float max_degrees;
};

class MathRotateTowards : public testing::TestWithParam<rotate_towards_case> {};

TEST_P(MathRotateTowards, StepsWithoutOvershoot) {
  const rotate_towards_case& c = GetParam();
  quat q = c.from;
  float remaining = angle(q, c.to);
  // Caps the loop so that a rotation which stalls short of the target fails the final check
  // instead of hanging the test run.
  int steps = 0;
  // Until exactly on the target: within the angle formula's threshold rotate_towards returns the
  // target itself.
  while (q != c.to && steps < 1000) {
    const quat next = rotate_towards(q, c.to, c.max_degrees);
    // The slack absorbs float error in angle(), which loses precision for small turns because acos
    // is steep near 1.
    EXPECT_LE(angle(q, next), c.max_degrees + 1e-2f) << "step " << steps;
    const float left = angle(next, c.to);
    EXPECT_LE(left, remaining + 1e-2f) << "moved away at step " << steps;
    // Each full step takes off max_degrees; the last one lands on the target.
    if (remaining > c.max_degrees) {
      // With 90 degrees to go and steps of 20 the rest runs 70, 50, 30, 10 and then 0. With steps
      // of 30 rounding may leave slightly more than 30 before the last step; this branch accepts
      // that too, and one more call settles on the target.
      EXPECT_NEAR(left, remaining - c.max_degrees, 2e-2f) << "step " << steps;
    } else {
      // Compared by component, so the target itself must be returned with its sign. For
      // negated_target that is the negated quaternion, not just an equal rotation; otherwise the
      // loop condition would stay true.
      EXPECT_TRUE(next == c.to) << "step " << steps;
    }
    remaining = left;
    q = next;
    ++steps;
  }
  // For already_there the loop body does not run, and this line is the row's only check.
  EXPECT_TRUE(q == c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, MathRotateTowards,
                         testing::Values(rotate_towards_case{"yaw_in_steps", quat_identity, euler(0, 90, 0), 20.0f},
                                         rotate_towards_case{"exact_steps", quat_identity, euler(0, 90, 0), 30.0f},
                                         rotate_towards_case{"one_big_step", euler(10, 0, 0), euler(0, 20, 0), 360.0f},
                                         rotate_towards_case{"mixed", euler(20, -40, 10), euler(-30, 100, 60), 7.5f},
                                         rotate_towards_case{"negated_target", quat_identity, -euler(0, 45, 0), 10.0f},
                                         rotate_towards_case{"already_there", euler(1, 2, 3), euler(1, 2, 3), 5.0f}),
                         math_test::case_name());

TEST(MathQuat, InverseMultiplyNormalize) {
  const quat q = euler(30, 60, 90);
  // Unit quaternions times their inverse give the identity up to rounding.
  EXPECT_TRUE(same_rotation_as(multiply(q, inverse(q)), quat_identity, 1e-6f));
  EXPECT_TRUE(near(inverse(q) * (q * vec3{1, 2, 3}), vec3{1, 2, 3}, 1e-5f));
  // multiply(a, b) turns by b first.
  EXPECT_TRUE(near(multiply(euler(0, 90, 0), euler(90, 0, 0)) * vec3_forward, vec3_down, 1e-6f));
  EXPECT_TRUE(same_rotation_as(normalize(quat(2, 0, 0, 0)), quat_identity, 0.0f));
  // A zero quaternion has no length to divide by. Normalising and inverting it both give the
  // identity, which keeps NaN out of later products.
  EXPECT_TRUE(same_rotation_as(normalize(quat(0, 0, 0, 0)), quat_identity, 0.0f));
  EXPECT_TRUE(same_rotation_as(inverse(quat(0, 0, 0, 0)), quat_identity, 0.0f));
  // Not every component but w is zero here: y = 3 shrinks to 1, a half turn about the up axis.
  EXPECT_TRUE(same_rotation_as(normalized(quat(0, 0, 3, 0)), quat(0, 0, 1, 0), 0.0f));
}

}  // namespace
}  // namespace km
