// One worker thread driving libcurl transfers through a multi handle. The owner prepares an
// easy handle per transfer; the worker runs it and calls finished() on its own thread. On
// destruction every transfer still running is dropped (finished() is not called) and the
// worker is woken at once, so shutdown never waits on the network.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace km::services::detail {

// Calls curl_global_init once per process, before any handle is made.
void ensure_curl_ready();

struct transfer_limits {
  long connect_timeout_ms = 5000;
  long total_timeout_ms = 15000;
  long low_speed_bytes_per_second = 1024;
  long low_speed_seconds = 10;
  long max_redirects = 3;
  std::size_t max_body_bytes = 64 * 1024;
};

class transfer {
 public:
  transfer();
  virtual ~transfer();
  transfer(const transfer&) = delete;
  transfer& operator=(const transfer&) = delete;

  CURL* easy() const { return easy_; }
  // Runs on the worker thread once the transfer has ended.
  virtual void finished(CURLcode code) = 0;

  // The checked options every transfer gets: timeouts, redirects, protocols, certificates,
  // and the body cap counted in the write callback (the body lands in body()).
  void apply_limits(const transfer_limits& limits, bool allow_file);
  const std::string& body() const { return body_; }
  bool body_over_cap() const { return over_cap_; }
  std::size_t body_cap() const { return cap_; }

 private:
  static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self);
  CURL* easy_ = nullptr;
  std::string body_;
  std::size_t cap_ = 0;
  bool over_cap_ = false;
};

class curl_runner {
 public:
  explicit curl_runner(std::size_t max_parallel = 4);
  ~curl_runner();
  curl_runner(const curl_runner&) = delete;
  curl_runner& operator=(const curl_runner&) = delete;

  // False when libcurl could not be set up; submit() then refuses everything.
  bool ok() const { return multi_ != nullptr; }
  // Any thread. False (and the transfer dropped) when the runner cannot take it.
  bool submit(std::unique_ptr<transfer> t);

 private:
  void run();

  const std::size_t max_parallel_;
  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::deque<std::unique_ptr<transfer>> waiting_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Reads the status and effective address after a transfer; "" when curl cannot tell.
long response_status(CURL* easy);

}  // namespace km::services::detail
