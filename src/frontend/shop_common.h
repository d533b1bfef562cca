// What the weapon, upgrade, store and settings screens share: the tags and names they find
// each other by, the click sound, the coin balance as the screens may use it, and the one
// write that makes a purchase.
//
// A purchase changes the balance and what was bought together, in one profile write, so a crash
// or power cut between the two can never take the coins and withhold the item, or the reverse.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/handle.h"

namespace km {
class game_object;
}

namespace kestrelmoor {

namespace tags {
inline constexpr std::string_view custom_banner = "custom_banner";  // the cross-promotion banner
}  // namespace tags

// The name the weapon panel carries in the menu; upgrade rows find it among the children of
// their top-level object to refresh its coin labels.
inline constexpr std::string_view weapon_selection_panel_name = "Weapon_Selection";

// Sends "Click" to the main camera's object (the click sound); nothing when there is no camera.
void click_sound();
// Shows or hides an object that may be unset.
void show_object(const km::ref<km::game_object>& o, bool on);
// Sends "screen_change" to the object tagged "custom_banner", when there is one.
void tell_banner_screen_changed();

// The stored balance as the screens show and spend it: a negative balance (a profile edited by
// hand, an old fault) counts as 0, with one info line; the stored value is left as it is.
int usable_coins();

// An int profile value clamped to [low, high] for use; a value outside gets one info line per
// key and value for the whole process. The stored value is not changed.
int usable_int(std::string_view key, int stored, int low, int high);
float usable_float(std::string_view key, float stored, float low, float high);

// The whole number a price label holds ("250", " 250 "); nothing for any other text.
std::optional<int> price_in(std::string_view text);

// One item's stored value after a purchase.
struct purchased {
  std::string key;
  std::int32_t value;
};

// Pays `price` coins when the balance covers it: the new balance and every entry of `items`
// are written in one profile write. False, and nothing written, when it does not (or when the
// price is negative, which no offer may have).
bool pay_and_store(int price, std::initializer_list<purchased> items);

}  // namespace kestrelmoor
