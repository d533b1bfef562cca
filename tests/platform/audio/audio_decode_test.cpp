// Sound files: WAV and OGG Vorbis decode to clips with their lengths; a file that cannot be
// decoded plays as silence with length 0 and one error line naming it; the game's shipped
// sounds are all there, under the message names of the cues that play them.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "audio_test_support.h"
#include "platform/audio/decode.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

class AudioDecode : public audio_test {
 protected:
  void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  km::asset_ref<km::audio_clip> load(const std::string& path) {
    km::content::error_list errs;
    auto c = cs_->load_as<km::audio_clip>(path, errs);
    for (const auto& x : errs) ADD_FAILURE() << x.text();
    return c;
  }
};

// A 16-bit PCM WAV file of silence, written field by field.
std::vector<std::uint8_t> wav(std::uint32_t frames, std::uint16_t channels, std::uint32_t rate) {
  std::vector<std::uint8_t> b;
  // Lowest byte first, as WAV requires: 22050 (0x5622) becomes 22 56 00 00.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  // Two bytes per sample and channel: 11025 stereo frames make 44100 bytes.
  const std::uint32_t data = frames * channels * 2u;
  tag("RIFF");
  // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the
  // data header, then the samples.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2u);
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  tag("data");
  u32(data);
  b.resize(b.size() + data, 0);
  return b;
}

TEST_F(AudioDecode, AWavFileHasTheLengthOfItsSamples) {
  write_bytes("beep.wav", wav(11025, 2, 22050));
  auto c = load("beep.wav");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->channels(), 2);
  EXPECT_EQ(c->sample_rate(), 22050);
  EXPECT_EQ(c->frames(), 11025u);
  // 11025 frames / 22050 Hz = 0.5 s; counting both channels' samples as frames would give 1 s.
  EXPECT_FLOAT_EQ(c->length(), 0.5f);
  EXPECT_TRUE(errors().empty());
}

// Sounds are decoded on a worker while the scene loads; each clip answers for its own file
// whichever order they are asked in (the last loaded first: decoded at once, not after the
// queue), and a clip nobody asks about is decoded all the same before the process ends.
TEST_F(AudioDecode, ClipsDecodedInTheBackgroundEachAnswerForTheirOwnFile) {
  constexpr int count = 12;
  std::vector<km::asset_ref<km::audio_clip>> clips;
  for (int i = 0; i < count; ++i) {
    const std::string name = "cue" + std::to_string(i) + ".wav";
    write_bytes(name, wav(1000 + 500 * static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(1 + i % 2), 22050));
    clips.push_back(load(name));
    ASSERT_TRUE(clips.back());
  }
  write_bytes("dropped.wav", wav(4000, 1, 22050));
  load("dropped.wav");
  for (int i = count - 1; i >= 0; --i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)]->frames(), 1000u + 500u * static_cast<std::size_t>(i));
    EXPECT_EQ(clips[static_cast<std::size_t>(i)]->channels(), 1 + i % 2);
    EXPECT_TRUE(clips[static_cast<std::size_t>(i)]->decoded());
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(AudioDecode, AnUndecodableSoundIsSilenceOfLengthZeroWithOneErrorLine) {
  // Starts like an Ogg page but ends after 11 bytes, before a page header is complete.
  write_bytes("sounds/broken.ogg", {'O', 'g', 'g', 'S', 0, 2, 1, 1, 7, 7, 7});
  auto c = load("sounds/broken.ogg");
  ASSERT_TRUE(c) << "the scene must still load";
  EXPECT_EQ(c->length(), 0.0f);
  const auto lines = errors();
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // decoder's own reason after the bracket is left open.
  EXPECT_EQ(lines[0].rfind("sound content/sounds/broken.ogg: cannot decode it (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("); it plays as silence with length 0"), std::string::npos) << lines[0];

  auto& s = source();
  s.clip = c;
  s.play();
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing()) << "silence of length 0 is over by the end of the frame";
  // Still one line: playing the failed clip must not report it again.
  EXPECT_EQ(errors().size(), 1u);
}

// A quarter second of a 440 Hz tone as OGG Vorbis (mono, 22050 Hz), written by libsndfile.
std::vector<std::uint8_t> ogg_tone(const std::filesystem::path& scratch) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  const auto file = scratch / "tone.ogg";
  SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
  if (f == nullptr) return {};
  std::vector<short> samples(22050 / 4);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(8000.0 * std::sin(static_cast<double>(i) * 2.0 * 3.14159265 * 440.0 / 22050.0));
  sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where each Ogg page starts.
std::vector<std::size_t> ogg_pages(const std::vector<std::uint8_t>& b) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 27 <= b.size() && std::memcmp(&b[i], "OggS", 4) == 0;) {
    at.push_back(i);
    const std::size_t segments = b[i + 26];
    std::size_t body = 0;
    for (std::size_t k = 0; k < segments && i + 27 + k < b.size(); ++k) body += b[i + 27 + k];
    i += 27 + segments + body;
  }
  return at;
}

struct damage_case {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&, const std::vector<std::size_t>& pages)> damage;
};

// Damage a real OGG the ways files get damaged: cut short (in the headers, inside the audio,
// at a page boundary) or with bytes flipped (in the codebooks, a page checksum, the audio).
// Under LeakSanitizer each must load as silence of length 0 with one line naming the file, or
// decode to no more than the tone held; nothing of ours may leak on any of these paths.
TEST_F(AudioDecode, DamagedOggIsRefusedWithOneLineOrDecodesWithinTheOriginal) {
  const auto tone = ogg_tone(root_);
  const auto pages = ogg_pages(tone);
  ASSERT_GE(pages.size(), 3u) << "the identification, comment and setup headers, then audio";
  const damage_case cases[] = {
      {"cut_in_the_headers", [](auto& b, const auto& p) { b.resize(p[1] + 100); }},
      {"cut_inside_the_audio", [](auto& b, const auto&) { b.resize(b.size() - 300); }},
      {"cut_before_the_audio", [](auto& b, const auto& p) { b.resize(p[2]); }},
      {"flipped_codebooks",
       [](auto& b, const auto& p) {
         for (std::size_t k = p[1] + 60; k < p[1] + 200; ++k) b[k] ^= 0x5A;
       }},
      {"bad_first_page_checksum", [](auto& b, const auto&) { b[22] ^= 0xFF; }},
      {"flipped_audio",
       [](auto& b, const auto& p) {
         for (std::size_t k = p.back() + 40; k < p.back() + 120 && k < b.size(); ++k) b[k] ^= 0xA5;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = tone;
    c.damage(bytes, pages);
    const std::string path = std::string("sounds/") + c.name + ".ogg";
    write_bytes(path, bytes);
    const std::size_t before = errors().size();
    km::content::error_list errs;
    auto clip = cs_->load_as<km::audio_clip>(path, errs);
    ASSERT_TRUE(clip) << "a damaged sound must not stop the scene";
    EXPECT_TRUE(errs.empty());
    // Decoded on the worker: the first question about the clip waits for it, and a sound that
    // cannot be decoded says so then, on this thread.
    const float length = clip->length();
    const auto lines = errors();
    if (length == 0.0f) {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back().rfind("sound content/" + path + ": cannot decode it (", 0), 0u) << lines.back();
    } else {
      EXPECT_EQ(lines.size(), before);
      EXPECT_LE(clip->frames(), 22050u / 4u + 1024u);
    }
    // The same bytes from memory give the same answer.
    std::string why;
    const auto again = km::audio::detail::decode_bytes(bytes, why);
    EXPECT_EQ(again != nullptr, clip->length() > 0.0f) << why;
  }
  // Cut anywhere inside the data, never a crash or a leak.
  for (std::size_t cut = 0; cut < tone.size(); cut += 97) {
    std::string why;
    const auto c = km::audio::detail::decode_bytes(std::span(tone.data(), cut), why);
    EXPECT_TRUE(c || !why.empty()) << cut;
  }
}

TEST_F(AudioDecode, FromMemoryAndFromAFileAgree) {
  const auto tone = ogg_tone(root_);
  ASSERT_FALSE(tone.empty());
  write_bytes("tone.ogg", tone);
  write_bytes("beep.wav", wav(441, 2, 22050));
  for (const char* name : {"tone.ogg", "beep.wav"}) {
    SCOPED_TRACE(name);
    std::string why;
    const auto from_file = km::audio::detail::decode_file(root_ / name, why);
    ASSERT_TRUE(from_file) << why;
    std::ifstream in(root_ / name, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto from_bytes = km::audio::detail::decode_bytes(b, why);
    ASSERT_TRUE(from_bytes) << why;
    EXPECT_EQ(from_bytes->channels(), from_file->channels());
    EXPECT_EQ(from_bytes->sample_rate(), from_file->sample_rate());
    EXPECT_EQ(from_bytes->samples(), from_file->samples());
  }
  std::string why;
  const auto tone_clip = km::audio::detail::decode_bytes(tone, why);
  ASSERT_TRUE(tone_clip);
  EXPECT_EQ(tone_clip->frames(), 22050u / 4u);
}

TEST_F(AudioDecode, AWavWhoseHeaderClaimsMoreDataThanItHoldsGivesWhatItHolds) {
  auto b = wav(200, 1, 8000);
  const std::uint32_t claimed = 0x7FFFFFFFu;
  std::memcpy(&b[40], &claimed, 4);  // the data chunk's length (little-endian on the test hosts)
  std::string why;
  const auto c = km::audio::detail::decode_bytes(b, why);
  ASSERT_TRUE(c) << why;
  EXPECT_EQ(c->frames(), 200u);
}

// The shipped sounds, through a content system on the game's own content folder.
class AudioShipped : public audio_test {
 protected:
  AudioShipped() : content_(fs::path(KM_SOURCE_DIR) / "content") {
    // The shipped content takes the place of the fixture's own (one content system an engine).
    audio_.reset();
    cs_.reset();
    shipped_ = std::make_unique<km::content::content_system>(e, content_);
    km::audio::audio_options o;
    o.backend = km::audio::backend_choice::null_device;
    audio_ = std::make_unique<km::audio::audio_system>(e, *shipped_, o);
  }
  ~AudioShipped() override { audio_.reset(); }
  fs::path content_;
  std::unique_ptr<km::content::content_system> shipped_;
};

TEST_F(AudioShipped, EverySoundDecodesAsShortMono) {
  int count = 0;
  for (const auto& f : fs::recursive_directory_iterator(content_ / "sounds")) {
    if (f.path().extension() != ".ogg") continue;
    const std::string path = fs::relative(f.path(), content_).generic_string();
    SCOPED_TRACE(path);
    km::content::error_list errs;
    auto c = shipped_->load_as<km::audio_clip>(path, errs);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels(), 1);
    EXPECT_EQ(c->sample_rate(), 22050);
    EXPECT_GT(c->length(), 0.01f);
    const bool loop = path.find("_loop") != std::string::npos;
    if (loop) {
      EXPECT_GE(c->length(), 10.0f);
      EXPECT_LE(c->length(), 20.5f);
    } else {
      EXPECT_LT(c->length(), 5.0f) << "voices and effects stay short";
    }
    ++count;
  }
  // An empty folder would pass the loop without checking anything.
  EXPECT_GT(count, 0);
  // The message is evaluated only on failure, when the list holds at least one line, so front() is
  // valid.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(AudioShipped, EveryCueOfTheListHasItsFile) {
  std::ifstream in(fs::path(KM_SOURCE_DIR) / "tools/sounds/cues.json");
  const auto cues = nlohmann::json::parse(in);
  for (const auto& cue : cues["cues"]) {
    const std::string stem = cue["stem"];
    std::size_t variants = 1;
    // A list of texts means one file per entry; a single text or none means one file.
    if (cue.contains("text") && cue["text"].is_array()) variants = cue["text"].size();
    for (std::size_t i = 0; i < variants; ++i) {
      // The first variant has no number: three texts for stem "hit" need hit, hit_2 and hit_3.
      const std::string name = i == 0 ? stem : fmt::format("{}_{}", stem, i + 1);
      EXPECT_TRUE(fs::is_regular_file(content_ / "sounds" / (name + ".ogg"))) << name;
    }
  }
}

TEST_F(AudioShipped, SpokenCuesAreNamedByTheirMessages) {
  // Messages of the voice-cue player and the camera's sound player, spelt as the game spells them.
  const char* messages[] = {"play_head_shot",        "play_mission_accomplished",
                            "play_dont_waste_bulet", "play_kill_em_all",
                            "play_spotted_sound",    "play_request_air_support",
                            "play_mans_left",        "play_looser",
                            "play_open_fire",        "play_random_military_sound",
                            "play_under_heavyfire",  "play_generic_mission_fail",
                            "play_wave_sound",       "play_youare_notforjob",
                            "play_youare_notgood",   "play_golden_shot",
                            "play_shoot_for_head",   "play_try_again",
                            "try_some_othertime",    "random_vocals_sounds",
                            "play_enemy_die_sound",  "play_request_air_strike",
                            "play_open_fire_sound",  "play_mission_accomplish_sound",
                            "play_under_heavy_fire"};
  for (const char* m : messages)
    EXPECT_TRUE(fs::is_regular_file(content_ / "sounds/voice" / (std::string(m) + ".ogg"))) << m;
}

}  // namespace
}  // namespace km_test
