// Game events for the maker's statistics: a name and a few whole-number values. Every event
// is appended at once to a local JSON-lines file, one flushed line each:
//   {"time":"2026-12-23T10:15:00.123Z","name":"level_complete","data":{"level":3,"stars":2}}
// When an endpoint is configured, events are also posted to it in batches (a JSON array of
// those objects) from a worker thread; the file keeps every event whatever the endpoint does.
// Game thread only, apart from that worker.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace km::services {

class utc_clock;

// Longest event name or data key, in bytes; typically 64.
inline constexpr std::size_t max_event_name_bytes = 64;
// Most data entries one event carries; typically 32.
inline constexpr std::size_t max_event_entries = 32;

using event_data = std::map<std::string, int>;

class analytics {
 public:
  virtual ~analytics() = default;
  // Names and keys are [A-Za-z0-9_.:-]; a bad name drops the event, a bad key drops that entry,
  // each with an error line.
  virtual void event(std::string_view name, const event_data& data) = 0;
};

// Why an event name or data key may not be used, or empty when it may.
std::string analytics_name_problem(std::string_view name);

// Keeps events in memory for tests.
class recording_analytics final : public analytics {
 public:
  struct recorded {
    std::string name;
    event_data data;
  };
  void event(std::string_view name, const event_data& data) override;
  const std::vector<recorded>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<recorded> events_;
};

struct analytics_options {
  std::filesystem::path file;        // default_analytics_path() when empty
  std::string endpoint;              // empty: no posting
  std::size_t queue_limit = 512;     // events waiting for the endpoint
  std::size_t batch_size = 50;       // events per post
  double first_retry_seconds = 2.0;  // wait after a failed post, doubling up to max_retry_seconds
  double max_retry_seconds = 300.0;
};

namespace detail {
class curl_runner;
struct analytics_post_state;
}  // namespace detail

class file_analytics final : public analytics {
 public:
  // A file that cannot be opened logs one error line; events then only go to the endpoint.
  file_analytics(analytics_options options, const utc_clock& clock);
  ~file_analytics() override;  // drops unsent events (they are in the file); returns within about a second
  file_analytics(const file_analytics&) = delete;
  file_analytics& operator=(const file_analytics&) = delete;

  void event(std::string_view name, const event_data& data) override;
  // Starts the next post when one is due and takes in the last post's outcome; called every
  // frame with the real seconds since the previous call.
  void poll(double real_seconds);

  const std::filesystem::path& file() const { return options_.file; }
  bool file_open() const { return out_ != nullptr; }
  // Events waiting for the endpoint (including a batch being posted).
  std::size_t queued() const { return queue_.size() + in_flight_.size(); }
  std::size_t dropped() const { return dropped_; }
  std::size_t posted() const { return posted_; }

 private:
  void enqueue_for_endpoint(std::string line);

  analytics_options options_;
  const utc_clock& clock_;
  std::FILE* out_ = nullptr;
  std::deque<std::string> queue_;       // JSON objects not yet posted, oldest first
  std::vector<std::string> in_flight_;  // the batch being posted
  std::size_t dropped_ = 0;
  std::size_t posted_ = 0;
  double retry_wait_ = 0.0;
  double wait_left_ = 0.0;
  std::shared_ptr<detail::analytics_post_state> post_;
  std::unique_ptr<detail::curl_runner> runner_;  // last: stopped first
};

// $XDG_STATE_HOME/kestrelmoor/analytics.jsonl, or ~/.local/state/...; empty without HOME.
std::filesystem::path default_analytics_path();

}  // namespace km::services
