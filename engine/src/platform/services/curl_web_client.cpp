/*
 * Fetches text and pictures on a worker thread and delivers the answers through callbacks on the
 * thread that calls poll(). start() registers the callback and either hands a web_transfer to the
 * runner or queues a refusal. The worker calls finished(), which checks or decodes the body and
 * puts the answer in the mutex-guarded inbox; poll() empties both queues, updates connectivity and
 * runs the callbacks. Callbacks and refusals are not locked, so requests and poll() belong on one
 * thread.
 */
#include "platform/services/curl_web_client.h"

#include <span>

#include "platform/core/log.h"
#include "platform/services/address_opener.h"
#include "platform/services/connectivity.h"
#include "platform/services/detail/curl_runner.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {
namespace {

using finished_answer = curl_web_client::finished_answer;

// Copies what it needs from the limits and shares ownership of the inbox, so on the worker thread
// it does not touch the client itself.
class web_transfer final : public detail::transfer {
 public:
  web_transfer(web_request_id id, std::string url, bool picture, const web_limits& limits,
               std::shared_ptr<curl_web_client::inbox> inbox)
      : id_(id), url_(std::move(url)), picture_(picture), max_side_(limits.max_picture_side), inbox_(std::move(inbox)) {
    detail::transfer_limits t;
    t.connect_timeout_ms = limits.connect_timeout_ms;
    t.total_timeout_ms = limits.total_timeout_ms;
    t.low_speed_bytes_per_second = limits.low_speed_bytes_per_second;
    t.low_speed_seconds = limits.low_speed_seconds;
    t.max_redirects = limits.max_redirects;
    t.max_body_bytes = picture ? limits.max_picture_bytes : limits.max_text_bytes;
    is_file_ = detail::scheme_of(url_) == "file";
    apply_limits(t, true);
    if (easy() != nullptr) {
      errbuf_[0] = '\0';
      curl_easy_setopt(easy(), CURLOPT_ERRORBUFFER, errbuf_);
      curl_easy_setopt(easy(), CURLOPT_URL, url_.c_str());
    }
  }

  // Runs on the runner's thread, so picture decoding does not hold up the thread that polls. The
  // inbox lock is taken just for the final push.
  void finished(CURLcode rc) override {
    finished_answer f{id_, {}, !is_file_};
    web_answer& a = f.answer;
    a.url = url_;
    a.status = detail::response_status(easy());
    // A file transfer has no HTTP status, so success is given as 200 to look the same to callers.
    if (is_file_ && rc == CURLE_OK) a.status = 200;
    if (rc != CURLE_OK) {
      classify(rc, a);
    } else if (a.status >= 400) {
      // An HTTP error is a protocol error and not a network one: the server was reached, and
      // poll() reports that as success to connectivity.
      a.protocol_error = true;
      a.error = "the server answered " + std::to_string(a.status);
    } else if (picture_) {
      const auto& b = body();
      auto decoded = decode_picture(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()), max_side_);
      if (decoded.ok()) {
        a.image = std::move(decoded.image);
      } else {
        a.protocol_error = true;
        a.error = std::move(decoded.error);
      }
    } else if (const std::size_t bad = detail::first_invalid_utf8(body()); bad != std::string::npos) {
      a.protocol_error = true;
      a.error = "the text is not valid UTF-8 (byte " + std::to_string(bad) + ")";
    } else {
      a.text = body();
    }
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    inbox_->answers.push_back(std::move(f));
  }

 private:
  void classify(CURLcode rc, web_answer& a) const {
    const std::string detail_text = errbuf_[0] != '\0' ? std::string(errbuf_) : std::string(curl_easy_strerror(rc));
    switch (rc) {
      case CURLE_WRITE_ERROR:
        // on_write() refuses data past the cap, which curl reports as a write error. The flag
        // separates that from other write errors, which count as network failures.
        // CURLE_FILESIZE_EXCEEDED is the same limit noticed by curl itself.
        if (!body_over_cap()) break;
        [[fallthrough]];
      case CURLE_FILESIZE_EXCEEDED:
        a.protocol_error = true;
        a.error = "the answer is larger than " + std::to_string(body_cap()) + " bytes";
        return;
      case CURLE_TOO_MANY_REDIRECTS:
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
      case CURLE_WEIRD_SERVER_REPLY:
      case CURLE_BAD_CONTENT_ENCODING:
      case CURLE_FILE_COULDNT_READ_FILE:
      case CURLE_REMOTE_FILE_NOT_FOUND:
        a.protocol_error = true;
        a.error = detail_text;
        return;
      default:
        break;
    }
    // Anything not listed above, such as a timeout or a failed connection, counts as the network's
    // fault and can mark the game offline.
    a.network_error = true;
    a.error = detail_text;
  }

  web_request_id id_;
  std::string url_;
  bool picture_;
  bool is_file_ = false;
  int max_side_;
  std::shared_ptr<curl_web_client::inbox> inbox_;
  char errbuf_[CURL_ERROR_SIZE] = {};
};

// Why an address may not be fetched at all, before any transfer is made.
std::optional<std::string> fetch_refusal(std::string_view url) {
  const std::string scheme = detail::scheme_of(url);
  if (scheme == "http" || scheme == "https") return address_refusal(url, {});
  if (scheme != "file") return "only http, https and file addresses are fetched";
  if (url.size() > 4 * max_address_length) return std::string("the address is too long");
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    // Refuses controls, space and non-ASCII bytes, so a file name with a space must arrive as %20.
    if (c <= 0x20 || c >= 0x7f || ch == '"' || ch == '<' || ch == '>' || ch == '\\' || ch == '`') {
      return std::string("the address holds a byte that must be %-encoded");
    }
  }
  return std::nullopt;
}

}  // namespace

curl_web_client::curl_web_client(connectivity* net, web_limits limits)
    : net_(net),
      limits_(limits),
      inbox_(std::make_shared<inbox>()),
      runner_(std::make_unique<detail::curl_runner>(limits.max_parallel)) {
  if (!runner_->ok()) log::error("web: libcurl could not be set up; every request will fail");
}

// Joins the worker before the other members go. Requests still pending are dropped without their
// callbacks being called.
curl_web_client::~curl_web_client() { runner_.reset(); }

web_request_id curl_web_client::get_text(std::string_view url, web_callback done) {
  return start(url, false, std::move(done));
}

web_request_id curl_web_client::get_picture(std::string_view url, web_callback done) {
  return start(url, true, std::move(done));
}

web_request_id curl_web_client::start(std::string_view url, bool picture, web_callback done) {
  const web_request_id id = next_id_++;
  // Registered before the checks because refused requests are answered through poll() too; a
  // callback does not run inside get_text() or get_picture().
  callbacks_.emplace(id, std::move(done));
  auto refuse = [&](bool network, std::string why) {
    // The false marks the answer as not having gone to the network, so a refusal leaves the
    // connectivity state alone even when it is labelled a network error.
    finished_answer f{id, {}, false};
    f.answer.url = std::string(url);
    f.answer.network_error = network;
    f.answer.protocol_error = !network;
    f.answer.error = std::move(why);
    refused_.push_back(std::move(f));
    return id;
  };
  if (auto why = fetch_refusal(url)) return refuse(false, "refused: " + *why);
  const bool local = detail::scheme_of(url) == "file";
  // Tests the switch and not the failure flag, so requests still go out after a failure and a
  // success can clear it. Files ignore the switch.
  if (!local && net_ != nullptr && !net_->switch_on()) return refuse(true, "offline: the online switch is off");
  auto t = std::make_unique<web_transfer>(id, std::string(url), picture, limits_, inbox_);
  if (t->easy() == nullptr || !runner_->submit(std::move(t))) return refuse(true, "the web client is not available");
  return id;
}

void curl_web_client::poll() {
  // Taken into a local batch because a callback may start another request; if that is refused, it
  // joins refused_ and waits for the next poll(). Refusals come first, so delivery need not follow
  // request order.
  std::vector<finished_answer> batch = std::move(refused_);
  refused_.clear();
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    for (auto& f : inbox_->answers) batch.push_back(std::move(f));
    inbox_->answers.clear();
  }
  for (auto& f : batch) {
    const web_answer& a = f.answer;
    if (f.went_to_network && net_ != nullptr) {
      if (a.network_error) {
        net_->report_network_failure(a.error);
      } else {
        net_->report_success();
      }
    }
    if (a.network_error) {
      log::info("web: {} failed: {}", detail::printable(a.url), detail::printable(a.error));
    } else if (a.protocol_error) {
      log::error("web: {} gave a bad answer: {}", detail::printable(a.url), detail::printable(a.error));
    }
    const auto it = callbacks_.find(f.id);
    if (it == callbacks_.end()) continue;
    // Moved out and erased before the call, so the callback may start new requests, which change
    // callbacks_, without disturbing the entry being used.
    web_callback cb = std::move(it->second);
    callbacks_.erase(it);
    if (cb) cb(a);
  }
}

}  // namespace km::services
