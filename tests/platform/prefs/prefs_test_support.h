// Shared by the profile tests: a scratch folder per test, file bytes, and a raw SQLite handle
// for looking at what the store left on disk.
#pragma once

#include <grp.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace km::prefs_test {

namespace fs = std::filesystem;

// "<missing>" when the file cannot be read, which no test writes as content.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string read_bytes(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  std::string out;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

inline void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file and folder name directly in dir, sorted.
inline std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> error_lines() {
  std::vector<std::string> out;
  for (const auto& l : log::lines()) {
    if (l.lvl == log::level::error) out.push_back(l.text);
  }
  return out;
}

// Names a parameterised case after its table row's name field.
struct by_name {
  template <typename P>
  std::string operator()(const ::testing::TestParamInfo<P>& tp) const {
    return tp.param.name;
  }
};

// Runs body in a forked child and returns what it reports: empty for success, else what went
// wrong. The child never returns into the test runner (no second set of results, no exit
// handlers), and it dies like a killed game: the stores it leaves open are not closed.
// as_user: the child drops root for the "nobody" account first, so that file permissions
// bind; the caller skips when that is not possible (see can_drop_root).
inline constexpr uid_t nobody = 65534;

inline bool can_drop_root() { return geteuid() == 0; }

inline std::string run_in_child(const std::function<std::string()>& body, bool as_user = false) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    if (as_user && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
      report = "could not drop root";
    } else {
      report = body();
    }
    if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died by signal " + std::to_string(WTERMSIG(status)) + "; " + report;
  return report;
}

// Adds "what" to a child's report when cond is false.
inline void check(std::string& report, bool cond, const std::string& what) {
  if (!cond) report += what + "; ";
}

struct raw_db {
  explicit raw_db(const fs::path& p) {
    EXPECT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK) << p;
  }
  raw_db(const raw_db&) = delete;
  raw_db& operator=(const raw_db&) = delete;
  ~raw_db() { sqlite3_close_v2(db); }

  void exec(const std::string& sql) const {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
  }
  // First column of the first row as text; "<none>" when there is no row.
  std::string text(const std::string& sql) const {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    std::string out = "<none>";
    if (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(st, 0);
      out = t != nullptr ? reinterpret_cast<const char*>(t) : "<null>";
    }
    sqlite3_finalize(st);
    return out;
  }

  sqlite3* db = nullptr;
};

// A fresh folder per test, removed afterwards; the log starts empty and stays off stderr.
class scratch_dir_test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "km-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log::set_echo(false);
    log::clear();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
    log::set_echo(true);
  }

  [[nodiscard]] fs::path profile() const { return dir_ / "profile.sqlite3"; }
  // Lets the "nobody" account of a child work in the scratch folder.
  void give_dir_to_nobody() const { EXPECT_EQ(chown(dir_.c_str(), nobody, nobody), 0); }

  fs::path dir_;
};

}  // namespace km::prefs_test
