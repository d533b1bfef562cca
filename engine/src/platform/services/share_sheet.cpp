/*
 * Checks a share request and keeps it, in two variants that both call share_problem() first and
 * turn a faulty request away before it reaches shared_. The desktop one also puts the message on
 * the clipboard when SDL video is running, while the recording one stops after storing it.
 */
#include "platform/services/share_sheet.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/services/detail/text_checks.h"

namespace km::services {

// Returns an empty string for a good request, otherwise the first fault found, in the order
// headline, subject, message. A text of exactly max_share_text_bytes is not too long.
std::string share_problem(const share_request& request) {
  const std::pair<const char*, const std::string*> parts[] = {
      {"headline", &request.headline}, {"subject", &request.subject}, {"message", &request.message}};
  for (const auto& [name, text] : parts) {
    if (text->size() > max_share_text_bytes) {
      return std::string("the ") + name + " is longer than " + std::to_string(max_share_text_bytes) + " bytes";
    }
    if (!detail::is_valid_utf8(*text)) return std::string("the ") + name + " is not valid UTF-8";
    // The clipboard and the phone's share sheet take C strings: an inner NUL would cut the text.
    if (text->find('\0') != std::string::npos) return std::string("the ") + name + " holds a NUL byte";
  }
  return {};
}

bool desktop_share_sheet::share(const share_request& request) {
  if (const auto why = share_problem(request); !why.empty()) {
    log::error("share: refused: {}", why);
    return false;
  }
  // Stored before the clipboard is tried, so a refused copy is logged but share() still returns
  // true.
  shared_.push_back(request);
  log::info("share: \"{}\" ({} bytes of message)", detail::printable(request.subject, 60), request.message.size());
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (SDL_SetClipboardText(request.message.c_str()) == 0) {
      log::info("share: message copied to the clipboard");
    } else {
      log::error("share: the clipboard refused the message: {}", SDL_GetError());
    }
  } else if (!told_no_video_) {
    told_no_video_ = true;
    log::info("share: no window system; the message is not copied to the clipboard");
  }
  return true;
}

bool recording_share_sheet::share(const share_request& request) {
  if (const auto why = share_problem(request); !why.empty()) {
    log::error("share: refused: {}", why);
    return false;
  }
  shared_.push_back(request);
  return true;
}

}  // namespace km::services
