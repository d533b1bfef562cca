/*
 * Checks an address against strict rules and, if it passes, starts an external program with it as
 * the single argument. Both openers share address_refusal, so the recording one accepts and
 * refuses the same addresses for the same scheme list but starts nothing. The spawning opener
 * keeps the process ids of its children and collects the finished ones on each later open and on
 * destruction.
 */
#include "platform/services/address_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"
#include "platform/services/detail/text_checks.h"

// POSIX leaves it to the program to declare this; the child is given the whole environment through
// it.
extern char** environ;

namespace km::services {
namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The URL character set of RFC 3986 less the bytes a shell or a quoted argument would give a
// meaning to: ; $ ( ) and the single quote.
bool is_allowed_byte(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view extra = "-._~:/?#[]@!&*+,=%";
  return extra.find(ch) != std::string_view::npos;
}

// Adding ":" lets scheme_of read a configured name just as it reads the one in an address. The
// second test means that listing "file" among the store schemes still does not open file
// addresses.
bool names_scheme(const std::vector<std::string>& schemes, std::string_view scheme) {
  return std::any_of(schemes.begin(), schemes.end(), [&](const std::string& s) {
    return detail::scheme_of(s + ":") == scheme && is_acceptable_store_scheme(scheme);
  });
}

}  // namespace

// Expects lower case: a letter first, then letters, digits, "+", "-" or ".". So "a1" passes this
// part, while "1a" and "A1" fail.
bool is_acceptable_store_scheme(std::string_view scheme) {
  if (scheme.empty() || scheme.size() > 32) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = scheme[i];
    const bool lower = c >= 'a' && c <= 'z';
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(lower || (i > 0 && other))) return false;
  }
  // These schemes reach scripts, local data or system handlers rather than a store, so
  // configuration cannot enable them.
  static constexpr std::array<std::string_view, 12> local = {"javascript", "vbscript", "file",        "data",
                                                             "blob",       "about",    "filesystem",  "content",
                                                             "intent",     "jar",      "view-source", "ms-settings"};
  if (std::find(local.begin(), local.end(), scheme) != local.end()) return false;
  // Web addresses have their own branch in address_refusal, with host checks that a store scheme
  // would skip.
  return scheme != "http" && scheme != "https";
}

// Returns nothing when the address may be opened, otherwise the reason as text for the log. The
// length is checked before the scheme is read and the bytes are scanned.
std::optional<std::string> address_refusal(std::string_view url, const std::vector<std::string>& store_schemes) {
  if (url.empty()) return "the address is empty";
  if (url.size() > max_address_length) {
    return "the address is longer than " + std::to_string(max_address_length) + " bytes";
  }
  const std::string scheme = detail::scheme_of(url);
  if (scheme.empty()) return "the address has no scheme";
  const bool web = scheme == "http" || scheme == "https";
  if (!web && !names_scheme(store_schemes, scheme)) return "the scheme '" + scheme + "' is not one the game opens";
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (!is_allowed_byte(url[i])) {
      return fmt::format("byte {} ({}) may not appear unencoded in an address", i, detail::printable(url.substr(i, 1)));
    }
    // Both digits must lie inside the address. In "a%4" the sign is at 1 and 1 + 2 reaches the
    // size 3, so it is broken; "a%41" has size 4 and goes on to the hex tests.
    if (url[i] == '%' && (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2]))) {
      return fmt::format("byte {} starts a broken %-escape", i);
    }
  }
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (web) {
    if (rest.substr(0, 2) != "//") return "a web address needs '//' and a host after the scheme";
    const std::string_view after = rest.substr(2);
    const std::string_view authority = after.substr(0, after.find_first_of("/?#"));
    if (authority.empty() || authority.front() == ':') return "a web address needs a host";
    // user@host addresses only ever serve to make a link look like another site.
    if (authority.find('@') != std::string_view::npos) return "a web address may not carry a user name";
    return std::nullopt;
  }
  if (rest.empty()) return "a store address needs something after the scheme";
  return std::nullopt;
}

spawning_address_opener::spawning_address_opener(std::vector<std::string> store_schemes, std::string program)
    : store_schemes_(std::move(store_schemes)), program_(std::move(program)) {}

spawning_address_opener::~spawning_address_opener() {
  // Children still running are left to finish on their own; waiting here could hold up exit.
  reap();
}

// WNOHANG makes each check return at once, so a browser left open never blocks the game. Finished
// children would stay as zombies until collected. Returns how many are still running.
std::size_t spawning_address_opener::reap() {
  auto still_running = [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == 0;  // 0: running; the pid or -1 (already collected elsewhere): gone
  };
  children_.erase(std::remove_if(children_.begin(), children_.end(), [&](pid_t p) { return !still_running(p); }),
                  children_.end());
  return children_.size();
}

bool spawning_address_opener::open(std::string_view url) {
  reap();
  if (auto why = address_refusal(url, store_schemes_)) {
    log::error("open address: refused {}: {}", detail::printable(url), *why);
    return false;
  }
  // argv needs writable, null-terminated strings, and a string_view promises neither. No shell is
  // involved, so the address arrives as one argument, unsplit.
  std::string prog = program_;
  std::string arg(url);
  char* argv[] = {prog.data(), arg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The browser gets standard input, output and error only. Our own descriptors are opened
  // close-on-exec, but the libraries' (the windowing system's and sound server's sockets,
  // libcurl's wake-up pair) need not be, and a browser that outlives the game must not hold them.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  // The error number is the return value, not errno. Success means the child was started, not that
  // it managed to open the address.
  const int rc = ::posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log::error("open address: cannot start {}: {}", program_, std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  log::info("open address: {}", url);
  return true;
}

recording_address_opener::recording_address_opener(std::vector<std::string> store_schemes)
    : store_schemes_(std::move(store_schemes)) {}

// Refused addresses are kept too, in their own list, so a caller can tell a refusal from an open
// that was never asked for.
bool recording_address_opener::open(std::string_view url) {
  if (auto why = address_refusal(url, store_schemes_)) {
    log::error("open address: refused {}: {}", detail::printable(url), *why);
    refused_.emplace_back(url);
    return false;
  }
  opened_.emplace_back(url);
  return true;
}

void recording_address_opener::clear() {
  opened_.clear();
  refused_.clear();
}

}  // namespace km::services
