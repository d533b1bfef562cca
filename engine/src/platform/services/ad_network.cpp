/*
 * Turns the ad enums into text and implements an ad network that only remembers what it is told:
 * its setup, its metadata and which placements are ready. Readiness is set by hand through
 * set_ready and then read back by is_ready.
 */
#include "platform/services/ad_network.h"

namespace km::services {

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// Values outside the enum fall through to "unknown".
std::string_view to_string(ad_init_error e) {
  switch (e) {
    case ad_init_error::invalid_argument:
      return "invalid_argument";
    case ad_init_error::internal:
      return "internal";
  }
  return "unknown";
}

std::string_view to_string(ad_load_error e) {
  switch (e) {
    case ad_load_error::not_initialized:
      return "not_initialized";
    case ad_load_error::invalid_argument:
      return "invalid_argument";
    case ad_load_error::no_fill:
      return "no_fill";
    case ad_load_error::offline:
      return "offline";
    case ad_load_error::internal:
      return "internal";
  }
  return "unknown";
}

std::string_view to_string(ad_show_error e) {
  switch (e) {
    case ad_show_error::not_initialized:
      return "not_initialized";
    case ad_show_error::not_ready:
      return "not_ready";
    case ad_show_error::already_showing:
      return "already_showing";
    case ad_show_error::invalid_argument:
      return "invalid_argument";
    case ad_show_error::offline:
      return "offline";
    case ad_show_error::internal:
      return "internal";
  }
  return "unknown";
}

std::string_view to_string(ad_show_state s) {
  switch (s) {
    case ad_show_state::skipped:
      return "skipped";
    case ad_show_state::completed:
      return "completed";
    case ad_show_state::undetermined:
      return "undetermined";
  }
  return "unknown";
}

std::string_view to_string(ad_finish_result r) {
  switch (r) {
    case ad_finish_result::failed:
      return "failed";
    case ad_finish_result::skipped:
      return "skipped";
    case ad_finish_result::finished:
      return "finished";
  }
  return "unknown";
}

// A second call replaces the earlier values; the listener is stored, not called.
void recording_ad_network::initialise(std::string_view game_id, bool test_mode, ad_listener* listener) {
  initialised_ = true;
  game_id_ = std::string(game_id);
  test_mode_ = test_mode;
  listener_ = listener;
}

// Entries are appended, so setting the same key twice keeps both in call order.
void recording_ad_network::set_metadata(std::string_view category, std::string_view key, std::string_view value) {
  metadata_.push_back({std::string(category), std::string(key), std::string(value)});
}

// A placement that was never set counts as not ready, and while an ad is showing no placement is
// ready, whatever its flag. Looking up with find adds no entry.
bool recording_ad_network::is_ready(std::string_view placement) const {
  const auto it = ready_.find(placement);
  return it != ready_.end() && it->second && !showing_;
}

void recording_ad_network::set_ready(std::string_view placement, bool ready) { ready_[std::string(placement)] = ready; }

}  // namespace km::services
