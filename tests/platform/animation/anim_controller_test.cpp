// The animation controller as scripts of frames of 1/60 s: triggers and bools move it between
// states in the animation step of the frame they were set in, blends take their duration, exit
// times wait for the source's normalised time, tags are tested, and bad controllers are refused
// at load with one error line naming the controller.
#include <string>
#include <vector>

#include "anim_test_support.h"

namespace km_test {
namespace {

using km::animator;

// A soldier's controller: idle (looping) -> run on "run", any state -> die on the trigger
// "die", hit (once) -> idle at 0.9 of hit, idle -> aim blending over 0.25 s on "aim".
const char* soldier_controller = R"({
  "kestrelmoor": "controller",
  "parameters": {"run": "bool", "aim": "bool", "die": "trigger", "speed": {"type": "float", "default": 0.2},
                 "wave": "int"},
  "layers": [{
    "name": "base", "default": "idle",
    "states": [
      {"name": "idle", "tag": "idle_tag", "clip": "clips/idle.json"},
      {"name": "run", "tag": "moving", "clip": "clips/run.json"},
      {"name": "hit", "tag": "hit_tag", "clip": "clips/hit.json", "loop": false},
      {"name": "aim", "tag": "firing_stand_tag", "clip": "clips/idle.json"},
      {"name": "die", "clip": "clips/hit.json", "loop": false}
    ],
    "transitions": [
      {"from": "idle", "to": "run", "when": ["run", "speed > 0.1"]},
      {"from": "run", "to": "idle", "when": ["!run"]},
      {"from": "hit", "to": "idle", "exit_time": 0.9},
      {"from": "idle", "to": "aim", "when": ["aim"], "duration": 0.25},
      {"from": "any", "to": "die", "when": ["die"]}
    ]
  }]
})";

// Steps one figure through a small controller and compares states, times and poses with counted
// frames. The three clips put the Hips at heights that tell them apart: idle climbs from 0 to 1,
// run holds 5 and hit holds 9. Requests made through parameters or play take effect in the next
// animation step, so the tests set something, run frames and then read the state. The first frame
// only enters the default state at time zero, which is why many counts are one more than the time
// they measure.
class AnimController : public anim_test {
 protected:
  AnimController() {
    // The climb is a straight line over one second, so the height equals the clip's time: 0.5 s
    // gives 0.5. Tests of speed and removal read the clock from the pose in this way.
    write("clips/idle.json", R"({"kestrelmoor": "clip", "length": 1, "wrap": "loop",
      "tracks": {"Hips": {"position.y": [[0, 0, 1, 1], [1, 1, 1, 1]]}}})");
    write("clips/run.json", R"({"kestrelmoor": "clip", "length": 0.5, "wrap": "loop",
      "tracks": {"Hips": {"position.y": [[0, 5], [0.5, 5]]}},
      "events": [{"time": 0.25, "method": "step"}]})");
    write("clips/hit.json",
          R"({"kestrelmoor": "clip", "length": 1, "tracks": {"Hips": {"position.y": [[0, 9], [1, 9]]}}})");
    write("controllers/soldier.json", soldier_controller);
  }

  // Any load error is added as a failure, so a fault in the shared controller shows up by its own
  // message and not only as a wrong state later.
  animator& soldier(km::game_object& o) {
    km::content::error_list errs;
    auto* a = o.add_component<animator>();
    a->controller = cs_->load_as<km::animator_controller>("controllers/soldier.json", errs);
    for (const auto& x : errs) ADD_FAILURE() << x.text();
    return *a;
  }
  static std::string current(const animator& a) { return std::string(a.current_state_info(0).name); }
};

TEST_F(AnimController, ParametersMoveItInTheAnimationStepOfTheFrameTheyWereSetIn) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  // This frame enters idle; before it there is no advanced state to test.
  frames(1);
  EXPECT_EQ(current(a), "idle");
  EXPECT_TRUE(a.current_state_info(0).is_tag("idle_tag"));

  a.set_bool("run", true);  // "speed" is 0.2 by default, so both conditions hold
  EXPECT_EQ(current(a), "idle") << "nothing changes before the animation step";
  frames(1);
  EXPECT_EQ(current(a), "run");
  EXPECT_TRUE(a.current_state_info(0).is_tag("moving"));
  EXPECT_EQ(a.current_state_info(0).normalized_time, 0.0f) << "a state entered in a step starts there";
  frames(15);
  // 15 frames are 0.25 s, half of run's 0.5 s clip.
  EXPECT_NEAR(a.current_state_info(0).normalized_time, 15.0f / 30.0f, 1e-4f);

  // With the speed at 0 the second condition fails, and setting "run" again is no longer enough:
  // all the conditions of a transition must hold together.
  a.set_float("speed", 0.0f);
  a.set_bool("run", false);
  frames(1);
  EXPECT_EQ(current(a), "idle");
  a.set_bool("run", true);
  frames(1);
  EXPECT_EQ(current(a), "idle") << "speed 0 does not pass \"speed > 0.1\"";
}

TEST_F(AnimController, ATriggerIsUsedByOneTransitionAndThenCleared) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  frames(3);
  a.set_trigger("die");
  frames(1);
  EXPECT_EQ(current(a), "die");
  // The transition to die starts from any state, so a trigger still set would pull the figure
  // straight back out of idle.
  a.play("idle");
  // One frame lets play take effect and the second gives a leftover trigger the chance to act.
  frames(2);
  EXPECT_EQ(current(a), "idle") << "the transition to die used the trigger up";

  a.set_trigger("die");
  a.reset_trigger("die");
  frames(2);
  EXPECT_EQ(current(a), "idle") << "a reset trigger moves nothing";
}

TEST_F(AnimController, ABlendTakesItsDurationAndTheCurrentStateChangesAtItsEnd) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  frames(1);
  a.set_bool("aim", true);
  frames(1);
  const std::uint64_t begun = frame();
  std::uint64_t ended = 0;
  // The limit of 60 frames ends the loop if the blend never does, and the check below then fails
  // because the end is still 0.
  while (!ended && frame() < begun + 60) {
    ASSERT_TRUE(a.is_in_transition(0));
    // During a blend the source stays the current state and the target is reported as the next
    // one. Code that tests the current tag sees "aim" only when the blend is over.
    EXPECT_EQ(current(a), "idle");
    EXPECT_TRUE(a.next_state_info(0).is_name("aim"));
    frames(1);
    if (!a.is_in_transition(0)) ended = frame();
  }
  EXPECT_EQ(ended - begun, 15u) << "0.25 s is 15 frames after the frame it began in";
  EXPECT_EQ(current(a), "aim");
  EXPECT_TRUE(a.current_state_info(0).is_tag("firing_stand_tag"));
  EXPECT_FALSE(a.next_state_info(0).valid);
}

TEST_F(AnimController, AStateStartsOnTheFrameAfterPlayAndEndsAtItsExitTime) {
  // What a walker's "wait for the state to start, then for it to end" sees.
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  frames(2);
  a.play("hit");
  EXPECT_EQ(current(a), "idle") << "play takes effect in the next animation step";
  frames(1);
  // The state is entered at time zero in this frame and advances from the next one, so the count
  // of 54 begins here.
  const std::uint64_t started = frame();
  EXPECT_TRUE(a.current_state_info(0).is_name("hit"));
  EXPECT_TRUE(a.current_state_info(0).is_tag("hit_tag"));
  while (a.current_state_info(0).is_name("hit") && frame() < started + 200) frames(1);
  // 0.9 of a 1 s clip is 54 frames of advance after the start frame.
  EXPECT_EQ(frame() - started, 54u);
  EXPECT_EQ(current(a), "idle");
}

TEST_F(AnimController, SpeedScalesTheClockAndZeroFreezesIt) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  frames(1);
  a.speed = 2.0f;
  frames(15);
  // The first frame only entered the state. The next 15, at double speed, advance it by 15 × 2 /
  // 60 = 0.5 s.
  EXPECT_NEAR(a.current_state_info(0).normalized_time, 0.5f, 1e-4f);
  a.speed = 0.0f;
  // Half a second of frames at speed 0 must change neither the clock nor the pose.
  frames(30);
  EXPECT_NEAR(a.current_state_info(0).normalized_time, 0.5f, 1e-4f);
  EXPECT_NEAR(fig.tf().find("Hips")->local_position().y, 0.5f, 1e-3f);
}

TEST_F(AnimController, EventsOfTheStatesItPlaysReachTheObject) {
  km::game_object& fig = figure();
  auto* watcher = fig.add_component<event_watcher>();
  auto& a = soldier(fig);
  // Set before the first frame, so a single step both enters idle and leaves it for run.
  a.set_bool("run", true);
  // Run begins in frame 1, so its event falls in frames 16 and 46. The next would come in frame
  // 76, after the test has stopped.
  frames(62);
  // The first step enters idle and moves on to run at once; run's 0.25 s event is crossed 15
  // and then every 30 frames later.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"step@16", "step@46"}));
}

TEST_F(AnimController, CanBeRemovedAtRunTimeAndLeavesThePoseWhereItWas) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  // One frame enters idle and 30 advance it by 0.5 s, which puts the Hips at 0.5.
  frames(31);
  const float y = fig.tf().find("Hips")->local_position().y;
  EXPECT_NEAR(y, 0.5f, 1e-3f);
  // The removal takes effect during the next frame and not at the call, so the pose moves by one
  // more step of 1/60.
  e.destroy(a);
  frames(1);
  EXPECT_EQ(fig.get_component<animator>(), nullptr);
  // Idle would climb by another 0.5 in these frames if anything still drove the pose.
  frames(30);
  EXPECT_NEAR(fig.tf().find("Hips")->local_position().y, 0.5f + frame_time, 1e-3f)
      << "the step of the frame it was removed in still ran";
  EXPECT_TRUE(errors().empty());
}

TEST_F(AnimController, ADisabledControllerHoldsItsState) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  // The first of the 11 frames enters the state, which leaves 10 frames of advance.
  frames(11);
  a.set_enabled(false);
  frames(20);
  EXPECT_NEAR(a.current_state_info(0).normalized_time, 10.0f / 60.0f, 1e-4f);
  a.set_enabled(true);
  frames(1);
  // The clock goes on from where it stopped, to 11/60. It neither starts again at 0 nor makes up
  // the 20 frames it missed.
  EXPECT_NEAR(a.current_state_info(0).normalized_time, 11.0f / 60.0f, 1e-4f);
}

TEST_F(AnimController, UnknownParametersAndStatesAreLoggedOncePerController) {
  km::game_object& fig = figure();
  auto& a = soldier(fig);
  a.set_bool("runn", true);
  // Repeated on purpose: a second use of the same unknown name must add no line to the log.
  a.set_bool("runn", true);
  a.set_trigger("run");  // a bool, not a trigger
  a.play("sprint");
  // Reading an unknown bool gives false, and as its name was already reported this adds no line
  // either.
  EXPECT_FALSE(a.get_bool("runn"));
  frames(2);
  EXPECT_EQ(current(a), "idle");
  // Five faulty calls leave three lines, in the order of the first use of each name. The whole
  // list is compared, so an additional message fails too.
  EXPECT_EQ(errors(),
            (std::vector<std::string>{
                "animator on \"Figure\": the controller controllers/soldier.json has no parameter \"runn\"",
                "animator on \"Figure\": the parameter \"run\" of controllers/soldier.json is a bool, not a trigger",
                "animator on \"Figure\": the controller controllers/soldier.json has no state \"sprint\""}));
}

struct bad_controller {
  const char* name;
  const char* transitions;  // replaces the transitions of a two-state controller
  const char* error;        // the whole error line
};

// One case per run; the fixture gives each its own content folder to write the broken controller
// into.
class AnimControllerLoad : public anim_test, public ::testing::WithParamInterface<bad_controller> {};

TEST_P(AnimControllerLoad, RefusesABadControllerWithOneLineNamingIt) {
  const bad_controller& c = GetParam();
  // In the format string doubled braces come out as single ones, and the lone pair takes the
  // case's transition. The frame around it is valid, so the transition is the only possible fault.
  write("controllers/bad.json", fmt::format(R"({{"kestrelmoor": "controller",
    "parameters": {{"run": "bool", "speed": "float", "die": "trigger"}},
    "layers": [{{"name": "base", "default": "idle",
      "states": [{{"name": "idle"}}, {{"name": "run"}}],
      "transitions": [{}]}}]}})",
                                            c.transitions));
  km::content::error_list errs;
  EXPECT_FALSE(cs_->load_as<km::animator_controller>("controllers/bad.json", errs));
  // Asserted before the first error is indexed below.
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].text(), c.error);
}

// Each transition breaks one rule: "walk" and "sprint" are not among the two states, "rnu" is no
// parameter, a float cannot be tested for equality, a trigger cannot be negated, and "exit" is not
// a known key. The expected lines also fix the place reported, down to the index of the condition.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimControllerLoad,
    ::testing::Values(
        bad_controller{
            "missing_state", R"({"from": "idle", "to": "sprint", "when": ["run"]})",
            "content/controllers/bad.json: /layers[0]/transitions[0]/to: no state \"sprint\" in layer \"base\""},
        bad_controller{
            "missing_source", R"({"from": "walk", "to": "run"})",
            "content/controllers/bad.json: /layers[0]/transitions[0]/from: no state \"walk\" in layer \"base\""},
        bad_controller{
            "unknown_parameter", R"({"from": "idle", "to": "run", "when": ["rnu"]})",
            "content/controllers/bad.json: /layers[0]/transitions[0]/when[0]: no parameter \"rnu\" in this controller"},
        bad_controller{
            "float_equality", R"({"from": "idle", "to": "run", "when": ["speed == 1"]})",
            "content/controllers/bad.json: /layers[0]/transitions[0]/when[0]: \"==\" cannot compare the float "
            "\"speed\" (floats take > or <; ints also == and !=)"},
        bad_controller{"negated_trigger", R"({"from": "any", "to": "run", "when": ["!die"]})",
                       "content/controllers/bad.json: /layers[0]/transitions[0]/when[0]: \"die\" is a trigger; a "
                       "trigger can only be tested as set"},
        bad_controller{"misspelt_key", R"({"from": "idle", "to": "run", "exit": 0.9})",
                       "content/controllers/bad.json: /layers[0]/transitions[0]/exit: unknown entry (use from, to, "
                       "when, exit_time, duration, offset, to_self, comment)"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
