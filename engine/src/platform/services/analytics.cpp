/*
 * Checks game events, then records them in memory or appends them as JSON lines to a file and, if
 * an endpoint is set, posts them in batches. event() writes the line first and queues the same
 * text; poll() must be called regularly, since it alone starts posts and handles their results. At
 * most one batch is in flight, and its outcome comes back through a mutex-guarded state shared
 * with the transfer. Failed batches return to the queue and wait longer each time.
 */
#include "platform/services/analytics.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/clock.h"
#include "platform/services/detail/curl_runner.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

namespace detail {

// Held by shared pointer from both the transfer and file_analytics, so whichever lets go last
// frees it.
struct analytics_post_state {
  std::mutex mutex;
  bool done = false;
  bool ok = false;
  std::string error;
};

}  // namespace detail

namespace {

class post_transfer final : public detail::transfer {
 public:
  post_transfer(const std::string& url, std::string payload, std::shared_ptr<detail::analytics_post_state> state)
      : payload_(std::move(payload)), state_(std::move(state)) {
    detail::transfer_limits limits;  // the answer's body is not used: the default text cap is plenty
    apply_limits(limits, false);
    if (easy() == nullptr) return;
    headers_ = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(easy(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload_.size()));
    // libcurl does not copy this buffer, so the text lives in payload_ for as long as the transfer
    // exists. The same goes for the header list, freed only in the destructor.
    curl_easy_setopt(easy(), CURLOPT_POSTFIELDS, payload_.c_str());
  }
  ~post_transfer() override {
    if (headers_ != nullptr) curl_slist_free_all(headers_);
  }

  // Sets the outcome in one locked step, so poll() never sees done without its result. A 204
  // counts as success; a 404 leaves ok false with the status in the message.
  void finished(CURLcode rc) override {
    const long status = detail::response_status(easy());
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->done = true;
    state_->ok = rc == CURLE_OK && status >= 200 && status < 300;
    if (rc != CURLE_OK) {
      state_->error = curl_easy_strerror(rc);
    } else if (!state_->ok) {
      state_->error = "the endpoint answered " + std::to_string(status);
    }
  }

 private:
  std::string payload_;
  std::shared_ptr<detail::analytics_post_state> state_;
  curl_slist* headers_ = nullptr;
};

}  // namespace

// An empty result means the name is usable. Otherwise the text completes a log sentence that
// starts with the name; event names and entry keys follow the same rules.
std::string analytics_name_problem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > max_event_name_bytes) return "is longer than " + std::to_string(max_event_name_bytes) + " bytes";
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == ':' || c == '-';
    if (!ok) return "may hold only letters, digits and _ . : -";
  }
  return {};
}

namespace {

// The event with only its usable entries, or nothing when the name itself is unusable.
std::optional<event_data> checked_event(std::string_view name, const event_data& data) {
  if (const auto why = analytics_name_problem(name); !why.empty()) {
    log::error("analytics: event name \"{}\" {}; event dropped", detail::printable(name, 80), why);
    return std::nullopt;
  }
  event_data out;
  for (const auto& [key, value] : data) {
    if (const auto why = analytics_name_problem(key); !why.empty()) {
      log::error("analytics: event {}: key \"{}\" {}; entry dropped", name, detail::printable(key, 80), why);
      continue;
    }
    // Entries with unusable keys were skipped above and do not count. With a limit of 2, the third
    // usable key ends the loop and later ones are not looked at.
    if (out.size() == max_event_entries) {
      log::error("analytics: event {} has more than {} entries; the rest are dropped", name, max_event_entries);
      break;
    }
    out.emplace(key, value);
  }
  return out;
}

}  // namespace

void recording_analytics::event(std::string_view name, const event_data& data) {
  if (auto d = checked_event(name, data)) events_.push_back({std::string(name), std::move(*d)});
}

std::filesystem::path default_analytics_path() {
  const auto base = detail::xdg_folder("XDG_STATE_HOME", ".local/state");
  if (base.empty()) return {};
  return base / "kestrelmoor" / "analytics.jsonl";
}

file_analytics::file_analytics(analytics_options options, const utc_clock& clock)
    : options_(std::move(options)), clock_(clock), post_(nullptr) {
  if (options_.file.empty()) options_.file = default_analytics_path();
  // A queue limit of zero would discard each event as it was queued, and a batch of zero would
  // post empty arrays without ever draining the queue.
  if (options_.queue_limit == 0) options_.queue_limit = 1;
  if (options_.batch_size == 0) options_.batch_size = 1;
  if (options_.file.empty()) {
    log::error("analytics: no folder for the event file (HOME is not set); events are not kept");
  } else {
    std::error_code ec;
    // The error code is not inspected: if the folder could not be made, opening the file fails and
    // is logged.
    std::filesystem::create_directories(options_.file.parent_path(), ec);
    // "e": the descriptor is not inherited by programs the game starts (the address opener).
    out_ = std::fopen(options_.file.c_str(), "abe");
    if (out_ == nullptr) {
      log::error("analytics: cannot open {} for appending; events are not kept on disk", options_.file.string());
    }
  }
  if (!options_.endpoint.empty()) {
    const std::string scheme = detail::scheme_of(options_.endpoint);
    if (scheme != "http" && scheme != "https") {
      log::error("analytics: endpoint {} is not an http or https address; events stay local",
                 detail::printable(options_.endpoint));
      options_.endpoint.clear();
    } else {
      // Created only for a usable endpoint; a null runner is how poll() knows there is nothing to
      // post.
      runner_ = std::make_unique<detail::curl_runner>(1);
    }
  }
}

// Events still in the queue are not posted here.
file_analytics::~file_analytics() {
  runner_.reset();
  if (out_ != nullptr) std::fclose(out_);
}

void file_analytics::event(std::string_view name, const event_data& data) {
  const auto checked = checked_event(name, data);
  if (!checked) return;
  nlohmann::ordered_json line;
  line["time"] = iso8601_utc(clock_.now());
  line["name"] = std::string(name);
  // Starting from an empty object makes an event without entries write {} rather than null.
  line["data"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : *checked) line["data"][k] = v;
  std::string text = line.dump();
  if (out_ != nullptr) {
    // Flushing after each line hands it to the system at once, so a crash of the game does not
    // lose lines already written.
    const bool written = std::fwrite(text.data(), 1, text.size(), out_) == text.size() &&
                         std::fputc('\n', out_) != EOF && std::fflush(out_) == 0;
    // Closing the file stops further attempts and repeated errors; posting to the endpoint goes
    // on.
    if (!written) {
      log::error("analytics: writing {} failed; later events are not kept on disk", options_.file.string());
      std::fclose(out_);
      out_ = nullptr;
    }
  }
  if (!options_.endpoint.empty()) enqueue_for_endpoint(std::move(text));
}

// The queue keeps the newest events. A batch in flight has left the queue and does not count
// against its limit.
void file_analytics::enqueue_for_endpoint(std::string line) {
  queue_.push_back(std::move(line));
  if (queue_.size() <= options_.queue_limit) return;
  const std::size_t excess = queue_.size() - options_.queue_limit;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(excess));
  // One line when dropping starts and then one per hundred, so a long outage cannot flood the log.
  if (dropped_ % 100 == 0) {
    log::error(
        "analytics: {} events are waiting for the endpoint; dropping the oldest ({} so far, all kept in the file)",
        options_.queue_limit, dropped_ + excess);
  }
  dropped_ += excess;
}

// Call from the thread that records events, as the queue has no lock. A non-empty in_flight_ means
// a post is pending; its result is handled in one call and the next batch starts in a later one.
void file_analytics::poll(double real_seconds) {
  if (runner_ == nullptr) return;
  if (!in_flight_.empty()) {
    bool ok = false;
    std::string error;
    {
      // The lock ends with this block because resetting post_ below may destroy the mutex.
      std::lock_guard<std::mutex> lock(post_->mutex);
      if (!post_->done) return;
      ok = post_->ok;
      error = post_->error;
    }
    post_.reset();
    if (ok) {
      posted_ += in_flight_.size();
      in_flight_.clear();
      retry_wait_ = 0.0;
    } else {
      // Back to the front, oldest first; the bound still holds afterwards.
      for (auto it = in_flight_.rbegin(); it != in_flight_.rend(); ++it) queue_.push_front(std::move(*it));
      in_flight_.clear();
      // With a limit of 100, 95 waiting and 20 returned make 115, so the 15 oldest go, all from
      // the returned batch.
      if (queue_.size() > options_.queue_limit) {
        const std::size_t excess = queue_.size() - options_.queue_limit;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(excess));
        dropped_ += excess;
      }
      // Doubles up to the maximum: a first wait of 5 s and a maximum of 60 give 5, 10, 20, 40, 60,
      // 60. A success sets it back to zero.
      retry_wait_ =
          retry_wait_ <= 0.0 ? options_.first_retry_seconds : std::min(retry_wait_ * 2.0, options_.max_retry_seconds);
      wait_left_ = retry_wait_;
      log::info("analytics: posting to the endpoint failed ({}); trying again in {} s", detail::printable(error),
                retry_wait_);
    }
    return;
  }
  if (queue_.empty()) return;
  if (real_seconds > 0.0) wait_left_ -= real_seconds;
  if (wait_left_ > 0.0) return;
  const std::size_t n = std::min(options_.batch_size, queue_.size());
  // The queued lines are complete JSON objects, so joining them with commas inside brackets makes
  // a valid array without parsing them again.
  std::string payload = "[";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) payload.push_back(',');
    payload += queue_.front();
    in_flight_.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  payload.push_back(']');
  post_ = std::make_shared<detail::analytics_post_state>();
  // A refused transfer will never report back, so it is marked done here with ok still false. The
  // next poll() then requeues the batch instead of waiting forever.
  if (!runner_->submit(std::make_unique<post_transfer>(options_.endpoint, std::move(payload), post_))) {
    std::lock_guard<std::mutex> lock(post_->mutex);
    post_->done = true;
    post_->error = "the worker is not available";
  }
}

}  // namespace km::services
