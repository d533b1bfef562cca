// The game's fixed outward links, chosen by store flavour: the game's own store page, the maker's
// store page, a second more-games page, the privacy page and the maker's social page. Every
// link is opened through the address opener, which accepts only https and the store schemes.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kestrelmoor {

enum class game_for { android = 0, amazon = 1 };

class links : public km::behaviour {
  KM_COMPONENT(links, km::behaviour)
 public:
  game_for plate_form = game_for::android;
  // Content: per flavour; an empty one takes the configuration's link of that kind.
  std::string android_rate_link, android_more_games_link, android_more_games_link1;
  std::string amazon_rate_link, amazon_more_games_link;

  static std::string rate_us_link, more_games_link, more_games_link1, privacy_link, fb_link;

  void on_create() override;
  // The results for `flavour` from the fields and the configuration.
  void choose();

  static void register_statics();
};

// Opens `url` through the address opener; an empty one is one line and nothing opens.
void open_outward_link(const std::string& url, const char* what);
// The store page of `pkg_id`: the configured store prefix followed by it.
std::string store_page_of(const std::string& pkg_id);

// Opens a promoted game's store page by its id (a button's argument).
class open_adv_games : public km::behaviour {
  KM_COMPONENT(open_adv_games, km::behaviour)
 public:
  void open_link(const std::string& pkg_id);
};

}  // namespace kestrelmoor
