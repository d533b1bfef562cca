// Frame time bookkeeping. Game time is scaled; real time is not.
#pragma once

#include <cstdint>

namespace km {

struct time_state {
  float delta_time = 0.0f;  // seconds of game time this frame (fixed step inside physics steps; 0 while suspended)
  float unscaled_delta_time = 0.0f;        // seconds of real time this frame, after the maximum frame step
  float time_scale = 1.0f;                 // 1 normal, 0 paused, 0.2 kill-cam slow motion
  float fixed_delta_time = 0.02f;          // seconds per physics step
  float maximum_delta_time = 1.0f / 3.0f;  // longest frame the game is told about, seconds
  int max_fixed_steps_per_frame = 8;       // physics steps a slow frame may catch up
  double time = 0.0;                       // game seconds since start
  double fixed_time = 0.0;                 // game seconds at the current physics step
  double unscaled_time = 0.0;              // real seconds the game ran, summed from frame times (not while suspended)
  double real_time_since_startup = 0.0;    // real seconds since start (wall clock in a window, summed headless)
  std::uint64_t frame_count = 0;           // frames begun since start, suspended ones included
  std::uint64_t fixed_step_count = 0;      // physics steps run since start
  bool in_fixed_step = false;
};

}  // namespace km
