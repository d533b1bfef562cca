// "Share this game": a phone shows its share sheet with a headline, subject and message. On a
// desktop the message goes to the clipboard (when a window system is up) and a notice is
// logged. Game thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace km::services {

// Longest headline, subject or message, in bytes; typically 4 KiB.
inline constexpr std::size_t max_share_text_bytes = 4096;

struct share_request {
  std::string headline;
  std::string subject;
  std::string message;
};

class share_sheet {
 public:
  virtual ~share_sheet() = default;
  // False when the request was refused (text not UTF-8 or too long; one error line).
  virtual bool share(const share_request& request) = 0;
};

// Why a request may not be shared, or empty when it may.
std::string share_problem(const share_request& request);

class desktop_share_sheet final : public share_sheet {
 public:
  bool share(const share_request& request) override;
  const std::vector<share_request>& shared() const { return shared_; }

 private:
  std::vector<share_request> shared_;
  bool told_no_video_ = false;
};

class recording_share_sheet final : public share_sheet {
 public:
  bool share(const share_request& request) override;
  const std::vector<share_request>& shared() const { return shared_; }

 private:
  std::vector<share_request> shared_;
};

}  // namespace km::services
