// Arbitrary bytes as a replay file. The reader must accept it or refuse it with one
// "line L: reason" line: no crash, no leak, no undefined behaviour, no allocation beyond the
// file's own size many times over. Whatever it accepts must write back to a text that reads
// again to the same replay, so a replay that plays is a replay that can be shared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay/replay_format.h"

namespace {

using namespace km::app;

std::string text_of(const replay& r) {
  std::string t = format_replay_header(r.header);
  for (const replay_frame& f : r.frames) t += format_replay_frame(f.dt, f.events, f.bot);
  t += format_replay_end(r.frames.size());
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto r = parse_replay(text, error);
  if (!r) {
    if (error.empty() || error.find('\n') != std::string::npos || error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  const std::string again = text_of(*r);
  std::string error2;
  const auto r2 = parse_replay(again, error2);
  if (!r2 || !(r2->header == r->header) || r2->frames.size() != r->frames.size()) std::abort();
  for (std::size_t i = 0; i < r->frames.size(); ++i) {
    if (r2->frames[i].events.size() != r->frames[i].events.size() || r2->frames[i].bot != r->frames[i].bot)
      std::abort();
    for (std::size_t k = 0; k < r->frames[i].events.size(); ++k)
      if (!same_event(r2->frames[i].events[k], r->frames[i].events[k])) std::abort();
  }
  if (text_of(*r2) != again) std::abort();
  return 0;
}
