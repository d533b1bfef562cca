// Clip documents: the loader's errors name the file and the place; the shipped clips,
// layouts and controllers load cleanly and every clip finds every bone it animates on a figure
// built from its layout; the anim sandbox runs, switched by messages.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "anim_test_support.h"
#include "app/game_session.h"
#include "platform/audio/audio.h"
#include "platform/content/content_check.h"
#include "platform/content/scene_loader.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

// Checks clip documents from three sides: single faults given to the loader, the shipped content
// folder, and the sandbox scene played in a whole game session. The fault cases compare complete
// error lines. The shipped clips are played for a frame each on figures built from their layouts,
// with the log searched for errors afterwards. The sandbox is driven by messages, as other objects
// would drive it. The shipped and sandbox fixtures note the log's length at the start, so only
// later lines count against a test.
struct bad_clip {
  const char* name;
  const char* document;
  const char* error;
};

class AnimClipLoad : public anim_test, public ::testing::WithParamInterface<bad_clip> {};

TEST_P(AnimClipLoad, RefusesABadClipWithOneLineNamingIt) {
  // Only the case with a misspelt bone refers to this layout; the other documents name no rig.
  write("clips/rig.json", R"({"kestrelmoor": "rig", "bones": [{"path": "Hips"}, {"path": "Hips/Spine"}]})");
  write("clips/bad.json", GetParam().document);
  km::content::error_list errs;
  EXPECT_FALSE(cs_->load_as<km::animation_clip>("clips/bad.json", errs));
  // One fault must give one line. A second error that merely follows from the first would fail
  // here.
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].text(), GetParam().error);
}

// The misspellings "Spnie" and "lenght" are deliberate. Each document has a single fault, and the
// expected text repeats the loader's wording in full, so a change to a message or to the list of
// allowed entries has to be made here as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimClipLoad,
    ::testing::Values(
        bad_clip{
            "bone_not_in_the_rig",
            R"({"kestrelmoor": "clip", "rig": "clips/rig.json", "tracks": {"Hips/Spnie": {"rotation.x": [[0, 0], [1, 5]]}}})",
            "content/clips/bad.json: /tracks/Hips/Spnie: no bone \"Hips/Spnie\" in the rig clips/rig.json "
            "(check the spelling of the path)"},
        bad_clip{"unknown_channel", R"({"kestrelmoor": "clip", "tracks": {"Hips": {"rotation.w": [[0, 0]]}}})",
                 "content/clips/bad.json: /tracks/Hips/rotation.w: unknown channel (use position.x/y/z, "
                 "rotation.x/y/z, scale.x/y/z)"},
        bad_clip{"event_after_the_end",
                 R"({"kestrelmoor": "clip", "length": 1, "events": [{"time": 1.5, "method": "fire"}]})",
                 "content/clips/bad.json: /events[0]: an event needs a time in seconds within the clip (0 to 1)"},
        bad_clip{"event_without_method", R"({"kestrelmoor": "clip", "length": 1, "events": [{"time": 0.5}]})",
                 "content/clips/bad.json: /events[0]: an event needs the method name it sends"},
        bad_clip{"misspelt_key", R"({"kestrelmoor": "clip", "lenght": 1})",
                 "content/clips/bad.json: /lenght: unknown entry (use kestrelmoor, comment, name, rig, length, wrap, "
                 "tracks, events)"},
        bad_clip{"bad_wrap", R"({"kestrelmoor": "clip", "wrap": "repeat"})",
                 "content/clips/bad.json: /wrap: expected a wrap mode: once, loop, ping_pong or clamp_forever"}),
    [](const auto& i) { return std::string(i.param.name); });

class AnimClip : public anim_test {};

TEST_F(AnimClip, ReadsNameLengthWrapAndEventsFromItsDocument) {
  // The events are written out of time order on purpose, and both the name and the length are left
  // out to test their defaults.
  write("clips/wave_hand.json", R"({"kestrelmoor": "clip", "wrap": "loop",
    "tracks": {"Hips/Spine/Arm": {"rotation.z": [[0, 0], [0.5, 40], [1.25, 0]]}},
    "events": [{"time": 1.0, "method": "fire", "arg": 2}, {"time": 0.2, "method": "fire", "arg": 1.5},
               {"time": 0.3, "method": "step", "arg": "left"}, {"time": 0.4, "method": "fire", "arg": [1, 2, 3]}]})");
  km::content::error_list errs;
  auto c = cs_->load_as<km::animation_clip>("clips/wave_hand.json", errs);
  ASSERT_TRUE(c) << errs.front().text();
  EXPECT_EQ(c->name(), "wave_hand") << "the file's stem names a clip without a name";
  EXPECT_FLOAT_EQ(c->length(), 1.25f) << "the length defaults to the last key";
  EXPECT_EQ(c->wrap(), km::clip_wrap::loop);
  ASSERT_EQ(c->events().size(), 4u);
  // In time order, each argument of the kind its JSON value has.
  EXPECT_EQ(std::get<float>(c->events()[0].arg), 1.5f);
  EXPECT_EQ(std::get<std::string>(c->events()[1].arg), "left");
  EXPECT_EQ(std::get<km::vec3>(c->events()[2].arg), km::vec3(1, 2, 3));
  // The event written first has time 1.0 and so comes last after sorting by 0.2, 0.3, 0.4 and 1.0.
  // Its whole number must be held as an int, since std::get throws when the variant holds another
  // type.
  EXPECT_EQ(std::get<int>(c->events()[3].arg), 2);
  EXPECT_EQ(c->events()[3].method.name(), "fire");
}

// Handles the methods the shipped clips' events name, so that binding reports nothing.
class shipped_receiver : public km::behaviour {
  KM_COMPONENT(shipped_receiver, km::behaviour)
 public:
  int attacks = 0;
  int bursts = 0;
  void ExecuteAttack() { ++attacks; }
  void shoot() { ++bursts; }  // a patrol soldier's firing clip
  // The fixture is constructed anew for each test, so the flag keeps the type from being
  // registered again within one process.
  static void register_type() {
    static bool done = false;
    if (!done)
      km::type_builder<shipped_receiver>()
          .message<&shipped_receiver::ExecuteAttack>("ExecuteAttack")
          .message<&shipped_receiver::shoot>("shoot");
    done = true;
  }
};

// The game's content folder with the animation and audio systems on it.
class AnimShipped : public ::testing::Test {
 protected:
  AnimShipped()
      : root_(fs::path(KM_SOURCE_DIR) / "content"), cs_(e, root_), anim_(e, cs_), audio_(e, cs_, null_audio()) {
    km::anim::register_types();
    km::audio::register_types();
    shipped_receiver::register_type();
    km::log::set_echo(false);
    // Taken after the types are registered, so errors() looks only at what the test itself causes.
    log_start_ = km::log::lines().size();
  }
  // The echo setting is shared by the whole process, so it is put back for the tests that follow.
  ~AnimShipped() override { km::log::set_echo(true); }
  static km::audio::audio_options null_audio() {
    km::audio::audio_options o;
    // The null backend lets the audio system run on a machine with no sound device.
    o.backend = km::audio::backend_choice::null_device;
    return o;
  }
  std::vector<std::string> files(const char* folder) const {
    std::vector<std::string> out;
    // Paths are made relative to the content folder and written with forward slashes on every
    // platform. The loader calls and the prefix test for "clips/rigs/" both need that form.
    for (const auto& f : fs::recursive_directory_iterator(root_ / folder))
      if (f.path().extension() == ".json") out.push_back(fs::relative(f.path(), root_).generic_string());
    // Directory iteration has no fixed order; sorting makes each run visit the files alike.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Scene objects for every bone of a layout, nested as their paths say.
  km::game_object& build(const km::animation_rig& rig) {
    km::game_object& root = e.create_object(rig.name);
    for (const auto& b : rig.bones) {
      // For "Hips/Spine" the last slash splits off the name "Spine" and the parent path "Hips". A
      // path without a slash, such as "Hips", hangs directly under the root.
      const auto slash = b.path.rfind('/');
      km::game_object& bone = e.create_object(b.path.substr(slash == std::string::npos ? 0 : slash + 1));
      // The parent is looked up among the objects already built, so a layout must list each bone
      // after its parent.
      km::transform* parent = slash == std::string::npos ? &root.tf() : root.tf().find(b.path.substr(0, slash));
      bone.tf().set_parent(parent, false);
      // Set after the parenting, because the rest position is relative to the parent bone.
      bone.tf().set_local_position(b.rest_position);
    }
    return root;
  }
  std::vector<std::string> errors() const { return errors_since(log_start_); }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the systems go before the content system and the engine they were given.
  km::engine e;
  fs::path root_;
  km::content::content_system cs_;
  km::anim::animation_system anim_;
  km::audio::audio_system audio_;
  std::size_t log_start_ = 0;
};

TEST_F(AnimShipped, EveryClipLoadsAndFindsEveryBoneOfItsLayout) {
  // One figure per layout, shared by all the clips that name it.
  std::map<std::string, km::game_object*> figures;
  int clips = 0;
  for (const auto& path : files("clips")) {
    // Layouts lie below the clips folder but are not clips, so loading them as clips would fail.
    if (path.rfind("clips/rigs/", 0) == 0) continue;
    SCOPED_TRACE(path);
    km::content::error_list errs;
    auto clip = cs_.load_as<km::animation_clip>(path, errs);
    ASSERT_TRUE(clip) << errs.front().text();
    ++clips;
    // The raw document is read a second time to learn which layout the clip names.
    std::ifstream in(root_ / path);
    const auto doc = nlohmann::json::parse(in);
    km::game_object* target = nullptr;
    if (doc.contains("rig")) {
      const std::string rig = doc["rig"];
      if (!figures.count(rig)) figures[rig] = &build(*cs_.load_as<km::animation_rig>(rig, errs).get());
      target = figures[rig];
    } else {
      target = &e.create_object("Icon");
    }
    // A shared figure may have this component, and the player below, from an earlier clip, so each
    // is added only when absent.
    if (!target->get_component<shipped_receiver>()) target->add_component<shipped_receiver>();
    auto* p = target->get_component<km::animation_player>();
    if (!p) p = target->add_component<km::animation_player>();
    p->add_clip(clip);
    p->play(clip->name());
    e.frame(frame_time);
    // The log is searched from the start of the test, so after one bad clip every later one fails
    // as well. The first path reported is the one to look at.
    EXPECT_TRUE(errors().empty()) << errors().front();
  }
  // Without a lower bound, an empty or misplaced folder would pass the loop above unnoticed.
  EXPECT_GE(clips, 30);
  EXPECT_EQ(figures.size(), 2u) << "the humanoid and the bird layouts";
}

TEST_F(AnimShipped, EveryControllerLoadsWithAClipInEveryState) {
  for (const auto& path : files("controllers")) {
    SCOPED_TRACE(path);
    km::content::error_list errs;
    auto c = cs_.load_as<km::animator_controller>(path, errs);
    ASSERT_TRUE(c) << errs.front().text();
    for (const auto& layer : c->layers)
      for (const auto& st : layer.states) EXPECT_TRUE(st.clip) << st.name;
  }
}

// The sandbox scene also uses the keyboard and a UI slider, so it is checked and played in a
// whole game session, with every layer's types and loaders.
class AnimSandbox : public ::testing::Test {
 protected:
  // The body runs after the session is built, so lines logged during its construction are not
  // counted.
  AnimSandbox() {
    km::log::set_echo(false);
    log_start_ = km::log::lines().size();
  }
  ~AnimSandbox() override { km::log::set_echo(true); }
  km::game_object* find(const char* path) {
    km::game_object* o = session_.eng().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  void frames(int n) {
    for (int f = 0; f < n; ++f) session_.step_frame();
  }
  std::vector<std::string> errors() const { return errors_since(log_start_); }

  std::size_t log_start_ = 0;
  // Declared before the session, which is constructed from it. The in-memory profile keeps the
  // test away from a player's saved one.
  km::app::session_options options_ = [] {
    km::app::session_options o;
    o.in_memory_profile = true;
    return o;
  }();
  km::app::game_session session_{options_};
};

TEST_F(AnimSandbox, TheContentCheckFindsNothingInIt) {
  ASSERT_NE(session_.content(), nullptr);
  // The check covers all content, but only findings in the sandbox's own files count here.
  for (const auto& x : km::content::check_all_content(*session_.content()))
    EXPECT_EQ(x.file.find("sandbox_anim"), std::string::npos) << x.text();
}

TEST_F(AnimSandbox, CyclesItsClipsAndAnswersMessages) {
  ASSERT_NE(session_.scenes(), nullptr);
  ASSERT_TRUE(session_.scenes()->load_now("sandbox_anim"));
  auto* cycler = find("Cycler")->get_component<km::animator>();
  auto* soldier = find("Soldier")->get_component<km::animator>();
  auto* rifle = find("Rifle")->get_component<km::animation_player>();
  auto* music = find("Music")->get_component<km::audio_source>();
  auto* headshot = find("Sounds/Headshot")->get_component<km::audio_source>();
  auto* listener = find("Listener")->get_component<km::audio_listener>();

  std::set<std::string> visited;
  // 1200 frames are 20 seconds at 60 a second, long enough for the cycler to reach every state.
  for (int f = 0; f < 60 * 20; ++f) {
    session_.step_frame();
    visited.insert(std::string(cycler->current_state_info(0).name));
  }
  // Compared as a whole set, so a missing state and an unexpected one both fail. The order of the
  // visits is not checked.
  EXPECT_EQ(visited,
            (std::set<std::string>{"idle", "walk", "run", "dive", "prone", "crouch", "stand_fire", "hit", "death"}));
  EXPECT_TRUE(music->is_playing()) << "the music loops";
  EXPECT_FLOAT_EQ(listener->volume, 0.8f);
  EXPECT_TRUE(rifle->is_playing("Idle")) << "the default clip plays automatically";

  find("Soldier")->send_message("set_bool_on", std::string("running"));
  // The change is not instant: 12 frames, or 0.2 s, are allowed for it before the tag is read.
  frames(12);
  EXPECT_TRUE(soldier->current_state_info(0).is_tag("run_tag"));
  find("Soldier")->send_message("set_trigger", std::string("start_shoot"));
  frames(8);
  EXPECT_TRUE(soldier->current_state_info(0).is_tag("firing_stand_tag"));

  find("Rifle")->send_message("play", std::string("Bolt"));
  // No frame runs between the message and this check, so the clip player must switch at once.
  EXPECT_TRUE(rifle->is_playing("Bolt"));
  EXPECT_FALSE(rifle->is_playing("Idle"));
  find("Sounds/Headshot")->send_message("play");
  EXPECT_TRUE(headshot->is_playing());
  find("Listener")->send_message("set_volume", 0.5f);
  // Read from the audio module and not from the component, so the message must have reached the
  // volume in use.
  EXPECT_FLOAT_EQ(km::audio::listener_volume(), 0.5f);
  // 80 frames are about 1.33 s, just past the 1.2 s clip.
  frames(80);
  EXPECT_FALSE(rifle->is_playing("Bolt")) << "the 1.2 s bolt is over";
  EXPECT_FALSE(headshot->is_playing());
  EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace km_test
