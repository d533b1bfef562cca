// The ad network stand-in: serves the game's own "house ads" with the timing of a real
// network and never touches the network. Loads answer after the configured delay with the
// configured fill rate; a shown ad covers the screen until it ends:
//   interstitial ("video"): close() works once the close-after seconds have passed, and
//     reports completed / finished;
//   rewarded ("rewardedVideo"): close() works at any time; closing early reports skipped,
//     running to the end reports completed / finished and ends the show by itself.
// learn_more() reports a click and leaves the ad showing. Time is real time, advanced by
// tick(), which the application calls every frame and which delivers every listener call
// (each also written to the log as "ads: PLACEMENT: show complete (skipped)" and the like).
// A presenter (house_ad_screen) puts the ad on the screen. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/ad_network.h"
#include "platform/services/config.h"

namespace km::services {

class connectivity;

enum class house_ad_kind : std::uint8_t { interstitial, rewarded };

// What the house-ad screen draws while an ad shows.
struct house_ad_view {
  std::string placement;
  house_ad_kind kind = house_ad_kind::interstitial;
  double seconds_left = 0.0;   // interstitial: until close works; rewarded: until the video ends
  double total_seconds = 0.0;  // what seconds_left counts down from
  bool can_close = false;
};

// Puts a showing ad on the screen. Told at once, inside show(), when a show starts (so the game
// can be suspended from the next frame on; showing() already answers), and at once when it
// ends, whatever ended it. Returning false from begin_show refuses the show: it fails with
// `internal`, nothing shows and the placement stays loaded.
class house_ad_presenter {
 public:
  virtual ~house_ad_presenter() = default;
  virtual bool begin_show(const house_ad_view& view) = 0;
  virtual void end_show() = 0;
};

class house_ad_network final : public ad_network {
 public:
  // net (may be null: always online) is read at load time and when a load answers.
  explicit house_ad_network(ad_settings settings, const connectivity* net = nullptr);

  void initialise(std::string_view game_id, bool test_mode, ad_listener* listener) override;
  void set_listener(ad_listener* listener) override { listener_ = listener; }
  void set_metadata(std::string_view category, std::string_view key, std::string_view value) override;
  void load(std::string_view placement) override;
  bool is_ready(std::string_view placement) const override;
  void show(std::string_view placement) override;
  bool is_showing() const override { return show_.has_value(); }
  bool is_initialised() const override { return initialised_; }

  // Advances load and show timers by real seconds (typically one frame, 0.016) and delivers
  // the listener calls that are due.
  void tick(double real_seconds);

  std::optional<house_ad_view> showing() const;
  // False when nothing shows or the interstitial may not be closed yet.
  bool close();
  // False when nothing shows.
  bool learn_more();

  // Null: shows run without a screen (tests of the network alone). Must outlive its setting.
  void set_presenter(house_ad_presenter* p) { presenter_ = p; }
  house_ad_presenter* presenter() const { return presenter_; }

  // Replaces the seeded fill draw; f returns values in [0, 1) and a load fills below the rate.
  void set_draw(std::function<double()> f) { draw_ = std::move(f); }

  // The consent the game gave through ("gdpr", "consent", ...); nothing until it did.
  std::optional<bool> consent() const { return consent_; }
  bool test_mode() const { return test_mode_; }
  const std::string& game_id() const { return game_id_; }
  // Every other metadata entry, by "category.key".
  const std::map<std::string, std::string>& metadata() const { return metadata_; }

 private:
  struct placement_state {
    bool loaded = false;
    double seconds_to_answer = 0.0;  // while loading
  };
  struct show_state {
    std::string placement;
    house_ad_kind kind;
    double elapsed = 0.0;
  };
  // One callback waiting for the next tick, with its log line.
  struct listener_call {
    std::string line;
    std::function<void(ad_listener&)> call;
  };

  std::optional<house_ad_kind> kind_of(std::string_view placement) const;
  double length_of(house_ad_kind kind) const;
  bool online() const;
  void post(std::string line, std::function<void(ad_listener&)> call) {
    due_.push_back({std::move(line), std::move(call)});
  }
  void fail_show(std::string_view placement, ad_show_error error, std::string message);
  void end_show(ad_show_state state, ad_finish_result result);
  double draw();

  ad_settings settings_;
  const connectivity* net_;
  ad_listener* listener_ = nullptr;
  house_ad_presenter* presenter_ = nullptr;
  bool initialised_ = false;
  bool test_mode_ = false;
  std::string game_id_;
  std::optional<bool> consent_;
  std::map<std::string, std::string> metadata_;
  std::map<std::string, placement_state, std::less<>> placements_;
  std::optional<show_state> show_;
  std::vector<listener_call> due_;
  std::mt19937 gen_;
  std::function<double()> draw_;
  bool warned_bad_tick_ = false;
};

}  // namespace km::services
