// Promotion data: which of the maker's other games the "more games" screen shows. The server
// (by default the shipped content/promo/ folder, see content/promo/README.md) holds
//   campaigns/<application id>.json   the campaign list for one game
//   icons/<file>.png                  small icons
//   pictures/<file>.png               optional full-screen pictures
// A campaign list is untrusted: every entry is checked and a bad one is left out and reported,
// without spoiling the good ones. Needs no running engine.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace km::services {

class web_client;

// Largest campaign list, in bytes; typically 64 KiB.
inline constexpr std::size_t max_campaign_bytes = 64 * 1024;
// Most games one campaign list may promote; typically 32.
inline constexpr std::size_t max_campaign_games = 32;

struct promo_game {
  std::string name;      // shown under the icon, at most 64 bytes
  std::string store_id;  // the promoted game's application id
  std::string link;      // where a tap goes: the entry's "link", else store prefix + store_id
  std::string icon;      // path under the promotion base address ("icons/harbour.png")
  std::string picture;   // full-screen picture path, empty when the entry has none
};

struct promo_problem {
  std::size_t entry = 0;  // index in "games"; npos for the document itself
  std::string field;      // "icon", "link", ...; empty for the whole entry or document
  std::string reason;
};

struct promo_campaign {
  std::vector<promo_game> games;        // the usable entries, in file order
  std::vector<promo_problem> problems;  // everything left out, and why
  bool document_ok = false;             // false when nothing could be read at all
};

struct promo_rules {
  std::string store_prefix;                          // prefix for entries that give only a store id
  std::vector<std::string> store_schemes{"market"};  // schemes a link may use besides http/https
};

// Reads a campaign list. Does not log: the caller decides (see log_problems()).
promo_campaign read_campaign(std::string_view json_text, const promo_rules& rules);

// One error line per problem, naming `origin`.
void log_problems(const promo_campaign& campaign, std::string_view origin);

// base + "campaigns/" + application_id + ".json"; empty when the id is not a plain identifier.
std::string campaign_url(std::string_view base_url, std::string_view application_id);
// base + a path taken from a checked entry.
std::string promo_asset_url(std::string_view base_url, std::string_view relative_path);

// Fetches and reads the campaign list through the web client; the callback runs on the game
// thread from the client's poll() with the campaign (document_ok false and one problem when
// the fetch failed), or at once when no address or id is configured.
void fetch_campaign(web_client& web, std::string_view base_url, std::string_view application_id,
                    const promo_rules& rules, std::function<void(const promo_campaign&)> done);

}  // namespace km::services
