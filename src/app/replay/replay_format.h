// The replay file: what a run started from (build, content, seed, frame time, screen, the
// profile's values) and every frame's length and input events, in the order the input layer
// applied them. A text format, one record a line, documented in docs/replays.md; numbers are
// written in their shortest exact form, so that a replay reads back bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/input.h"

namespace km::app {

inline constexpr int replay_format_version = 1;
inline constexpr std::string_view replay_magic = "kestrelmoor-replay";
// Limits of the reader, far beyond any real run, so a damaged or hostile file cannot make it
// allocate without bound.
inline constexpr std::size_t max_replay_bytes = 512u * 1024u * 1024u;
inline constexpr std::size_t max_replay_events_per_frame = 4096;
inline constexpr std::size_t max_replay_text = 64u * 1024u;
inline constexpr std::size_t max_replay_prefs = 65536;

struct replay_pref {
  std::string key;
  std::variant<std::int32_t, float, std::string> value;
  bool operator==(const replay_pref&) const = default;
};

struct replay_header {
  std::string game_version;    // the game's version number
  std::string build_id;        // the binary's own build id
  std::string content_digest;  // of every file of the content folder
  std::uint32_t seed = 1;
  float frame_time = 1.0f / 60.0f;  // the headless frame time the run was started with
  int screen_width = 1280;
  int screen_height = 720;
  std::string platform = "android";    // "android" or "desktop"
  std::string build_kind = "release";  // "debug" or "release"
  int level = 0;                       // the level number the run was sent to, 0 for none
  std::string scene;                   // the scene the run started on
  std::vector<replay_pref> prefs;      // the profile as it was before the first frame
  bool operator==(const replay_header&) const = default;
};

// The autoplay bot starting or stopping before a frame. The bot is part of what a run computes
// (it looks at the scene every frame), so a replay runs it too, its fingers disconnected: the
// recorded events are the only input.
struct replay_bot_change {
  bool on = false;
  float skill = 0.8f;
  std::uint32_t seed = 1;
  bool operator==(const replay_bot_change&) const = default;
};

struct replay_frame {
  float dt = 0.0f;  // the length handed to the frame
  std::vector<input::event> events;
  std::optional<replay_bot_change> bot;  // before the frame
};

struct replay {
  replay_header header;
  std::vector<replay_frame> frames;
};

// The text of the header, ending with the line that opens the frames.
std::string format_replay_header(const replay_header& h);
// The text of one frame, with the bot's change before it.
std::string format_replay_frame(float dt, const std::vector<input::event>& events,
                                const std::optional<replay_bot_change>& bot = std::nullopt);
// The closing line, which says how many frames came before it.
std::string format_replay_end(std::uint64_t frames);

// Reads a whole replay; on failure, none and `error` set to one line ("line 12: ...").
std::optional<replay> parse_replay(std::string_view text, std::string& error);

// The event kind's name in the file ("finger_down"), and back; false for a name not known.
std::string_view event_kind_name(input::event::kind k);
bool event_kind_from_name(std::string_view name, input::event::kind& k);

bool same_event(const input::event& a, const input::event& b);

}  // namespace km::app
