/*
 * Stands in for a network client: add() records each request, and its callback runs only from
 * poll(), never inside get_text() or get_picture(). A request waits in waiting_ until answer() or
 * answer_everything_with() pairs it with an answer and moves it to ready_; with a canned answer
 * set it goes to ready_ at once.
 */
#include "platform/services/web_client.h"

#include <algorithm>

namespace km::services {

web_request_id recording_web_client::add(kind what, std::string_view url, web_callback done) {
  const web_request_id id = next_id_++;
  requests_.push_back({id, what, std::string(url)});
  open_request r{id, std::string(url), std::move(done)};
  if (canned_) {
    web_answer a = *canned_;
    a.url = r.url;
    ready_.emplace_back(std::move(r), std::move(a));
  } else {
    waiting_.push_back(std::move(r));
  }
  return id;
}

web_request_id recording_web_client::get_text(std::string_view url, web_callback done) {
  return add(kind::text, url, std::move(done));
}

web_request_id recording_web_client::get_picture(std::string_view url, web_callback done) {
  return add(kind::picture, url, std::move(done));
}

// With the same URL asked twice, one call answers only the older request. The URL is copied out
// before the request is moved away.
bool recording_web_client::answer(std::string_view url, web_answer a) {
  const auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const open_request& r) { return r.url == url; });
  if (it == waiting_.end()) return false;
  a.url = it->url;
  ready_.emplace_back(std::move(*it), std::move(a));
  waiting_.erase(it);
  return true;
}

void recording_web_client::answer_everything_with(std::optional<web_answer> a) {
  canned_ = std::move(a);
  // An empty optional ends canned answers and leaves waiting requests as they are.
  if (!canned_) return;
  while (!waiting_.empty()) {
    web_answer copy = *canned_;
    copy.url = waiting_.front().url;
    ready_.emplace_back(std::move(waiting_.front()), std::move(copy));
    waiting_.pop_front();
  }
}

void recording_web_client::poll() {
  // Callbacks may make new requests; those wait for the next poll, as with the real client.
  auto batch = std::move(ready_);
  ready_.clear();
  for (auto& [req, ans] : batch) {
    if (req.done) req.done(ans);
  }
}

}  // namespace km::services
