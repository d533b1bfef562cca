// Opens web and store addresses in the player's browser or store application. Only http,
// https and the store schemes the configuration names are ever handed on, and only as one
// argument of an argument vector: no shell ever sees an address.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km::services {

// Longest address accepted, in bytes; typically 2048.
inline constexpr std::size_t max_address_length = 2048;

// Why `url` may not be opened, or nothing when it may. Accepted: http/https with a host, or
// one of `store_schemes` ("market") with something after the colon; ASCII only, every byte
// from the URL character set except ; $ ( ) ' and with every '%' starting a %XX escape.
std::optional<std::string> address_refusal(std::string_view url, const std::vector<std::string>& store_schemes);

// A scheme may be configured as a store scheme only when it is a plain name ([a-z][a-z0-9+.-]*)
// and none of those that run or read things locally (javascript, file, data, ...).
bool is_acceptable_store_scheme(std::string_view scheme);

class address_opener {
 public:
  virtual ~address_opener() = default;
  // True when the address was accepted and handed on; a refusal logs one error line.
  virtual bool open(std::string_view url) = 0;
};

// Starts `program url` (xdg-open by default) with posix_spawnp and never waits for it: each
// later call, and reap(), collects finished children with waitpid(WNOHANG).
class spawning_address_opener final : public address_opener {
 public:
  explicit spawning_address_opener(std::vector<std::string> store_schemes, std::string program = "xdg-open");
  ~spawning_address_opener() override;
  spawning_address_opener(const spawning_address_opener&) = delete;
  spawning_address_opener& operator=(const spawning_address_opener&) = delete;

  bool open(std::string_view url) override;
  // Collects children that have ended, without blocking; returns how many are still running.
  std::size_t reap();

 private:
  std::vector<std::string> store_schemes_;
  std::string program_;
  std::vector<pid_t> children_;
};

// Checks addresses like the real opener and records them instead of starting anything.
class recording_address_opener final : public address_opener {
 public:
  explicit recording_address_opener(std::vector<std::string> store_schemes = {"market"});
  bool open(std::string_view url) override;

  const std::vector<std::string>& opened() const { return opened_; }
  const std::vector<std::string>& refused() const { return refused_; }
  void clear();

 private:
  std::vector<std::string> store_schemes_;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

}  // namespace km::services
