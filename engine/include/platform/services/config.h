// The game's outside-services configuration: identifiers, fixed links, service addresses and
// the house-ad settings. Shipped defaults live in content/config.json; the player (or a tester)
// may put $XDG_CONFIG_HOME/kestrelmoor/config.json beside them (~/.config/... when unset).
//
// Layers: a value is looked up in the override file first, then in the shipped file, then the
// built-in default below. Objects merge key by key at every depth (an override of
// {"ads": {"fill_rate": 0}} keeps every other ad setting); any other value replaces. A value
// of the wrong type or out of range logs one error line naming the file and the JSON path,
// and the next layer's value is used. Links and ids have no built-in value: they come from a
// file or stay empty.
//
// promo.base_url "file://promo/" (a file:// address whose path is relative) is resolved at
// load against the folder holding the shipped file, giving file:///.../content/promo/.
//
// Files are capped (256 KiB) and their nesting checked (32 levels) before parsing. Nothing here
// needs a running engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace km::services {

namespace detail {
struct config_layers;
}

// Largest configuration file read, in bytes; typically 256 KiB.
inline constexpr std::size_t max_config_bytes = 256 * 1024;
// Deepest nesting of arrays and objects accepted in a configuration file; typically 32.
inline constexpr int max_config_depth = 32;

struct store_settings {
  std::string web_prefix;                      // "https://play.google.com/store/apps/details?id="
  std::string market_prefix;                   // "market://details?id="
  std::vector<std::string> schemes{"market"};  // store schemes the address opener accepts
};

struct game_links {
  std::string own_store_page;
  std::string maker_store_page;
  std::string more_games;
  std::string privacy;
  std::string social;
};

// The house ad's own screen.
struct ad_screen_settings {
  std::string title = "Kestrelmoor";  // the game's name on the screen without a campaign picture
  std::string tagline;                // the line under it; empty: none
  bool campaign_pictures = true;      // false: always the themed screen, never a campaign's picture
};

struct ad_settings {
  std::string game_id;
  bool test_mode = true;
  double load_delay_seconds = 1.0;                // real seconds until a load answers
  double fill_rate = 1.0;                         // 0..1, share of loads that fill
  double interstitial_close_after_seconds = 5.0;  // real seconds before "close" works
  double rewarded_length_seconds = 15.0;          // real seconds a rewarded video runs
  std::string interstitial_placement = "video";
  std::string rewarded_placement = "rewardedVideo";
  std::uint32_t seed = 1;  // seeds the fill draw
  ad_screen_settings screen;
};

struct analytics_settings {
  std::string endpoint;           // empty: events go to the local file only
  std::size_t queue_limit = 512;  // events waiting for the endpoint, oldest dropped beyond
  std::size_t batch_size = 50;    // events per post
};

struct config_values {
  std::string application_id;
  bool online = true;  // false: no request leaves the machine
  store_settings store;
  game_links links;
  std::string promo_base_url;     // ends with '/'
  std::string remote_config_url;  // empty: remote configuration completes with defaults
  analytics_settings analytics;
  ad_settings ads;
};

class configuration {
 public:
  // Built-in defaults only (no file), e.g. for tools and tests.
  configuration();
  ~configuration();
  configuration(const configuration&);
  configuration& operator=(const configuration&);
  configuration(configuration&&) noexcept;
  configuration& operator=(configuration&&) noexcept;

  // Reads the shipped file and then the override file; a missing override is normal, a
  // missing or broken shipped file logs an error and leaves the built-in defaults.
  static configuration load(const std::filesystem::path& shipped_file, const std::filesystem::path& override_file);
  // The same from texts already in memory; names are used in log lines; content_dir resolves
  // a relative promo address (left as given when empty). An empty name skips that layer.
  static configuration from_texts(std::string_view shipped_text, std::string_view shipped_name,
                                  std::string_view override_text, std::string_view override_name,
                                  const std::filesystem::path& content_dir);

  // $XDG_CONFIG_HOME/kestrelmoor/config.json (or ~/.config/...); empty without HOME.
  static std::filesystem::path default_override_path();

  const config_values& values() const { return values_; }
  config_values& edit() { return values_; }  // tests and the command line adjust a loaded set

  // Typed look-ups by JSON pointer ("/ads/fill_rate") through the layers, for settings that
  // have no field yet. Wrong types log once per file and path.
  bool get_bool(std::string_view pointer, bool def) const;
  std::int64_t get_int(std::string_view pointer, std::int64_t def) const;
  double get_number(std::string_view pointer, double def) const;
  std::string get_string(std::string_view pointer, std::string_view def) const;

  // Error lines written while reading (also sent to the log), for tests and tools.
  std::size_t problem_count() const;

 private:
  void resolve();
  std::unique_ptr<detail::config_layers> layers_;
  config_values values_;
};

}  // namespace km::services
