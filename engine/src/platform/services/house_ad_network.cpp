/*
 * Plays the part of an ad network with house ads: placements are loaded, shown and closed, and the
 * listener hears of it through callbacks. Requests do not call the listener themselves; they post
 * a call, and tick() advances the load and show timers and then delivers what is due. A placement
 * goes from loading to loaded in placements_, and a show uses that load up. One show at most is
 * held in show_, from which the view given to the presenter is made. initialise() has to succeed
 * before load() or show() can.
 */
#include "platform/services/house_ad_network.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/connectivity.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

house_ad_network::house_ad_network(ad_settings settings, const connectivity* net)
    : settings_(std::move(settings)), net_(net), gen_(settings_.seed) {}

// If both settings carry the same name, the interstitial wins.
std::optional<house_ad_kind> house_ad_network::kind_of(std::string_view placement) const {
  if (placement == settings_.interstitial_placement) return house_ad_kind::interstitial;
  if (placement == settings_.rewarded_placement) return house_ad_kind::rewarded;
  return std::nullopt;
}

// Without a connectivity object the network counts as online.
bool house_ad_network::online() const { return net_ == nullptr || net_->is_online(); }

double house_ad_network::draw() {
  if (draw_) return draw_();
  // Dividing by 2 to the 32nd maps a 32-bit output to 0 up to just under 1: the largest,
  // 4294967295, still stays below 1.
  return static_cast<double>(gen_()) / 4294967296.0;
}

// The listener is stored before the checks, so even a failed call reports to the new one. An empty
// id leaves initialised_ false, and a later call may try again.
void house_ad_network::initialise(std::string_view game_id, bool test_mode, ad_listener* listener) {
  listener_ = listener;
  if (initialised_) {
    log::info("ads: already initialised; only the listener was replaced");
    return;
  }
  if (game_id.empty()) {
    log::error("ads: cannot initialise without a game id");
    post("initialisation failed (invalid_argument)",
         [](ad_listener& l) { l.on_initialization_failed(ad_init_error::invalid_argument, "the game id is empty"); });
    return;
  }
  initialised_ = true;
  test_mode_ = test_mode;
  game_id_ = std::string(game_id);
  log::info("ads: house ads initialised (test mode {})", test_mode ? "on" : "off");
  post("initialisation complete", [](ad_listener& l) { l.on_initialization_complete(); });
}

// Consent accepts only the two exact words and goes to consent_. Other pairs are kept in metadata_
// under "category.key", where a later value replaces the earlier one.
void house_ad_network::set_metadata(std::string_view category, std::string_view key, std::string_view value) {
  if (category == "gdpr" && key == "consent") {
    if (value == "true" || value == "false") {
      consent_ = value == "true";
      log::info("ads: consent {}", value);
    } else {
      log::error("ads: consent should be \"true\" or \"false\", not \"{}\"; keeping the previous answer",
                 detail::printable(value, 40));
    }
    return;
  }
  metadata_[std::string(category) + "." + std::string(key)] = std::string(value);
}

void house_ad_network::load(std::string_view placement) {
  // Copied because the callback runs in a later tick(), when the caller's view may no longer be
  // valid.
  const std::string name(placement);
  if (!initialised_) {
    post(detail::printable(name, 64) + ": load failed (not_initialized)",
         [name](ad_listener& l) { l.on_load_failed(name, ad_load_error::not_initialized, "initialise first"); });
    return;
  }
  if (!kind_of(placement)) {
    log::error("ads: unknown placement \"{}\"", detail::printable(placement, 64));
    post(detail::printable(name, 64) + ": load failed (invalid_argument)",
         [name](ad_listener& l) { l.on_load_failed(name, ad_load_error::invalid_argument, "unknown placement"); });
    return;
  }
  if (!online()) {
    post(name + ": load failed (offline)",
         [name](ad_listener& l) { l.on_load_failed(name, ad_load_error::offline, "no connection"); });
    return;
  }
  auto& st = placements_[name];
  // A placement already loaded is answered with another load complete; no new ad is drawn for it.
  if (st.loaded) {
    post(name + ": load complete", [name](ad_listener& l) { l.on_load_complete(name); });
    return;
  }
  if (st.seconds_to_answer > 0.0) return;  // already loading: one answer for both calls
  // A zero delay still answers at the next tick, never inside load().
  st.seconds_to_answer = std::max(settings_.load_delay_seconds, 1e-9);
}

// False for every placement while an ad is on screen, even one that has loaded, because show()
// would refuse it.
bool house_ad_network::is_ready(std::string_view placement) const {
  if (show_) return false;
  const auto it = placements_.find(placement);
  return it != placements_.end() && it->second.loaded;
}

// Both callbacks travel in one posted call, so the listener gets on_show_failed and then
// on_finished with nothing in between.
void house_ad_network::fail_show(std::string_view placement, ad_show_error error, std::string message) {
  const std::string name(placement);
  post(fmt::format("{}: show failed ({}), finished (failed)", detail::printable(name, 64), to_string(error)),
       [name, error, message = std::move(message)](ad_listener& l) {
         l.on_show_failed(name, error, message);
         l.on_finished(name, ad_finish_result::failed);
       });
}

// The checks run from the broadest cause to the narrowest, and the first that fails is the one
// reported. Only the last step changes state.
void house_ad_network::show(std::string_view placement) {
  if (!initialised_) return fail_show(placement, ad_show_error::not_initialized, "initialise first");
  const auto kind = kind_of(placement);
  if (!kind) return fail_show(placement, ad_show_error::invalid_argument, "unknown placement");
  if (show_) return fail_show(placement, ad_show_error::already_showing, "another ad is showing");
  const auto it = placements_.find(placement);
  if (it == placements_.end() || !it->second.loaded) {
    return fail_show(placement, ad_show_error::not_ready, "the placement has not loaded");
  }
  // Set before the presenter is called, because showing() builds the view it receives from show_.
  show_ = show_state{std::string(placement), *kind, 0.0};
  // A refused show leaves the placement loaded: nothing was shown.
  if (presenter_ != nullptr && !presenter_->begin_show(*showing())) {
    show_.reset();
    log::error("ads: the house ad screen could not be shown; {} fails", detail::printable(placement, 64));
    return fail_show(placement, ad_show_error::internal, "the ad screen could not be shown");
  }
  // One load pays for one show; the placement has to be loaded again before the next.
  placements_.erase(it);
  const std::string name(placement);
  post(name + ": show start", [name](ad_listener& l) { l.on_show_start(name); });
}

// For an interstitial this is the wait before it may be closed, for a rewarded ad the full run
// that earns the reward.
double house_ad_network::length_of(house_ad_kind kind) const {
  return kind == house_ad_kind::interstitial ? settings_.interstitial_close_after_seconds
                                             : settings_.rewarded_length_seconds;
}

std::optional<house_ad_view> house_ad_network::showing() const {
  if (!show_) return std::nullopt;
  house_ad_view v;
  v.placement = show_->placement;
  v.kind = show_->kind;
  v.total_seconds = length_of(show_->kind);
  v.seconds_left = std::max(0.0, v.total_seconds - show_->elapsed);
  // A rewarded ad may be closed at any moment, at the cost of its reward. An interstitial of 5
  // seconds with 2 elapsed has 3 left and stays closed to the player until that reaches 0.
  v.can_close = show_->kind == house_ad_kind::rewarded || v.seconds_left <= 0.0;
  return v;
}

// Needs a show in progress. The name is copied out before show_ is reset, and the presenter is
// told last, when showing() is already empty.
void house_ad_network::end_show(ad_show_state state, ad_finish_result result) {
  const std::string name = show_->placement;
  show_.reset();
  if (presenter_ != nullptr) presenter_->end_show();
  post(fmt::format("{}: show complete ({}), finished ({})", name, to_string(state), to_string(result)),
       [name, state, result](ad_listener& l) {
         l.on_show_complete(name, state);
         l.on_finished(name, result);
       });
}

bool house_ad_network::close() {
  const auto v = showing();
  if (!v) return false;
  if (!v->can_close) return false;
  if (v->kind == house_ad_kind::interstitial) {
    end_show(ad_show_state::completed, ad_finish_result::finished);
  } else {
    // tick() ends a rewarded show at its full length, so one that is closed by hand counts as
    // skipped.
    end_show(ad_show_state::skipped, ad_finish_result::skipped);
  }
  return true;
}

// A click is only reported; the ad stays up and its time runs on.
bool house_ad_network::learn_more() {
  if (!show_) return false;
  const std::string name = show_->placement;
  post(name + ": show click", [name](ad_listener& l) { l.on_show_click(name); });
  return true;
}

void house_ad_network::tick(double real_seconds) {
  // The negated comparison also catches NaN, for which every comparison is false. Such a tick
  // counts as 0 seconds but still delivers the calls that are due.
  if (!(real_seconds >= 0.0) || !std::isfinite(real_seconds)) {
    if (!warned_bad_tick_) {
      log::error("ads: tick() was given {} seconds; counting it as 0", real_seconds);
      warned_bad_tick_ = true;
    }
    real_seconds = 0.0;
  }
  for (auto it = placements_.begin(); it != placements_.end();) {
    placement_state& st = it->second;
    if (st.loaded || st.seconds_to_answer <= 0.0) {
      ++it;
      continue;
    }
    st.seconds_to_answer -= real_seconds;
    if (st.seconds_to_answer > 0.0) {
      ++it;
      continue;
    }
    // Copied before the erase below destroys the key it comes from.
    const std::string name = it->first;
    // Asked again here, since the connection may have dropped after load() accepted the request.
    if (!online()) {
      post(name + ": load failed (offline)",
           [name](ad_listener& l) { l.on_load_failed(name, ad_load_error::offline, "no connection"); });
      it = placements_.erase(it);
      continue;
    }
    // Drawn even when the fill rate makes it pointless, so the generator moves on by one for each
    // answered load. With a fill rate of 0.25, a draw of 0.2 loads and 0.3 is no_fill.
    const double d = draw();
    if (settings_.fill_rate >= 1.0 || d < settings_.fill_rate) {
      st.loaded = true;
      st.seconds_to_answer = 0.0;
      post(name + ": load complete", [name](ad_listener& l) { l.on_load_complete(name); });
      ++it;
    } else {
      post(name + ": load failed (no_fill)",
           [name](ad_listener& l) { l.on_load_failed(name, ad_load_error::no_fill, "no ad to show"); });
      it = placements_.erase(it);
    }
  }
  if (show_) {
    show_->elapsed += real_seconds;
    // Only rewarded ads end by themselves; an interstitial waits for close(). The calls posted
    // here still go out in this same tick.
    if (show_->kind == house_ad_kind::rewarded && show_->elapsed >= settings_.rewarded_length_seconds) {
      end_show(ad_show_state::completed, ad_finish_result::finished);
    }
  }
  // Calls posted by these callbacks wait for the next tick.
  auto calls = std::move(due_);
  // Clearing gives the moved-from queue a known empty state, so callbacks can post into it while
  // the loop walks `calls`.
  due_.clear();
  for (auto& c : calls) {
    log::info("ads: {}", c.line);
    // listener_ is read anew for each call: a callback that replaces it redirects the rest, and
    // with none set the call is logged and dropped.
    if (listener_ != nullptr) c.call(*listener_);
  }
}

}  // namespace km::services
