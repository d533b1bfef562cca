// A bot that plays a level from its start screen on, only through input: it taps the start
// button, drags on the screen to turn the scope onto a soldier, presses the HUD's fire control,
// and on a rail level taps fork arrows and pickups and ducks behind cover with the hide button;
// on a wave level it works the rifle rig (look drags, the zoom toggle and steps, fire, reload)
// against soldiers and helicopters, as a player's fingers would. It reads the scene to choose
// what to do but never calls game code or changes fields. A test and demo tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/random.h"
#include "platform/math/math.h"

namespace Tavix {
class TVXGameController;
}

namespace kestrelmoor {
class Gun;
class MouseLook;
}  // namespace kestrelmoor

namespace km {
class camera;
class engine;
class game_object;
namespace input {
class input_system;
}
}  // namespace km

namespace km::app {

struct autoplay_settings {
  // 0 to 1: how quickly it reacts, how steadily it aims and how often it hesitates. At 1 it
  // fires as soon as the aim settles; at 0 it dawdles and its aim wanders by a few pixels.
  float skill = 0.8f;
  std::uint32_t seed = 1;
};

class autoplay_bot {
 public:
  autoplay_bot(engine& e, input::input_system& in);

  void start(const autoplay_settings& s);
  void stop();
  bool running() const { return running_; }

  // Looks at the scene and queues this frame's touches for the next input sample.
  void step();

  // What it is doing, for the log and for tests ("aiming", "firing", "taking the fork", ...).
  const std::string& activity() const { return activity_; }
  int shots() const { return shots_; }

 private:
  enum finger : int { look_finger = 0, fire_finger = 1, tap_finger = 2 };
  struct finger_state {
    bool down = false;
    vec2 at{0.0f};
    int hold_frames = 0;  // frames left before a tap lifts
    int rest_frames = 0;  // frames after a lift before the finger taps again
  };

  void say(std::string what);
  bool press_start();
  bool close_ad();
  bool aim_and_fire();
  bool take_fork_or_pickup();
  bool hide_or_leave_cover();
  bool set_zoom(bool in);
  game_object* fire_control();
  Tavix::TVXGameController* rail() const;
  game_object* rail_control(std::string_view name) const;
  void release_all();

  void finger_down(finger f, vec2 at);
  void finger_move(finger f, vec2 to);
  void finger_up(finger f);
  bool busy(finger f) const;
  void tap(finger f, vec2 at, int frames);
  void tick_taps();

  // Target choice and aiming.
  game_object* choose_target();
  std::optional<vec3> aim_point(game_object& soldier, const vec3& from) const;

  // The wave levels' rifle rig (wave_play.cpp). False when the scene has no rig.
  struct rig_view;
  bool wave_step();
  game_object* wave_target(const rig_view& rig);
  bool wave_aim_and_fire(const rig_view& rig, game_object& target);
  bool wave_zoom(const rig_view& rig, game_object* target, float range, float off_degrees);
  bool wave_reload(const rig_view& rig, bool lull);
  bool drag_look(vec2 pixels);
  game_object* rig_control(std::string_view method) const;
  game_object* rig_fire_control() const;

  engine& eng_;
  input::input_system& in_;
  autoplay_settings settings_;
  // Its own generator, apart from the game's so the game draws the same with and without it, and
  // of the engine's kind, whose draws do not depend on the standard library.
  km::random_source rng_;
  bool running_ = false;
  std::string activity_ = "off";
  finger_state fingers_[3];
  int settle_frames_ = 0;    // frames the aim has been on target
  int reaction_frames_ = 0;  // frames to wait on target before the first press
  vec2 wobble_{0.0f};        // the aim's wander, pixels
  int fork_wait_ = 0;
  ref<game_object> fire_control_;
  std::uint64_t target_serial_ = 0;
  std::uint64_t blocked_serial_ = 0;  // a soldier out of sight, left alone for a while
  int blocked_frames_ = 0;
  int shots_ = 0;
  int near_frames_ = 0;  // frames the aim has been close enough to zoom
  int lost_frames_ = 0;  // frames the target has been out of the zoomed view
  int zoom_losses_ = 0;  // times the zoomed view lost this target
  int last_health_ = -1;
  enum class cover_step { out, stepping_in, in, stepping_out };
  cover_step cover_ = cover_step::out;
  int cover_frames_ = 0;  // frames in the present cover step
  int cover_wanted_ = 0;  // frames it means to stay in cover

  // Wave play.
  struct wave_target_state {
    std::uint64_t serial = 0;
    vec3 last_position{0.0f};  // where the target stood last frame, for its speed
    vec3 velocity{0.0f};       // smoothed, units per second
    int frames = 0;            // frames on this target
    int unseen = 0;            // frames it has been out of a clear line
  };
  wave_target_state wave_;
  std::uint64_t wave_blocked_serial_ = 0;  // a target out of sight, left alone for a while
  int wave_blocked_frames_ = 0;
  int idle_frames_ = 0;       // frames without a target
  int on_target_frames_ = 0;  // frames the centre line has met the target in a row
  bool wave_reported_ = false;
};

}  // namespace km::app
