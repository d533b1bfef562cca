/*
 * Steps the clip by hand on real time. PlayAnimation resets the clock and starts the clip; each
 * update then places the state at animationTime, samples the pose and adds the real time since the
 * previous update. isAnimating gates the stepping and drops at the end of the clip, or when the
 * player or its state is gone.
 */
#include "level/support/tvx_animate_ui.h"

#include "platform/core/engine.h"

namespace Tavix {

namespace {
float real_time() { return static_cast<float>(km::eng().time().real_time_since_startup); }
}  // namespace

void TVXAnimateUI::on_create() {
  currentTime = previousTime = real_time();
  animationObject = km::ref<km::animation_player>(owner().get_component<km::animation_player>());
}

void TVXAnimateUI::on_enable() {
  if (playOnEnabled) PlayAnimation();
}

// Adds the clip to the player when it is not there yet; null means no player or no clip.
km::animation_state* TVXAnimateUI::intro_state() {
  km::animation_player* player = animationObject.get();
  if (player == nullptr || !introAnimation) return nullptr;
  if (player->find_state(introAnimation->name()) == nullptr) player->add_clip(introAnimation);
  return player->find_state(introAnimation->name());
}

void TVXAnimateUI::PlayAnimation() {
  if (!introAnimation) return;
  animationTime = 0.0f;
  // Restarting the clock here keeps time spent idle or switched off out of the first step.
  currentTime = previousTime = real_time();
  isAnimating = true;
  if (km::animation_player* player = animationObject.get(); player != nullptr && intro_state() != nullptr)
    player->play(introAnimation->name());
}

void TVXAnimateUI::on_update() {
  if (!introAnimation || !isAnimating) return;
  km::animation_player* player = animationObject.get();
  km::animation_state* state = intro_state();
  if (player == nullptr || state == nullptr) {
    isAnimating = false;
    return;
  }
  const float now = real_time();
  deltaTime = now - previousTime;
  currentTime = previousTime = now;
  // Sampled before the time advances, so the first update shows the clip at 0.
  state->set_time(animationTime);
  player->sample();
  animationTime += deltaTime;
  // The end is the player's default clip (the intro, as content sets it up); without one, the intro's.
  const float length = player->default_clip_length() > 0.0f ? player->default_clip_length() : state->length();
  if (animationTime >= length) {
    // The time can overshoot: at 1.03 with a length of 1.0, the last pose is still taken at 1.0.
    state->set_time(length);
    player->sample();
    isAnimating = false;
  }
}

}  // namespace Tavix
