/*
 * Implements visual effects as components driven by per-frame callbacks. The particle emitter
 * simulates its particles in the update and turns them into billboards in the late update, which
 * the bounds are then taken from. The camera shake adds an offset to its object's local transform
 * and takes it back before the next one, while the flash and the picture submit a screen quad each
 * frame. The registration at the end exposes fields and messages by name.
 */
#include "platform/effects/effects.h"
#include <algorithm>
#include "platform/core/registration_table.h"
#include "platform/core/service.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"

namespace km {

// ---- particle_emitter

particle_emitter::particle_emitter() {
  kind = shading::additive;
  main_color = color::white;
}

void particle_emitter::on_create() {
  renderer::on_create();
  // A particle's age is later divided by its lifetime, so zero must not get through.
  if (lifetime <= 0.0f) {
    log::error("particle_emitter on \"{}\": a lifetime of {} s shows nothing; using 1 s", owner().name(), lifetime);
    lifetime = 1.0f;
  }
  max_particles = std::clamp(max_particles, 1, 100000);
}

void particle_emitter::on_enable() {
  renderer::on_enable();
  // Enabling an emitter that is still playing does not restart it or repeat its burst; one that
  // has run out starts again.
  if (play_on_awake && !playing_) play();
}

void particle_emitter::play() {
  playing_ = true;
  played_ = 0.0f;
  owed_ = 0.0f;
  if (burst > 0) spawn(burst);
}

void particle_emitter::stop() { playing_ = false; }

void particle_emitter::emit(int count) { spawn(std::max(0, count)); }

void particle_emitter::clear() {
  particles_.clear();
  drawn_.clear();
}

void particle_emitter::spawn(int count) {
  random_source& rnd = eng().random();
  // The spread is measured from the axis: 0 degrees gives only +Y, 90 a hemisphere and 180 the
  // full sphere.
  const float cos_spread = std::cos(std::clamp(spread, 0.0f, 180.0f) * deg_to_rad);
  const mat4 to_world = tf().local_to_world();
  // At max_particles the rest of the request is dropped, not saved for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // A direction in the cone about +Y, evenly over the cap's area.
    const float y = rnd.range(cos_spread, 1.0f);
    const float around = rnd.range(0.0f, 2.0f * pi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    vec3 dir(r * std::cos(around), y, r * std::sin(around));
    vec3 pos(0.0f);
    if (world_space) {
      dir = transform_direction(to_world, dir);
      pos = tf().position();
    }
    particles_.push_back({pos, dir * speed, 0.0f, lifetime});
  }
}

void particle_emitter::on_update() {
  const float dt = eng().time().delta_time;
  if (playing_) {
    played_ += dt;
    owed_ += rate * dt;
    // Only whole particles are spawned and the fraction carries over: a rate of 10 with 0.25 s
    // frames owes 2.5, spawns 2 and keeps 0.5, then spawns 3 in the next frame.
    const int due = static_cast<int>(owed_);
    owed_ -= static_cast<float>(due);
    spawn(due);
    if (played_ >= duration) {
      if (looping) {
        // The overshoot is kept so that loops do not drift: 5.1 s played of 5 leaves 0.1. The
        // lower bound avoids a remainder by zero, which would be NaN.
        played_ = std::fmod(played_, std::max(duration, 1e-3f));
        if (burst > 0) spawn(burst);
      } else {
        playing_ = false;
      }
    }
  }
  // Gravity pulls down the world; in local space, down as the emitter sees it.
  vec3 pull(0.0f, -9.81f * gravity, 0.0f);
  // Local particles store local velocities, so the world's pull must be turned into the same space
  // before it is added.
  if (!world_space) pull = tf().inverse_transform_direction(pull) * 1.0f;
  for (particle& p : particles_) {
    // Velocity changes before position, so the move already uses this frame's pull. Particles
    // spawned above are advanced by a full step too.
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [](const particle& p) { return p.age >= p.life; });
}

void particle_emitter::on_late_update() {
  drawn_.clear();
  drawn_.reserve(particles_.size());
  const mat4 to_world = tf().local_to_world();
  // The length of the matrix's Y column is the emitter's scale along Y; it sizes local particles,
  // while world-space ones keep their own size.
  const float scale = world_space ? 1.0f : glm::length(vec3(to_world[1]));
  for (const particle& p : particles_) {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const vec3 at = world_space ? p.position : transform_point(to_world, p.position);
    drawn_.push_back(
        {at, (start_size + (end_size - start_size) * t) * scale, to_color32(lerp(start_color, end_color, t))});
  }
}

bounds particle_emitter::world_bounds() const {
  // With nothing drawn the bounds shrink to a point at the emitter, which also keeps front() off
  // an empty list.
  if (drawn_.empty()) return {tf().position(), vec3(0.0f)};
  vec3 lo = drawn_.front().position, hi = lo;
  float biggest = 0.0f;
  for (const billboard& b : drawn_) {
    lo = glm::min(lo, b.position);
    hi = glm::max(hi, b.position);
    biggest = std::max(biggest, b.size);
  }
  // Centre and half extents, padded by half the largest billboard: positions from 0 to 4 with size
  // 1 give centre 2 and half extent 2.5.
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f + vec3(biggest * 0.5f)};
}

// ---- camera_shake

void camera_shake::on_enable() {
  // An offset still applied must go first, or it would become part of the object's resting place.
  take_back();
  elapsed_ = 0.0f;
  phase_ = eng().random().range(0.0f, 100.0f);
}

void camera_shake::on_disable() {
  take_back();
  elapsed_ = duration;
}

// Undoes the last step, judging position and rotation separately. The exact comparison works
// because the placed values were read back from the transform after they were set.
void camera_shake::take_back() {
  if (!applied_) return;
  applied_ = false;
  // Whoever moved the object since our last step has the final word; otherwise undo our offset.
  if (tf().local_position() == placed_position_) tf().set_local_position(placed_position_ - offset_);
  // The turn was multiplied on the right, so its inverse must go on the right as well.
  if (tf().local_rotation() == placed_rotation_) tf().set_local_rotation(placed_rotation_ * inverse(turn_));
}

void camera_shake::on_late_update() {
  // Removing the old offset before adding a new one keeps the shake from accumulating into a
  // drift.
  take_back();
  elapsed_ += eng().time().delta_time;
  if (elapsed_ >= duration || duration <= 0.0f) {
    set_enabled(false);
    return;
  }
  // Squaring the fade makes the shake die away quickly: half way through, only a quarter of the
  // strength is left.
  const float fade = 1.0f - elapsed_ / duration;
  const float strength = fade * fade * std::clamp(motion_scale, 0.0f, 1.0f);
  const float t = (elapsed_ + phase_) * frequency * 2.0f * pi;
  // Three unrelated sine mixes read as a hand-held jolt rather than a regular wobble.
  auto wave = [t](float a, float b) { return 0.6f * std::sin(t * a) + 0.4f * std::sin(t * b + 1.3f); };
  // The weights 0.6 and 0.4 keep each wave within -1 to 1, so no axis exceeds magnitude times
  // strength.
  offset_ = vec3(wave(1.0f, 2.3f), wave(1.17f, 1.9f), 0.3f * wave(0.83f, 2.7f)) * (magnitude * strength);
  turn_ = euler(wave(0.91f, 2.1f) * rotation_magnitude * strength, wave(1.07f, 1.7f) * rotation_magnitude * strength,
                wave(1.21f, 2.9f) * rotation_magnitude * strength * 0.5f);
  tf().set_local_position(tf().local_position() + offset_);
  tf().set_local_rotation(tf().local_rotation() * turn_);
  placed_position_ = tf().local_position();
  placed_rotation_ = tf().local_rotation();
  applied_ = true;
}

// ---- screen_flash

void screen_flash::on_enable() { elapsed_ = 0.0f; }

void screen_flash::on_late_update() {
  // Unscaled time lets the flash fade at its normal pace when game time is slowed or stopped.
  elapsed_ += eng().time().unscaled_delta_time;
  if (elapsed_ >= duration || duration <= 0.0f) {
    set_enabled(false);
    return;
  }
  if (auto* r = km::service<render::render_system>()) {
    color c = tint;
    // Alpha falls in a straight line: a tint alpha of 0.8 is 0.6 after a quarter of the duration.
    c.a *= 1.0f - elapsed_ / duration;
    r->draw_screen_quad({{0.0f, 0.0f, static_cast<float>(service<platform_info>()->screen_width),
                          static_cast<float>(service<platform_info>()->screen_height)},
                         nullptr,
                         c,
                         {0, 0, 1, 1}});
  }
}

// ---- screen_picture

void screen_picture::on_late_update() {
  auto* r = km::service<render::render_system>();
  if (!r) return;
  std::shared_ptr<const texture> t;
  // A camera takes precedence over the picture even when it has no target texture; then nothing is
  // drawn.
  if (camera* c = source.get())
    t = c->target_texture();
  else if (picture)
    t = picture.shared();
  if (!t) return;
  const float sw = static_cast<float>(service<platform_info>()->screen_width),
              sh = static_cast<float>(service<platform_info>()->screen_height);
  // The area is given in fractions of the screen: a width of 0.5 on a 1920 pixel screen is 960
  // pixels.
  rect px{area.x * sw, area.y * sh, area.width * sw, area.height * sh};
  // The width is kept and the area's height ignored: 960 pixels wide with a 512 by 256 texture
  // gives a height of 480.
  if (keep_aspect && t->width() > 0)
    px.height = px.width * static_cast<float>(t->height()) / static_cast<float>(t->width());
  r->draw_screen_quad({px, t, tint, {0, 0, 1, 1}});
}

static constinit km::registration_table types_table;

void register_effect_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  type_builder<particle_emitter>()
      .field<&particle_emitter::play_on_awake>("play_on_awake")
      .field<&particle_emitter::looping>("looping")
      .field<&particle_emitter::duration>("duration")
      .field<&particle_emitter::rate>("rate")
      .field<&particle_emitter::burst>("burst")
      .field<&particle_emitter::lifetime>("lifetime")
      .field<&particle_emitter::speed>("speed")
      .field<&particle_emitter::spread>("spread")
      .field<&particle_emitter::start_size>("start_size")
      .field<&particle_emitter::end_size>("end_size")
      .field<&particle_emitter::start_color>("start_color")
      .field<&particle_emitter::end_color>("end_color")
      .field<&particle_emitter::gravity>("gravity")
      .field<&particle_emitter::world_space>("world_space")
      .field<&particle_emitter::max_particles>("max_particles")
      .message<&particle_emitter::play>("play")
      .message<&particle_emitter::stop>("stop")
      .message<&particle_emitter::emit>("emit")
      .message<&particle_emitter::clear>("clear");
  type_builder<camera_shake>()
      .field<&camera_shake::duration>("duration")
      .field<&camera_shake::magnitude>("magnitude")
      .field<&camera_shake::rotation_magnitude>("rotation_magnitude")
      .field<&camera_shake::frequency>("frequency");
  // The exposed name is "color" although the member is tint, so lookups by name must use the
  // string.
  type_builder<screen_flash>().field<&screen_flash::tint>("color").field<&screen_flash::duration>("duration");
  type_builder<screen_picture>()
      .field<&screen_picture::source>("camera")
      .field<&screen_picture::picture>("texture")
      .field<&screen_picture::area>("rect")
      .field<&screen_picture::tint>("color")
      .field<&screen_picture::keep_aspect>("keep_aspect");
}

void unregister_effect_types() { types_table.unregister_types(); }

}  // namespace km
