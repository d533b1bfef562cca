// The promotion data on the ad object: the maker's other games (names, store links, icons) and
// the in-house interstitial's full-screen pictures, fetched from the promotion address of the
// configuration (by default the bundled campaign files, so promotion works offline). Arrays are
// filled from index 1; entry 0 stays empty. A list that cannot be read leaves the previous one in
// use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/picture.h"

namespace km::services {
struct promo_campaign;
}

namespace kestrelmoor {

class Get_Data_From_Server : public km::behaviour {
  KM_COMPONENT(Get_Data_From_Server, km::behaviour)
 public:
  static constexpr int native_slots = 17;  // entries 1 to 16 used
  static constexpr int inst_slots = 3;     // entries 1 and 2 used
  static constexpr int total_inst_ads = 2;

  std::vector<km::asset_ref<km::ui::sprite>> native_images;
  std::vector<std::string> native_links;
  std::vector<std::string> native_names;
  std::vector<km::asset_ref<km::ui::sprite>> Selected_Inst_images;
  std::vector<std::string> Selected_inst_links;
  std::vector<std::string> Selected_inst_names;  // the games those pictures show
  static int inst_random_no;
  bool LinksGot = false;
  std::string account_name_is = "Kestrelmoor";  // content: begins every analytics event name

  void on_create() override;

  // Asks for the campaign list again (also what a screen does when the list has not come).
  void fetch();
  // Takes in a campaign list that arrived; one that could not be read changes nothing.
  void take(const km::services::promo_campaign& campaign, const std::string& origin);
  // Promoted games with an icon or a picture that has arrived.
  int games() const { return games_; }

 private:
  void make_arrays();
  bool fetching_ = false;
  int games_ = 0;
  std::uint64_t generation_ = 0;  // pictures of an older list that arrive late are dropped
};

// The server data on the object tagged "ads_obj", or null.
Get_Data_From_Server* find_server_data();

// Asks for the campaign list again when it has not arrived yet (on every screen that shows
// promotion).
class ServerCalling : public km::behaviour {
  KM_COMPONENT(ServerCalling, km::behaviour)
 public:
  void on_create() override { call(); }
  void on_enable() override { call(); }
  void on_start() override { call(); }

 private:
  void call();
};

}  // namespace kestrelmoor
