// Fetching texts and pictures from outside the game. Requests are made from the game thread
// and never block it; answers come back on the game thread from poll(), which the application
// calls at the start of every frame. Every answer is untrusted and already checked: a text is
// valid UTF-8 within its cap, a picture decoded PNG or JPEG within its size.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/picture.h"

namespace km::services {

// Largest text answer, in bytes; typically 64 KiB.
inline constexpr std::size_t max_text_bytes = 64 * 1024;
// Largest picture answer before decoding, in bytes; typically 2 MiB.
inline constexpr std::size_t max_picture_bytes = 2 * 1024 * 1024;

struct web_answer {
  std::string url;
  long status = 0;              // HTTP status; 200 for a file:// read; 0 when nothing came back
  bool network_error = false;   // could not reach or finish talking to the other side
  bool protocol_error = false;  // status >= 400, or a body that failed its checks
  std::string error;            // why, for the log; empty on success
  std::string text;             // get_text
  picture image;                // get_picture
  bool ok() const { return !network_error && !protocol_error; }
};

using web_callback = std::function<void(const web_answer&)>;
using web_request_id = std::uint64_t;

class web_client {
 public:
  virtual ~web_client() = default;
  // Starts fetching; the callback runs from a later poll() (never from inside this call).
  virtual web_request_id get_text(std::string_view url, web_callback done) = 0;
  virtual web_request_id get_picture(std::string_view url, web_callback done) = 0;
  // Delivers every answer that has arrived, on the calling thread.
  virtual void poll() = 0;
  // Requests whose callback has not run yet.
  virtual std::size_t pending() const = 0;
};

// Records requests for tests, which answer them by hand (or all at once with a canned
// answer); answers are delivered from poll() like the real client's.
class recording_web_client final : public web_client {
 public:
  enum class kind : std::uint8_t { text, picture };
  struct request {
    web_request_id id;
    kind what;
    std::string url;
  };

  web_request_id get_text(std::string_view url, web_callback done) override;
  web_request_id get_picture(std::string_view url, web_callback done) override;
  void poll() override;
  std::size_t pending() const override { return waiting_.size() + ready_.size(); }

  // Every request made so far, in order.
  const std::vector<request>& requests() const { return requests_; }
  // Queues an answer for the oldest unanswered request to url (delivered at the next poll());
  // false when no request to url is waiting.
  bool answer(std::string_view url, web_answer a);
  // From now on every request is answered with a copy of `a` (url filled in); nullopt stops.
  void answer_everything_with(std::optional<web_answer> a);

 private:
  struct open_request {
    web_request_id id;
    std::string url;
    web_callback done;
  };
  web_request_id add(kind what, std::string_view url, web_callback done);

  web_request_id next_id_ = 1;
  std::vector<request> requests_;
  std::deque<open_request> waiting_;
  std::deque<std::pair<open_request, web_answer>> ready_;
  std::optional<web_answer> canned_;
};

}  // namespace km::services
