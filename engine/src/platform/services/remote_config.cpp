/*
 * Holds a JSON object of settings fetched from one address and answers typed lookups from it, with
 * the caller's default for a key that is absent or of the wrong type. fetch starts a request, its
 * answer goes through apply_document, and complete then tells the subscribers how it ended. With
 * no address, fetch only sets a flag and the next poll reports defaults, so the owner must keep
 * calling poll. A failed fetch leaves the earlier values in force.
 */
#include "platform/services/remote_config.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

struct remote_config::values {
  // Starts as an empty object, so lookups before the first successful fetch find nothing and
  // return their defaults.
  nlohmann::json doc = nlohmann::json::object();
  // Keys already complained about. Mutable because the const getters add to it through warn_type.
  mutable std::set<std::string> warned;
};

remote_config::remote_config(web_client& web, std::string url)
    : web_(web),
      url_(std::move(url)),
      values_(std::make_unique<values>()),
      self_(std::make_shared<remote_config*>(this)) {}

// Defined here, where values is a complete type, as its unique_ptr needs. Destruction also drops
// self_, so an answer that comes later finds its weak handle expired.
remote_config::~remote_config() = default;

remote_subscription remote_config::subscribe(std::function<void(remote_fetch_status)> on_fetch_completed) {
  const remote_subscription id = next_id_++;
  subscribers_.emplace(id, std::move(on_fetch_completed));
  return id;
}

void remote_config::unsubscribe(remote_subscription id) { subscribers_.erase(id); }

void remote_config::fetch() {
  if (fetching()) return;
  if (url_.empty()) {
    due_defaults_ = true;
    return;
  }
  // Set before the request goes out, so an answer delivered inside get_text still leaves it
  // cleared.
  in_flight_ = true;
  std::weak_ptr<remote_config*> weak = self_;
  web_.get_text(url_, [weak](const web_answer& a) {
    const auto alive = weak.lock();
    if (!alive) return;
    remote_config& self = **alive;
    self.in_flight_ = false;
    if (!a.ok()) {
      log::info("remote config: fetch failed ({}); keeping the values held", detail::printable(a.error));
      self.complete(remote_fetch_status::failed);
      return;
    }
    self.complete(self.apply_document(a.text) ? remote_fetch_status::updated : remote_fetch_status::failed);
  });
}

void remote_config::poll() {
  if (!due_defaults_) return;
  due_defaults_ = false;
  complete(remote_fetch_status::defaults);
}

// All checks work on the text and a local document, and the held values are replaced only at the
// end, so a refused document changes nothing. Replacement is whole, not a merge: a key absent from
// the new document goes back to its default.
bool remote_config::apply_document(std::string_view text) {
  if (text.size() > max_text_bytes) {
    log::error("remote config: the document is larger than {} bytes; keeping the values held", max_text_bytes);
    return false;
  }
  if (detail::json_nesting_exceeds(text, max_remote_depth)) {
    log::error("remote config: the document nests deeper than {} levels; keeping the values held", max_remote_depth);
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    log::error("remote config: the document is not valid JSON ({}); keeping the values held",
               detail::printable(e.what()));
    return false;
  }
  if (!doc.is_object()) {
    log::error("remote config: the document should be a JSON object, found {}; keeping the values held",
               detail::describe_json_type(doc));
    return false;
  }
  values_->doc = std::move(doc);
  // A key may have another type in the new document, so each may be reported afresh.
  values_->warned.clear();
  return true;
}

void remote_config::complete(remote_fetch_status status) {
  ++completed_;
  // A callback may subscribe or unsubscribe others; only those still subscribed are called.
  std::vector<remote_subscription> ids;
  // The ids are copied first because callbacks can change the map during the loop. A subscriber
  // added by a callback is not in this copy and waits for the next completion.
  ids.reserve(subscribers_.size());
  for (const auto& [id, fn] : subscribers_) ids.push_back(id);
  for (const remote_subscription id : ids) {
    const auto it = subscribers_.find(id);
    if (it == subscribers_.end()) continue;
    auto fn = it->second;  // a copy: the callback may unsubscribe itself
    if (fn) fn(status);
  }
}

void remote_config::warn_type(std::string_view key, std::string_view wanted) const {
  // Logs once per key and document, however often the getter is called. The key must exist, since
  // at() throws otherwise; the getters call this only after finding it.
  if (!values_->warned.emplace(key).second) return;
  log::error("remote config: \"{}\" should be {}, found {}; using the default", detail::printable(key, 64), wanted,
             detail::describe_json_type(values_->doc.at(std::string(key))));
}

bool remote_config::get_bool(std::string_view key, bool def) const {
  const auto it = values_->doc.find(key);
  if (it == values_->doc.end()) return def;
  if (!it->is_boolean()) {
    warn_type(key, "true or false");
    return def;
  }
  return it->get<bool>();
}

std::int64_t remote_config::get_int(std::string_view key, std::int64_t def) const {
  const auto it = values_->doc.find(key);
  if (it == values_->doc.end()) return def;
  // The parser keeps large positive numbers as unsigned. 9223372036854775808, one above INT64_MAX,
  // would turn negative in the conversion, so it gets the default instead. A value written as 1.0
  // is not an integer and is refused too.
  if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX)) {
    warn_type(key, "a whole number");
    return def;
  }
  return it->get<std::int64_t>();
}

std::string remote_config::get_string(std::string_view key, std::string_view def) const {
  const auto it = values_->doc.find(key);
  if (it == values_->doc.end()) return std::string(def);
  if (!it->is_string()) {
    warn_type(key, "a string");
    return std::string(def);
  }
  return it->get<std::string>();
}

}  // namespace km::services
