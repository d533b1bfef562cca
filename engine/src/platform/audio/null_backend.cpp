// The backend of headless runs and machines without a sound device: silent, but each voice's
// playhead moves with real time and its pitch, so voices end when their clips would.
#include <cmath>
#include <vector>

#include "platform/audio/backend.h"

namespace km::audio {

namespace {

// Voices sit in a slot table that advance() moves through time. An id joins a slot with its
// generation, so an id kept after its slot was reused no longer matches in find(), and calls with
// it do nothing.
class null_backend final : public backend {
 public:
  std::string_view name() const override { return "null"; }

  std::uint32_t start(std::shared_ptr<const audio_clip> clip, const voice_params& p, double offset) override {
    std::size_t slot = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].alive) {
        slot = i;
        break;
      }
    if (slot == voices_.size()) {
      // Past 0xffff slots no voice is made; 0 is the id find() refuses, so the caller can use it
      // harmlessly.
      if (slot >= 0xffff) return 0;
      voices_.emplace_back();
    }
    voice& v = voices_[slot];
    // The generation stays in 16 bits and skips 0: after 0xffff the sum masks to 0 and becomes 1.
    v.generation = (v.generation + 1) & 0xffffu;
    if (v.generation == 0) v.generation = 1;
    v.clip = std::move(clip);
    v.params = p;
    v.time = offset;
    v.alive = true;
    v.paused = false;
    return voice_id(slot, v.generation);
  }

  void update(std::uint32_t id, const voice_params& p) override {
    if (voice* v = find(id)) v->params = p;
  }
  void stop(std::uint32_t id) override {
    if (voice* v = find(id)) release(*v);
  }
  void set_paused(std::uint32_t id, bool on) override {
    if (voice* v = find(id)) v->paused = on;
  }
  bool alive(std::uint32_t id) const override { return find(id) != nullptr; }
  bool paused(std::uint32_t id) const override {
    const voice* v = find(id);
    return v && v->paused;
  }
  double time(std::uint32_t id) const override {
    const voice* v = find(id);
    return v ? v->time : 0.0;
  }
  void set_time(std::uint32_t id, double seconds) override {
    if (voice* v = find(id)) v->time = std::max(0.0, seconds);
  }
  void set_listener(const vec3&, const vec3&, const vec3&) override {}

  void advance(double real_seconds) override {
    for (voice& v : voices_) {
      if (!v.alive || v.paused) continue;
      // A missing or empty clip has length 0, so its voice ends at the first advance() that finds
      // it unpaused, even when it loops.
      const double len = v.clip ? v.clip->length() : 0.0;
      // A negative pitch counts as 0: the playhead stands still instead of running backwards.
      v.time += real_seconds * std::max(0.0f, v.params.pitch);
      if (v.time < len) continue;
      // The overshoot carries into the next round: with a length of 2.0, a time of 2.3 becomes
      // 0.3.
      if (v.params.loop && len > 0.0)
        v.time = std::fmod(v.time, len);
      else
        release(v);
    }
  }

 private:
  struct voice {
    std::uint32_t generation = 0;
    std::shared_ptr<const audio_clip> clip;
    voice_params params;
    double time = 0.0;
    bool alive = false;
    bool paused = false;
  };

  // Frees the slot for start() and lets go of the clip; the generation stays, as the next start()
  // counts on from it.
  static void release(voice& v) {
    v.alive = false;
    v.clip.reset();
  }
  voice* find(std::uint32_t id) {
    const std::size_t s = voice_slot(id);
    if (id == 0 || s >= voices_.size()) return nullptr;
    voice& v = voices_[s];
    return v.alive && v.generation == voice_generation(id) ? &v : nullptr;
  }
  const voice* find(std::uint32_t id) const { return const_cast<null_backend*>(this)->find(id); }

  std::vector<voice> voices_;
};

}  // namespace

std::unique_ptr<backend> make_null_backend() { return std::make_unique<null_backend>(); }

}  // namespace km::audio
