// Effects: particle emitters, the camera shake that enabling starts, and a full-screen flash.
// They run the same headless (particles move, shakes shake); only the drawing needs a window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render.h"

namespace km {

// Emits camera-facing particles along its object's up axis (+Y) in a cone: a burst when it
// starts playing and/or a steady rate, each particle living `lifetime` seconds while its size
// and colour move from start to end values and gravity pulls it down. Messages: "play", "stop",
// "emit" (int count), "clear".
class particle_emitter : public billboard_renderer {
  KM_COMPONENT(particle_emitter, billboard_renderer)
 public:
  particle_emitter();

  void on_create() override;
  void on_enable() override;
  void on_update() override;
  void on_late_update() override;

  void play();
  void stop();  // no new particles; the living ones finish
  void emit(int count);
  void clear();
  bool is_playing() const { return playing_; }
  bool is_alive() const { return playing_ || !particles_.empty(); }
  int particle_count() const { return static_cast<int>(particles_.size()); }

  std::span<const billboard> billboards() const override { return drawn_; }
  bounds world_bounds() const override;

  bool play_on_awake = true;      // content: "play_on_awake"
  bool looping = true;            // content: "looping"
  float duration = 5.0f;          // content: "duration", seconds of emission when not looping
  float rate = 10.0f;             // content: "rate", particles per second
  int burst = 0;                  // content: "burst", particles at the start of each play
  float lifetime = 2.0f;          // content: "lifetime", seconds
  float speed = 2.0f;             // content: "speed", world units per second
  float spread = 25.0f;           // content: "spread", half-angle of the cone, degrees
  float start_size = 0.5f;        // content: "start_size", world units
  float end_size = 1.0f;          // content: "end_size"
  color start_color{1, 1, 1, 1};  // content: "start_color"
  color end_color{1, 1, 1, 0};    // content: "end_color" (colour over life)
  float gravity = 0.0f;           // content: "gravity", times 9.81 m/s² downward
  bool world_space = true;        // content: "world_space": particles stay where they were born
  int max_particles = 1000;       // content: "max_particles"

 private:
  struct particle {
    vec3 position;  // world or local, by world_space
    vec3 velocity;
    float age;
    float life;
  };
  void spawn(int count);
  std::vector<particle> particles_;
  std::vector<billboard> drawn_;
  bool playing_ = false;
  float played_ = 0.0f;  // seconds since play
  float owed_ = 0.0f;    // fraction of a particle the rate still owes
};

// A short shake of its object (the main camera): enabling it starts the shake; it turns itself
// off when done and leaves the object where it found it.
class camera_shake : public behaviour {
  KM_COMPONENT(camera_shake, behaviour)
 public:
  void on_enable() override;
  void on_disable() override;
  void on_late_update() override;
  bool shaking() const { return elapsed_ < duration; }

  float duration = 0.35f;           // content: "duration", seconds
  float magnitude = 0.12f;          // content: "magnitude", world units at the start
  float rotation_magnitude = 1.2f;  // content: "rotation_magnitude", degrees at the start
  float frequency = 22.0f;          // content: "frequency", shakes per second
  // Run time, 0 to 1: how much of the shake is felt (the game's "reduce motion" lowers it).
  float motion_scale = 1.0f;

 private:
  void take_back();
  float elapsed_ = 1e9f;
  vec3 offset_{0.0f};
  quat turn_{1, 0, 0, 0};
  vec3 placed_position_{0.0f};
  quat placed_rotation_{1, 0, 0, 0};
  bool applied_ = false;
  float phase_ = 0.0f;
};

// A colour over the whole screen that fades out (a hurt flash): enabling it starts it; it turns
// itself off when faded.
class screen_flash : public behaviour {
  KM_COMPONENT(screen_flash, behaviour)
 public:
  void on_enable() override;
  void on_late_update() override;

  color tint{0.8f, 0.05f, 0.05f, 0.45f};  // content: "color", alpha at the start
  float duration = 0.4f;                  // content: "duration", seconds

 private:
  float elapsed_ = 0.0f;
};

// Shows a picture on the screen each frame: a texture, or what a camera draws into its target
// texture (the scope view inside the UI). Drawn after the cameras.
class screen_picture : public behaviour {
  KM_COMPONENT(screen_picture, behaviour)
 public:
  void on_late_update() override;

  ref<camera> source;                   // content: "camera" (its target texture is shown)
  asset_ref<texture> picture;           // content: "texture" when no camera is given
  rect area{0.7f, 0.6f, 0.28f, 0.38f};  // content: "rect", normalised screen rectangle
  color tint{1, 1, 1, 1};               // content: "color"
  bool keep_aspect = true;              // content: "keep_aspect": the rectangle's height follows the picture
};

void register_effect_types();
// Takes back what register_effect_types() registered, so that it can run again.
void unregister_effect_types();

}  // namespace km
