// Runs a writer process that prints "ready" once it can write and "ack N" after its N-th
// durable write, and SIGKILLs it at a chosen moment: the driver of the crash tests. Every
// whole line it printed is collected; a kill never leaves half a line (one write(2) per line).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace km::crash {

using clock_type = std::chrono::steady_clock;

struct writer_run {
  bool ready = false;
  std::vector<std::uint64_t> acks;
  std::vector<std::string> other_lines;
  int wait_status = 0;
};

// Starts the writer (args: the program, then its arguments), kills it `delay` after it reported ready (or after it was
// spawned, when kill_during_open), and collects every whole line it printed.
inline writer_run run_writer(std::vector<std::string> args, bool kill_during_open, std::chrono::microseconds delay) {
  writer_run run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string& writer = args.front();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    ADD_FAILURE() << "posix_spawn " << writer << " failed: " << spawned;
    return run;
  }

  std::string pending;
  auto take_lines = [&] {
    std::size_t nl = 0;
    while ((nl = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (line == "ready") {
        run.ready = true;
      } else if (line.rfind("ack ", 0) == 0) {
        run.acks.push_back(std::strtoull(line.c_str() + 4, nullptr, 10));
      } else {
        run.other_lines.push_back(line);
      }
    }
  };
  auto read_some = [&](int timeout_ms) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) return false;  // EOF: the writer is gone
    pending.append(buf, static_cast<std::size_t>(n));
    take_lines();
    return true;
  };

  const auto started = clock_type::now();
  // A writer that never gets ready within this is broken, not slow.
  const auto give_up = started + std::chrono::seconds(20);
  auto deadline = started + delay;
  bool alive = true;
  if (!kill_during_open) {
    while (alive && !run.ready && clock_type::now() < give_up) alive = read_some(5);
    deadline = clock_type::now() + delay;
  }
  while (alive && clock_type::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    alive = read_some(static_cast<int>(std::max<long long>(0, left)));
  }
  kill(pid, SIGKILL);
  while (read_some(-1)) {
  }
  close(fds[0]);
  waitpid(pid, &run.wait_status, 0);
  return run;
}

}  // namespace km::crash
