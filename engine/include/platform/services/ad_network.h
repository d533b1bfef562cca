// The game's view of an ad network: initialise once, load a placement, show it when ready,
// and hear back through a listener. Every listener call arrives on the game thread, never
// from inside the call that caused it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km::services {

enum class ad_init_error : std::uint8_t { invalid_argument, internal };
enum class ad_load_error : std::uint8_t { not_initialized, invalid_argument, no_fill, offline, internal };
enum class ad_show_error : std::uint8_t {
  not_initialized,
  not_ready,
  already_showing,
  invalid_argument,
  offline,
  internal
};
// How a show that started ended.
enum class ad_show_state : std::uint8_t { skipped, completed, undetermined };
// The single end-of-show callback older game code listens to.
enum class ad_finish_result : std::uint8_t { failed, skipped, finished };

std::string_view to_string(ad_init_error e);
std::string_view to_string(ad_load_error e);
std::string_view to_string(ad_show_error e);
std::string_view to_string(ad_show_state s);
std::string_view to_string(ad_finish_result r);

// Every callback has an empty default so a listener overrides only what it needs.
class ad_listener {
 public:
  virtual ~ad_listener() = default;
  virtual void on_initialization_complete() {}
  virtual void on_initialization_failed(ad_init_error error, std::string_view message) { (void)error, (void)message; }
  virtual void on_load_complete(std::string_view placement) { (void)placement; }
  virtual void on_load_failed(std::string_view placement, ad_load_error error, std::string_view message) {
    (void)placement, (void)error, (void)message;
  }
  virtual void on_show_failed(std::string_view placement, ad_show_error error, std::string_view message) {
    (void)placement, (void)error, (void)message;
  }
  virtual void on_show_start(std::string_view placement) { (void)placement; }
  virtual void on_show_click(std::string_view placement) { (void)placement; }
  virtual void on_show_complete(std::string_view placement, ad_show_state state) { (void)placement, (void)state; }
  // Sent after on_show_complete, and after on_show_failed as `failed`.
  virtual void on_finished(std::string_view placement, ad_finish_result result) { (void)placement, (void)result; }
};

class ad_network {
 public:
  virtual ~ad_network() = default;
  // listener may be null and must outlive the network or be replaced with set_listener().
  virtual void initialise(std::string_view game_id, bool test_mode, ad_listener* listener) = 0;
  virtual void set_listener(ad_listener* listener) = 0;
  // The game sets ("gdpr", "consent", "true" / "false").
  virtual void set_metadata(std::string_view category, std::string_view key, std::string_view value) = 0;
  virtual void load(std::string_view placement) = 0;
  virtual bool is_ready(std::string_view placement) const = 0;
  virtual void show(std::string_view placement) = 0;
  // True while an ad covers the screen; the game suspends its frame steps meanwhile.
  virtual bool is_showing() const = 0;
  virtual bool is_initialised() const = 0;
};

// Records what the game asked for; a test decides readiness and sends listener calls itself.
class recording_ad_network final : public ad_network {
 public:
  struct metadata_entry {
    std::string category;
    std::string key;
    std::string value;
  };

  void initialise(std::string_view game_id, bool test_mode, ad_listener* listener) override;
  void set_listener(ad_listener* listener) override { listener_ = listener; }
  void set_metadata(std::string_view category, std::string_view key, std::string_view value) override;
  void load(std::string_view placement) override { loads_.emplace_back(placement); }
  bool is_ready(std::string_view placement) const override;
  void show(std::string_view placement) override { shows_.emplace_back(placement); }
  bool is_showing() const override { return showing_; }
  bool is_initialised() const override { return initialised_; }

  void set_ready(std::string_view placement, bool ready);
  void set_showing(bool showing) { showing_ = showing; }
  ad_listener* listener() const { return listener_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }
  const std::vector<metadata_entry>& metadata() const { return metadata_; }
  const std::vector<std::string>& loads() const { return loads_; }
  const std::vector<std::string>& shows() const { return shows_; }

 private:
  ad_listener* listener_ = nullptr;
  bool initialised_ = false;
  bool showing_ = false;
  bool test_mode_ = false;
  std::string game_id_;
  std::vector<metadata_entry> metadata_;
  std::vector<std::string> loads_;
  std::vector<std::string> shows_;
  std::map<std::string, bool, std::less<>> ready_;
};

}  // namespace km::services
