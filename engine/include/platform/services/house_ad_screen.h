// The house ad's full-screen screen: while the house ad network shows an ad, a canvas above
// every other one covers the game with
//   a full-screen picture: the next promoted game's picture from the campaign, or, with none,
//     a themed screen with the game's name and tagline;
//   an "Ad" badge, a countdown and a close button: an interstitial's close button becomes
//     usable after the configured seconds, a rewarded video's works at once and skips it (a
//     bar shows how much of the video has run);
//   a footer with the game's name and a "learn more" button that reports a click and opens the
//     game's link through the address opener when it has one.
// While it shows, the game is suspended (engine::suspend_game) and pointers reach only this
// screen: its backdrop takes every pointer, and presses already held on the game's UI are let go
// without a click.
//
// The screen is built in code rather than from a template: it must come up in every session,
// with or without a content folder, because a show that suspends the game and then cannot
// offer its close button would lock the player out; and what it holds depends on the show
// (kind, picture or themed screen). Its look still comes from content: the theme pictures
// under ui/ (plain colours when they are missing) and the texts of config.json's ads.screen.
//
// Its logic runs from update(), which the service host calls at the start of every frame on
// real time, right after the network's tick; it needs no component of its own, so it works the
// same whether the game runs or is suspended. Its widgets are ordinary UI components under a
// root marked to keep running while the game is suspended, so buttons fade and respond.
//
// Objects (for scripts): HouseAd, HouseAd/Close, HouseAd/Countdown, HouseAd/Footer/LearnMore,
// HouseAd/Footer/Name, HouseAd/Picture (with Headline), HouseAd/Themed, HouseAd/Progress/Fill. Built at the
// first show in the persistent scene and kept (inactive) between shows. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/services/config.h"
#include "platform/services/house_ad_network.h"
#include "platform/services/picture.h"

namespace km {
class engine;
class game_object;
}  // namespace km

namespace km::ui {
class button;
class canvas_group;
class image;
class raw_image;
class sprite;
class text_label;
}  // namespace km::ui

namespace km::services {

class address_opener;

// One promoted game the house ad can show.
struct house_ad_creative {
  std::string name;  // "Harbour Watch"
  std::string link;  // what "learn more" opens; empty: the click is only reported
  picture image;     // the full-screen picture
};

class house_ad_screen final : public house_ad_presenter {
 public:
  static constexpr std::string_view root_name = "HouseAd";
  // Above every canvas the game authors (they must stay below it).
  static constexpr int sort_order = 32767;

  // Becomes the presenter of `ads`. The engine, the network and the opener must outlive it.
  house_ad_screen(engine& e, house_ad_network& ads, address_opener& opener, ad_screen_settings settings,
                  bool test_mode);
  // Stops presenting, removes its objects at once and lets the game run again. Not from inside
  // a frame step.
  ~house_ad_screen() override;
  house_ad_screen(const house_ad_screen&) = delete;
  house_ad_screen& operator=(const house_ad_screen&) = delete;

  // Adds a promoted game; shows take the games in turn. A picture that is empty or not
  // width * height * 4 bytes is refused with an error line.
  bool add_creative(house_ad_creative c);
  std::size_t creative_count() const { return creatives_.size(); }

  // Once a frame, on real time, after the network's tick: countdown, close button, progress.
  void update();

  bool begin_show(const house_ad_view& view) override;
  void end_show() override;

  bool is_open() const { return open_; }
  game_object* root() const;
  // The promoted game on show; null when the themed screen shows (or nothing does).
  const std::string* shown_game() const;

 private:
  struct entry {
    std::string name;
    std::string link;
    std::shared_ptr<const ui::sprite> sprite;
  };

  void build();
  void configure(const house_ad_view& view);
  void refresh(const house_ad_view& view);
  void fit_picture();
  void on_close_pressed();
  void on_learn_more_pressed();

  engine& engine_;
  house_ad_network& ads_;
  address_opener& opener_;
  ad_screen_settings settings_;
  bool test_mode_;

  std::vector<entry> creatives_;
  std::size_t next_creative_ = 0;
  std::optional<std::size_t> showing_;  // index into creatives_
  bool open_ = false;
  bool let_go_pending_ = false;  // pointers held on the game's UI are let go at the next update

  ref<game_object> root_;
  ref<game_object> picture_obj_;
  ref<game_object> themed_obj_;
  ref<game_object> progress_obj_;
  ref<ui::raw_image> picture_;
  ref<ui::text_label> headline_;
  ref<ui::text_label> headline_shadow_;
  ref<ui::text_label> badge_;
  ref<ui::text_label> countdown_;
  ref<ui::text_label> name_;
  ref<ui::text_label> subline_;
  ref<ui::button> close_;
  ref<ui::canvas_group> close_group_;
  ref<ui::button> learn_more_;
  ref<ui::image> progress_fill_;
};

}  // namespace km::services
