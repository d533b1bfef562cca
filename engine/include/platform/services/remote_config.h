// Settings the game reads from a JSON document on a server (feature switches such as
// "show_more_games"). Values are read from the top-level object of the last document that
// arrived in good order; until then, and for any key missing or of another type, the caller's
// default is used. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/web_client.h"

namespace km::services {

// Deepest nesting accepted in a remote document; typically 16.
inline constexpr int max_remote_depth = 16;

enum class remote_fetch_status : std::uint8_t {
  updated,   // a new document replaced the values
  defaults,  // no address configured: only defaults are served
  failed,    // the fetch or the document failed; the previous values stay
};

using remote_subscription = std::uint64_t;

class remote_config {
 public:
  // An empty url makes every fetch complete with `defaults` at the next poll().
  remote_config(web_client& web, std::string url);
  ~remote_config();
  remote_config(const remote_config&) = delete;
  remote_config& operator=(const remote_config&) = delete;

  // Callbacks run on the game thread, once per completed fetch; ids are never reused.
  remote_subscription subscribe(std::function<void(remote_fetch_status)> on_fetch_completed);
  void unsubscribe(remote_subscription id);

  // Starts a fetch; a fetch already under way is not started twice (both end together).
  void fetch();
  // Completes a fetch that needs no request. The application calls it every frame.
  void poll();

  bool get_bool(std::string_view key, bool def) const;
  std::int64_t get_int(std::string_view key, std::int64_t def) const;
  std::string get_string(std::string_view key, std::string_view def) const;

  bool fetching() const { return in_flight_ || due_defaults_; }
  // Completed fetches so far.
  std::uint64_t completed() const { return completed_; }

  // Reads a document as a fetch would (also for tests); false leaves the values unchanged.
  bool apply_document(std::string_view text);

 private:
  struct values;
  void complete(remote_fetch_status status);
  void warn_type(std::string_view key, std::string_view wanted) const;

  web_client& web_;
  std::string url_;
  std::unique_ptr<values> values_;
  std::map<remote_subscription, std::function<void(remote_fetch_status)>> subscribers_;
  remote_subscription next_id_ = 1;
  bool in_flight_ = false;
  bool due_defaults_ = false;
  std::uint64_t completed_ = 0;
  // Guards callbacks against a remote_config destroyed while its request is still out.
  std::shared_ptr<remote_config*> self_;
};

}  // namespace km::services
