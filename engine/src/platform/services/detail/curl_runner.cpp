#include "platform/services/detail/curl_runner.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace km::services::detail {

namespace {
// libcurl's own sockets may be inherited by any program the game starts; ours are not.
curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

std::set<int> open_descriptors() {
  std::set<int> listed;
  {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) listed.insert(std::stoi(name));
    }
  }
  // The listing's own descriptor is closed by now.
  std::set<int> out;
  for (int fd : listed)
    if (::fcntl(fd, F_GETFD) != -1) out.insert(fd);
  return out;
}

// A multi handle opens a Unix socket pair to wake its worker, and libcurl 7.88 opens it without
// close-on-exec, with no option to ask for it. The sockets that appear while the handle is made
// are marked here, so no program the game starts inherits them.
CURLM* make_multi_handle() {
  const std::set<int> before = open_descriptors();
  CURLM* multi = curl_multi_init();
  for (int fd : open_descriptors()) {
    struct stat st {};
    if (before.count(fd) != 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
  return multi;
}
}  // namespace

void ensure_curl_ready() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

transfer::transfer() {
  ensure_curl_ready();
  easy_ = curl_easy_init();
}

transfer::~transfer() {
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
}

std::size_t transfer::on_write(char* data, std::size_t size, std::size_t count, void* self) {
  auto* t = static_cast<transfer*>(self);
  const std::size_t n = size * count;
  if (n > t->cap_ - t->body_.size()) {
    // Returning short makes curl stop with CURLE_WRITE_ERROR; the flag tells why.
    t->over_cap_ = true;
    return 0;
  }
  t->body_.append(data, n);
  return n;
}

void transfer::apply_limits(const transfer_limits& limits, bool allow_file) {
  if (easy_ == nullptr) return;
  cap_ = limits.max_body_bytes;
  CURL* e = easy_;
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes_per_second);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.max_redirects);
  // A redirect may never lead to a local file, whatever the first address was.
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, allow_file ? "http,https,file" : "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS | (allow_file ? CURLPROTO_FILE : 0)));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Kestrelmoor/" KM_VERSION);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &transfer::on_write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(this));
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &open_socket);
}

long response_status(CURL* easy) {
  long code = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) return 0;
  return code;
}

curl_runner::curl_runner(std::size_t max_parallel) : max_parallel_(max_parallel == 0 ? 1 : max_parallel) {
  ensure_curl_ready();
  multi_ = make_multi_handle();
  if (multi_ != nullptr) thread_ = std::thread([this] { run(); });
}

curl_runner::~curl_runner() {
  stop_.store(true);
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
  if (thread_.joinable()) thread_.join();
  waiting_.clear();
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

bool curl_runner::submit(std::unique_ptr<transfer> t) {
  if (multi_ == nullptr || t == nullptr || t->easy() == nullptr || stop_.load()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(t));
  }
  curl_multi_wakeup(multi_);
  return true;
}

void curl_runner::run() {
  std::map<CURL*, std::unique_ptr<transfer>> active;
  while (!stop_.load()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (active.size() < max_parallel_ && !waiting_.empty()) {
        auto t = std::move(waiting_.front());
        waiting_.pop_front();
        CURL* e = t->easy();
        if (curl_multi_add_handle(multi_, e) == CURLM_OK) {
          active.emplace(e, std::move(t));
        } else {
          t->finished(CURLE_FAILED_INIT);
        }
      }
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      CURL* e = m->easy_handle;
      const CURLcode rc = m->data.result;
      curl_multi_remove_handle(multi_, e);
      const auto it = active.find(e);
      if (it == active.end()) continue;
      auto t = std::move(it->second);
      active.erase(it);
      t->finished(rc);
    }
    if (stop_.load()) break;
    // Sleeps until a socket is ready, a timeout of curl's is due, submit() or shutdown wakes
    // it, or a second has gone by.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& [e, t] : active) curl_multi_remove_handle(multi_, e);
  active.clear();
}

}  // namespace km::services::detail
