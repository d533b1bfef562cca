// The web client on libcurl: one worker thread, http, https and file addresses only,
// certificates verified, every answer capped and checked before the game sees it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/web_client.h"

namespace km::services {

class connectivity;

namespace detail {
class curl_runner;
}

struct web_limits {
  long connect_timeout_ms = 5000;          // typically 5 s
  long total_timeout_ms = 15000;           // typically 15 s
  long low_speed_bytes_per_second = 1024;  // abort below this rate...
  long low_speed_seconds = 10;             // ...kept up this long
  long max_redirects = 3;
  std::size_t max_text_bytes = services::max_text_bytes;
  std::size_t max_picture_bytes = services::max_picture_bytes;
  int max_picture_side = services::max_picture_side;  // pixels
  std::size_t max_parallel = 4;                       // transfers running at once
};

class curl_web_client final : public web_client {
 public:
  // net (may be null) is told each http(s) outcome, and its switch being off refuses every
  // http(s) request with a network error before anything is sent; file:// always works.
  explicit curl_web_client(connectivity* net = nullptr, web_limits limits = {});
  // Drops every request still running without calling back; returns within about a second.
  ~curl_web_client() override;
  curl_web_client(const curl_web_client&) = delete;
  curl_web_client& operator=(const curl_web_client&) = delete;

  web_request_id get_text(std::string_view url, web_callback done) override;
  web_request_id get_picture(std::string_view url, web_callback done) override;
  void poll() override;
  std::size_t pending() const override { return callbacks_.size(); }

  struct finished_answer {
    web_request_id id;
    web_answer answer;
    bool went_to_network;
  };
  // Filled by the worker; drained by poll(). Public only so the private transfer type can reach it.
  struct inbox {
    std::mutex mutex;
    std::vector<finished_answer> answers;
  };

 private:
  web_request_id start(std::string_view url, bool picture, web_callback done);

  connectivity* net_;
  web_limits limits_;
  web_request_id next_id_ = 1;
  std::map<web_request_id, web_callback> callbacks_;
  std::vector<finished_answer> refused_;  // answered without a transfer, delivered at poll()
  std::shared_ptr<inbox> inbox_;
  std::unique_ptr<detail::curl_runner> runner_;  // last: stopped first
};

}  // namespace km::services
