// Shared by the services tests: scratch folders, file bytes, log lines, environment
// variables set for one test, an ad listener writing down what it hears, and the local HTTP
// test server started with posix_spawn.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/ad_network.h"

// Gives the services tests their fixtures. The scope objects take something in the constructor (a
// temporary folder, an environment variable, a position in the log) and give it back in the
// destructor, so a test that ends early still cleans up. test_server runs a child process and
// learns about it through files in the shared root folder: start() waits for the port file, and
// requests() and posts() read what the server has written there. start() has to succeed before
// url() gives a usable address. run_frames_until stands in for the frame loop.
extern char** environ;

namespace km::services_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened gives this marker instead of an exception, so a comparison fails
  // with a readable value. test_server::start checks for the same marker while it waits for the
  // port file.
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const fs::path& p, std::string_view bytes) {
  // An ofstream does not create folders, so the parents are made first.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> read_lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  // A file that does not exist gives no lines, and a last line without a newline still counts.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Names a parameterised case after its table row's name field.
struct by_name {
  // Works for any row type with a name field a string can be built from. GoogleTest wants these
  // names unique and made of letters, digits and underscores.
  template <typename P>
  std::string operator()(const ::testing::TestParamInfo<P>& row) const {
    return std::string(row.param.name);
  }
};

// Writes every ad callback as one short line, e.g. "complete video completed".
class listener_log final : public services::ad_listener {
 public:
  std::vector<std::string> calls;
  // Optional hook that runs after the "loaded" entry is written, so anything a test starts from it
  // is logged behind that entry.
  std::function<void(std::string_view)> on_loaded;

  void on_initialization_complete() override { calls.push_back("init"); }
  void on_initialization_failed(services::ad_init_error e, std::string_view) override {
    calls.push_back("init_failed " + std::string(to_string(e)));
  }
  void on_load_complete(std::string_view p) override {
    calls.push_back("loaded " + std::string(p));
    if (on_loaded) on_loaded(p);
  }
  void on_load_failed(std::string_view p, services::ad_load_error e, std::string_view) override {
    calls.push_back("load_failed " + std::string(p) + " " + std::string(to_string(e)));
  }
  void on_show_failed(std::string_view p, services::ad_show_error e, std::string_view) override {
    calls.push_back("show_failed " + std::string(p) + " " + std::string(to_string(e)));
  }
  void on_show_start(std::string_view p) override { calls.push_back("start " + std::string(p)); }
  void on_show_click(std::string_view p) override { calls.push_back("click " + std::string(p)); }
  void on_show_complete(std::string_view p, services::ad_show_state s) override {
    calls.push_back("complete " + std::string(p) + " " + std::string(to_string(s)));
  }
  void on_finished(std::string_view p, services::ad_finish_result r) override {
    calls.push_back("finished " + std::string(p) + " " + std::string(to_string(r)));
  }
  // Hands over the calls and leaves the list empty, so the next take() returns only what came in
  // between.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// A fresh folder per test, removed afterwards.
class scratch_dir {
 public:
  scratch_dir() {
    std::string tmpl = (fs::temp_directory_path() / "km-services-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, hence the writable string; path_
    // must be set afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~scratch_dir() {
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing, since an exception leaving
    // a destructor would end the test program.
    fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

// Log lines written since construction, so each test looks only at its own.
class log_watch {
 public:
  // Only an index is kept, not a copy of the lines, so it stays right as long as the log does
  // nothing but grow.
  log_watch() : start_(log::lines().size()) { log::set_echo(false); }
  ~log_watch() { log::set_echo(true); }
  std::vector<std::string> errors() const { return collect(log::level::error); }
  std::vector<std::string> infos() const { return collect(log::level::info); }
  // Lines of either level that hold every part.
  std::size_t count_with(std::initializer_list<std::string_view> parts) const {
    std::size_t n = 0;
    const auto& all = log::lines();
    for (std::size_t i = start_; i < all.size(); ++i) {
      bool every = true;
      // The parts may stand anywhere in the line and in any order.
      for (auto part : parts) every = every && all[i].text.find(part) != std::string::npos;
      n += every ? 1 : 0;
    }
    return n;
  }

 private:
  std::vector<std::string> collect(log::level lvl) const {
    std::vector<std::string> out;
    const auto& all = log::lines();
    for (std::size_t i = start_; i < all.size(); ++i) {
      if (all[i].lvl == lvl) out.push_back(all[i].text);
    }
    return out;
  }
  std::size_t start_;
};

// Sets (or with nullopt unsets) an environment variable for one scope.
class scoped_env {
 public:
  scoped_env(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~scoped_env() {
    // A variable that was not set before is removed again, which is different from leaving it set
    // to nothing.
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline fs::path source_dir() {
  // The environment variable wins over the compiled-in macro of the same name, and an empty one
  // counts as not set.
  if (const char* d = std::getenv("KM_SOURCE_DIR"); d != nullptr && d[0] != '\0') return d;
  return KM_SOURCE_DIR;
}

inline bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A loopback port nobody listens on (bound, then released).
inline int unused_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel to pick a free port; getsockname below reads back which one it was.
  a.sin_port = 0;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// tests/platform/services/web_test_server.py in its own process, serving `root`.
class test_server {
 public:
  // Empty reason when it runs; otherwise why it could not be started.
  std::string start(const fs::path& root) {
    // Reported as a reason and not as a failure, so the caller can skip its tests on a machine
    // without python.
    if (!on_path("python3")) return "python3 is not on PATH";
    root_ = root;
    const fs::path script = source_dir() / "tests/platform/services/web_test_server.py";
    const fs::path port_file = root / "port";
    std::vector<std::string> args = {"python3",     script.string(), "--root",
                                     root.string(), "--port-file",   port_file.string()};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and outlive
    // the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
      // The pid is unspecified after a failed spawn; resetting it keeps stop() from signalling an
      // unrelated process.
      pid_ = -1;
      return "python3 could not be started";
    }
    // 200 tries with 50 ms between them make the 10 s named in the message below.
    for (int i = 0; i < 200; ++i) {
      const std::string text = read_bytes(port_file);
      // The file can exist before the number is in it, so an empty one means waiting on.
      if (text != "<missing>" && !text.empty()) {
        port_ = std::stoi(text);
        return {};
      }
      std::this_thread::sleep_for(50ms);
    }
    stop();
    return "the test server did not start within 10 s";
  }
  void stop() {
    // The check lets stop() run twice, as when the destructor follows a failed start(), and kill()
    // must never get -1, which addresses every process it may signal. waitpid then collects the
    // child so that no zombie stays behind.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  ~test_server() { stop(); }

  std::string url(std::string_view path) const {
    // The path has to bring its own leading slash.
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  const fs::path& root() const { return root_; }
  std::vector<std::string> requests() const { return read_lines(root_ / "requests.log"); }
  std::vector<std::string> posts() const { return read_lines(root_ / "posts.jsonl"); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path root_;
};

// Calls step() about every 5 ms until done() or the time is up; returns the longest time one
// step took, which is how long a frame calling it would have been held up.
inline std::chrono::duration<double> run_frames_until(const std::function<bool()>& done,
                                                      const std::function<void()>& step,
                                                      std::chrono::duration<double> limit) {
  std::chrono::duration<double> longest{0};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // done() is asked first, so a condition that already holds runs no step. The limit is only
  // looked at between steps: a step that blocks is not cut short, it shows up in the returned
  // time.
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    if (took > longest) longest = took;
    std::this_thread::sleep_for(5ms);
  }
  return longest;
}

}  // namespace km::services_test
