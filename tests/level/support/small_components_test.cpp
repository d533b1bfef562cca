// The small screen and object components: the picture fade, the countdown bar, turning towards
// the player, the timed remover, the body pictures and the timed arrivals.
#include <cmath>

#include "level/support/change_textures.h"
#include "level/support/curve_fadeout_image.h"
#include "level/support/destroy_after.h"
#include "level/support/look_at_player.h"
#include "level/support/timed_release.h"
#include "level/support/timer_counter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::change_textures;
using kestrelmoor::curve_fadeout_image;
using kestrelmoor::destroy_after;
using kestrelmoor::look_at_player;
using kestrelmoor::timed_release;
using kestrelmoor::timer_counter;

// ---------------------------------------------------------------- the picture fade

class fade_test : public support_test {
 protected:
  fade_test() {
    veil_ = &object("Veil");
    image_ = veil_->add_component<km::ui::image>();
    image_->colour = km::color(0.2f, 0.1f, 0.1f, 1.0f);
    fade_ = veil_->add_component<curve_fadeout_image>();
    // A straight curve from 0 to 1 adds no bend of its own, so opacity should run evenly between
    // the two offsets below.
    fade_->curve = km::animation_curve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    fade_->initial_offset = 0.2f;
    fade_->final_offset = 0.9f;
    after_ = &object("After");
    // Hidden from the start, so finding it active later means the fade revealed it.
    after_->set_active(false);
    fade_->next_obj = {km::ref<km::game_object>(after_)};
  }
  km::game_object* veil_ = nullptr;
  km::ui::image* image_ = nullptr;
  curve_fadeout_image* fade_ = nullptr;
  km::game_object* after_ = nullptr;
};

TEST_F(fade_test, a_paused_game_still_completes_the_fade_through_its_fixed_steps) {
  // With game time stopped, time-based progress is nil and only the fixed step per frame can move
  // the fade.
  e().set_time_scale(0.0f);
  frames(1);
  // Starts at 1 because one frame has already run. The cap of 100 ends the loop if the fade never
  // finishes.
  int n = 1;
  while (fade_->incrementStep < 1.0f && n < 100) {
    frames(1);
    ++n;
  }
  // 33 steps of 0.03 reach 0.99 and the 34th passes 1.
  EXPECT_LE(n, 34) << "0.03 per frame while nothing else moves it";
  EXPECT_NEAR(image_->colour.a, 0.9f, 0.02f);
  EXPECT_FALSE(after_->active_self()) << "revealed on the frame after the fade is done";
  frames(1);
  EXPECT_TRUE(after_->active_self());
  e().set_time_scale(1.0f);
}

TEST_F(fade_test, at_normal_speed_it_follows_the_curve_from_the_start_to_the_final_opacity) {
  fade_->speed = 2.0f;  // half a second
  frames(1);
  EXPECT_LT(image_->colour.a, 0.3f) << "starts from the initial opacity";
  EXPECT_NEAR(image_->colour.r, 0.2f, 1e-4f) << "only the opacity fades";
  seconds(0.25f);
  const float halfway = image_->colour.a;
  // Both bounds are loose: they show that the fade is under way, not the exact value of the curve.
  EXPECT_GT(halfway, 0.3f);
  EXPECT_LT(halfway, 0.9f);
  seconds(0.3f);
  EXPECT_GE(fade_->incrementStep, 1.0f);
  EXPECT_NEAR(image_->colour.a, 0.9f, 0.02f);
}

TEST_F(fade_test, shown_again_it_starts_over_hides_what_it_revealed_and_can_switch_itself_off) {
  fade_->speed = 4.0f;
  fade_->should_disable = true;
  // At speed 4 the fade needs at most a quarter second, which leaves frames over for the reveal
  // and the switching off.
  seconds(0.5f);
  EXPECT_TRUE(after_->active_self());
  EXPECT_FALSE(veil_->active_self()) << "done and told to switch off";
  // No frame runs between this and the next three checks, so the reset has to happen in the
  // enabling itself.
  veil_->set_active(true);
  EXPECT_FLOAT_EQ(fade_->incrementStep, 0.0f);
  EXPECT_NEAR(image_->colour.a, 0.2f, 1e-4f);
  EXPECT_FALSE(after_->active_self());
  seconds(0.5f);
  EXPECT_TRUE(after_->active_self()) << "a second fade reveals again";
  EXPECT_FALSE(veil_->active_self());
}

TEST_F(fade_test, without_a_curve_the_fade_is_linear_rather_than_stuck) {
  // A curve without keys has no values to follow, yet the opacity must still arrive at the final
  // offset.
  fade_->curve = km::animation_curve{};
  fade_->speed = 2.0f;
  seconds(0.6f);
  EXPECT_GE(fade_->incrementStep, 1.0f);
  EXPECT_NEAR(image_->colour.a, 0.9f, 0.05f);
}

// ---------------------------------------------------------------- the countdown bar

class countdown_test : public support_test {
 protected:
  countdown_test() {
    bar_ = &object("Bar");
    // The bar is off before the timer is added, so a test can still change total_time; the count
    // starts when the bar is shown. The label is on a separate object and stays readable after the
    // bar switches off.
    bar_->set_active(false);
    fill_ = bar_->add_component<km::ui::image>();
    label_ = object("Seconds").add_component<km::ui::text_label>();
    timer_ = bar_->add_component<timer_counter>();
    timer_->counter_text = km::ref<km::ui::text_label>(label_);
  }
  // Runs until the bar switches off (at most `limit` frames); the label's values on the way.
  std::vector<std::string> count_down(int limit) {
    std::vector<std::string> shown;
    for (int i = 0; i < limit && bar_->active_self(); ++i) {
      frames(1);
      // Records a value only when it changes, so a run of "2", "2", "1" becomes "2", "1". The
      // empty test comes first because back() on an empty vector is undefined.
      if (shown.empty() || shown.back() != label_->text) shown.push_back(label_->text);
    }
    return shown;
  }
  km::game_object* bar_ = nullptr;
  km::ui::image* fill_ = nullptr;
  km::ui::text_label* label_ = nullptr;
  timer_counter* timer_ = nullptr;
};

TEST_F(countdown_test, five_seconds_count_down_from_5_to_0_while_the_bar_empties_then_it_switches_off) {
  bar_->set_active(true);
  // Nothing in the fixture adds a button, so it has to come from the timer.
  EXPECT_NE(bar_->get_component<km::ui::button>(), nullptr) << "the bar takes the touches on it";
  frames(1);
  // Slightly under 5 s remain here and the label still says "5", while just under 2.5 s remain
  // when the list below begins with "2". Both fit rounding to the nearest second; rounding down
  // would show "4" here, and rounding up "3" there.
  EXPECT_EQ(label_->text, "5");
  EXPECT_GT(fill_->fill_amount, 0.99f);
  seconds(2.5f);
  // 2.5 of 5 seconds are left, hence half a bar.
  EXPECT_NEAR(fill_->fill_amount, 0.5f, 0.02f);
  // A limit of 360 frames, well above what the remaining half of the count needs, so a bar that
  // never switches off fails the test instead of hanging it.
  const std::vector<std::string> rest = count_down(6 * 60);
  EXPECT_EQ(rest, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_FALSE(bar_->active_self());
  EXPECT_FLOAT_EQ(timer_->total_time, 5.0f) << "ready to count again";
  EXPECT_NEAR(real_now(), 5.0, 0.1);
}

TEST_F(countdown_test, it_counts_real_time_through_a_pause_and_counts_again_when_shown_next) {
  e().set_time_scale(0.0f);
  timer_->total_time = 2.0f;
  bar_->set_active(true);
  // Taken after the bar is shown and compared as a difference, so time spent before the count does
  // not matter.
  const double start = real_now();
  count_down(4 * 60);
  EXPECT_FALSE(bar_->active_self()) << "a paused game does not hold the count";
  EXPECT_NEAR(real_now() - start, 2.0, 0.05);
  bar_->set_active(true);
  frames(1);
  EXPECT_EQ(label_->text, "2");
  seconds(1.0f);
  // Hidden by hand after about one second, not by reaching the end, so the full time has to be
  // restored on this path too; otherwise the next showing would begin near "1".
  bar_->set_active(false);
  EXPECT_FLOAT_EQ(timer_->total_time, 2.0f) << "hidden mid-count, it is ready for a whole count";
  bar_->set_active(true);
  frames(1);
  EXPECT_EQ(label_->text, "2");
  e().set_time_scale(1.0f);
}

TEST_F(countdown_test, a_count_of_nothing_switches_off_at_once_without_dividing_by_it) {
  // The share of time left would be 0 / 0 here, which is NaN and would spoil the fill amount.
  timer_->total_time = 0.0f;
  bar_->set_active(true);
  frames(1);
  EXPECT_FALSE(bar_->active_self());
  EXPECT_FALSE(std::isnan(fill_->fill_amount));
}

// ---------------------------------------------------------------- turning towards the player

TEST_F(support_test, look_at_player_closes_a_tenth_of_the_turn_each_frame_and_follows_him) {
  km::game_object& player = make("Player", "Player");
  player.tf().set_position(km::vec3(10, 0, 0));
  km::game_object& head = object("Head");
  head.add_component<look_at_player>();
  auto angle_off = [&] {
    const km::vec3 to = km::normalized(player.tf().position() - head.tf().position());
    // The dot product of two unit vectors is the cosine of the angle between them. Rounding can
    // push it just past 1, where acos gives NaN, so it is clamped; 57.29578 turns radians into
    // degrees.
    return std::acos(std::clamp(km::dot(head.tf().forward(), to), -1.0f, 1.0f)) * 57.29578f;
  };
  EXPECT_NEAR(angle_off(), 90.0f, 0.01f);
  frames(1);
  // A tenth of 90 is 9, which leaves 81.
  EXPECT_NEAR(angle_off(), 81.0f, 0.1f);
  // Each frame keeps nine tenths of what is left, so after 90 more frames about 81 × 0.9^90, or
  // 0.006 degrees, remains.
  frames(90);
  EXPECT_LT(angle_off(), 0.1f);
  // From the x axis to behind the head is another quarter turn, closed at the same rate.
  player.tf().set_position(km::vec3(0, 0, -10));
  frames(90);
  EXPECT_LT(angle_off(), 0.5f);
  // The offset to the player is now the zero vector, which has no direction to normalise, so the
  // rotation must stay exactly as it was.
  player.tf().set_position(head.tf().position());
  const km::quat before = head.tf().rotation();
  frames(1);
  EXPECT_EQ(head.tf().rotation(), before) << "on top of him there is nowhere to turn";
}

// ---------------------------------------------------------------- the timed remover

TEST_F(support_test, destroy_after_removes_its_object_after_its_time_and_not_before) {
  object("Shell").add_component<destroy_after>()->destroy_time = 1.5f;
  object("Spark").add_component<destroy_after>()->destroy_time = -3.0f;
  frames(2);
  EXPECT_EQ(count_named("Spark"), 0u) << "a time below zero is no wait";
  // The two frames above plus 1.4 s still fall short of 1.5; the next 0.2 s goes past it.
  seconds(1.4f);
  EXPECT_EQ(count_named("Shell"), 1u);
  seconds(0.2f);
  EXPECT_EQ(count_named("Shell"), 0u);
}

// ---------------------------------------------------------------- body pictures

// A damage account of a soldier: the body picture drawn is recorded in its "text_no".
class body_account : public km::component {
  KM_COMPONENT(body_account, km::component)
 public:
  // -1 stands for no picture recorded, which keeps it distinct from picture 0.
  int text_no = -1;
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<body_account>().field<&body_account::text_no>("text_no");
  }
};

class body_test : public support_test {
 protected:
  body_test() {
    body_account::register_type();
    // The three textures differ in red (0, 80, 160), but the tests tell them apart by address, not
    // by colour.
    for (int i = 0; i < 3; ++i)
      pictures_.emplace_back(
          std::make_shared<km::texture>(2, 2, km::color32{static_cast<std::uint8_t>(80 * i), 0, 0, 255}));
  }
  // A soldier whose body (two parts) sits below its root.
  change_textures& soldier(bool not_random) {
    // Each call builds another soldier and points account_, torso_ and arm_ at it, so a test must
    // finish with one before asking for the next. The component goes on the body, between the
    // account on the root above and the arm below, and has to reach both.
    km::game_object& root = object("Soldier");
    account_ = root.add_component<body_account>();
    km::game_object& body = child("Body", root);
    torso_ = body.add_component<km::mesh_renderer>();
    arm_ = child("Arm", body).add_component<km::mesh_renderer>();
    auto* c = body.add_component<change_textures>();
    c->not_random = not_random;
    for (const auto& p : pictures_) c->textures.emplace_back(p);
    return *c;
  }
  const km::texture* worn(km::mesh_renderer* r) { return r->drawn_material().main_texture().get(); }
  std::vector<std::shared_ptr<const km::texture>> pictures_;
  body_account* account_ = nullptr;
  km::mesh_renderer* torso_ = nullptr;
  km::mesh_renderer* arm_ = nullptr;
};

TEST_F(body_test, a_body_with_three_pictures_wears_one_at_random_and_its_account_records_which) {
  std::vector<int> seen(3, 0);
  // If the draws are even and independent, the chance that 24 of them miss one of the three
  // pictures is about 3 × (2/3)^24, or 0.0002.
  for (int round = 0; round < 24; ++round) {
    change_textures& c = soldier(false);
    frames(1);
    // These two stop the test on failure, because the index is used on pictures_ and seen below.
    ASSERT_GE(c.texture_index, 0);
    ASSERT_LT(c.texture_index, 3);
    EXPECT_EQ(account_->text_no, c.texture_index);
    EXPECT_EQ(worn(torso_), pictures_[static_cast<std::size_t>(c.texture_index)].get());
    EXPECT_EQ(worn(arm_), worn(torso_)) << "every part of the body";
    seen[static_cast<std::size_t>(c.texture_index)] += 1;
  }
  for (int n : seen) EXPECT_GT(n, 0) << "each picture is drawn sometimes";
}

TEST_F(body_test, change_tex_picks_by_number_and_a_number_outside_the_list_is_refused) {
  change_textures& c = soldier(true);
  frames(1);
  EXPECT_EQ(c.texture_index, -1) << "not random: nothing drawn";
  EXPECT_EQ(account_->text_no, -1);
  // A valid choice comes first, so the refused numbers that follow have something to leave
  // unchanged.
  c.owner().send_message("change_tex", 2);
  EXPECT_EQ(worn(torso_), pictures_[2].get());
  // With three pictures the valid numbers are 0 to 2, so 3 is the first one past the end.
  c.owner().send_message("change_tex", 3);
  c.owner().send_message("change_tex", -1);
  EXPECT_EQ(c.texture_index, 2);
  EXPECT_EQ(worn(torso_), pictures_[2].get());
  EXPECT_TRUE(logged_error("picture 3 asked for, the list holds 3"));
}

// ---------------------------------------------------------------- timed arrivals

// An arrival: whether the message came before or after its own first frame.
class release_listener : public km::behaviour {
  KM_COMPONENT(release_listener, km::behaviour)
 public:
  std::vector<std::string> heard;
  bool started = false;
  void on_start() override { started = true; }
  // The text is chosen when the message arrives, so the list keeps the order of message and start
  // even when read much later.
  void start_shooting() { heard.push_back(started ? "after start" : "before start"); }
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<release_listener>().message<&release_listener::start_shooting>("start_shooting");
  }
};

TEST_F(support_test, timed_release_brings_its_objects_in_on_game_time_and_tells_each_after_it_started) {
  release_listener::register_type();
  km::game_object& host = object("Arrivals");
  auto* r = host.add_component<timed_release>();
  // With these settings the birds are due at 2, 5 and 8 s of game time and their messages one
  // second later, at 3, 6 and 9.
  r->first_after = 2.0f;
  r->every = 3.0f;
  r->message = "start_shooting";
  r->message_after = 1.0f;
  std::vector<km::game_object*> birds;
  for (int i = 0; i < 3; ++i) {
    km::game_object& b = object(fmt::format("Bird{}", i));
    b.add_component<release_listener>();
    // Switched off before any frame has run, so its start can only come after the release.
    b.set_active(false);
    r->objects.emplace_back(&b);
    birds.push_back(&b);
  }
  // Ten seconds would cover the whole schedule if it ran on real time.
  e().set_time_scale(0.0f);
  seconds(10.0f);
  EXPECT_FALSE(birds[0]->active_self()) << "nothing comes while the game stands still";
  e().set_time_scale(1.0f);
  seconds(1.9f);
  EXPECT_FALSE(birds[0]->active_self());
  // 2.1 s of game time: the first bird is in, but its message is not due until 3.
  seconds(0.2f);
  EXPECT_TRUE(birds[0]->active_self());
  EXPECT_FALSE(birds[1]->active_self());
  EXPECT_TRUE(birds[0]->get_component<release_listener>()->heard.empty());
  // 3.1 s, just past the first message.
  seconds(1.0f);
  EXPECT_EQ(birds[0]->get_component<release_listener>()->heard, (std::vector<std::string>{"after start"}));
  // 5.1 s, just past the second arrival.
  seconds(2.0f);
  EXPECT_TRUE(birds[1]->active_self());
  // Removed about three seconds before its turn, so the release meets a reference to an object
  // that no longer exists.
  e().destroy(*birds[2]);
  // 10.1 s, beyond the last arrival and the last message, so nothing is still pending in the
  // checks below.
  seconds(5.0f);
  EXPECT_EQ(birds[1]->get_component<release_listener>()->heard.size(), 1u);
  EXPECT_FALSE(r->enabled()) << "done once every object has come (a removed one is skipped)";
  // The removed bird counts too; were it left out, the total would stop at 2.
  EXPECT_EQ(r->released, 3);
}

TEST_F(support_test, timed_release_without_a_message_sends_none_even_with_no_wait) {
  release_listener::register_type();
  km::game_object& host = object("Arrivals");
  auto* r = host.add_component<timed_release>();
  // Both waits are zero and no message is set, so the arrival, the end of the work and any stray
  // message would fall within the few frames run here.
  r->first_after = 0.0f;
  r->every = 0.0f;
  km::game_object& a = object("A");
  a.add_component<release_listener>();
  a.set_active(false);
  r->objects.emplace_back(&a);
  frames(3);
  EXPECT_TRUE(a.active_self());
  EXPECT_TRUE(a.get_component<release_listener>()->heard.empty());
  EXPECT_FALSE(r->enabled());
}

}  // namespace
}  // namespace km_test
