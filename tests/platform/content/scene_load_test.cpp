// Scene loading: replacing the running scene (its components get their disable and destroy
// steps, persistent objects stay), the deferred load game code asks for, reloading, and the
// background load with its progress, its held switch-in and its hidden objects.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/inspect.h"

namespace km_content_test {
namespace {

using km::content::find_by_path;

// Checks how scenes replace one another in a running engine, at once or over many frames. Scenes
// are JSON strings registered by name in the fixture constructors and loaded through the shared
// `loader`. Their step_logger components write lines that begin with their label to `log`, and the
// tests compare those lines with what lookups in `e` find. The expected lists are exact, so the
// log is reset before the action under test to drop lines from the set-up. on_create and on_enable
// belong to the switch itself, while on_start needs a further frame, so some tests run one more
// before checking it.
std::string logger_scene(const std::string& label) {
  return fmt::format(R"({{"kestrelmoor": "scene", "objects": [
    {{"name": "{0}", "tag": "{0}", "components": [{{"type": "step_logger", "fields": {{"label": "{0}"}}}},
                                                 {{"type": "counter"}}]}}]}})",
                     label);
}

// `n` root objects, each with a logger, a child and a few components.
std::string big_scene(int n) {
  // The partner references form a ring: object i points at o(i+1), and the modulo sends the last
  // one back to o0. With n = 3 they are o1, o2, o0, so references reach both forwards and
  // backwards in the text. For n = 0 the loop body, and with it the modulo, is never reached.
  std::string objects;
  for (int i = 0; i < n; ++i) {
    // fmt turns doubled braces into single ones, so the JSON braces are doubled here. The
    // separator goes in front of every object but the first, since JSON allows no trailing comma.
    objects += fmt::format(R"({}{{"id": "o{}", "name": "Big{}", "tag": "big", "components": [
        {{"type": "step_logger", "fields": {{"label": "big"}}}},
        {{"type": "counter", "fields": {{"partner": {{"ref": "o{}"}}}}}}],
      "children": [{{"name": "Kid", "components": [{{"type": "spinner"}}]}}]}})",
                           i ? ",\n" : "", i, i, (i + 1) % n);
  }
  return R"({"kestrelmoor": "scene", "objects": [)" + objects + "]}";
}

class ContentSceneLoad : public content_fixture {
 protected:
  // The scenes are only registered here, so each test decides what is running before the load it
  // checks.
  ContentSceneLoad() {
    add_scene("one", logger_scene("one"));
    add_scene("two", logger_scene("two"));
  }
};

TEST_F(ContentSceneLoad, LoadNowReplacesTheSceneButNotPersistentObjects) {
  ASSERT_TRUE(loader.load_now("one")) << joined(log.errors());
  km::game_object& keeper = e.create_object("Keeper");
  keeper.add_component<step_logger>()->label = "keeper";
  e.dont_destroy_on_load(keeper);
  frames(1);
  EXPECT_EQ(log.starting_with("one "), (std::vector<std::string>{"one on_create", "one on_enable", "one on_start"}));

  log.reset();
  ASSERT_TRUE(loader.load_now("two")) << joined(log.errors());
  EXPECT_EQ(log.starting_with("one "), (std::vector<std::string>{"one on_disable", "one on_destroy"}));
  // No frame has run since the load, so "two" has been created and enabled but not started.
  EXPECT_EQ(log.starting_with("two "), (std::vector<std::string>{"two on_create", "two on_enable"}));
  EXPECT_TRUE(log.starting_with("keeper ").empty());
  EXPECT_EQ(loader.active_scene_name(), "two");
  EXPECT_EQ(find_by_path(e, "one"), nullptr);
  EXPECT_NE(find_by_path(e, "two"), nullptr);
  EXPECT_NE(find_by_path(e, "Keeper"), nullptr);
  // The reference taken before the load still works, because the object moved to the persistent
  // scene instead of being rebuilt.
  EXPECT_EQ(keeper.owning_scene(), &e.persistent_scene());
  for (const auto& s : e.scenes()) EXPECT_NE(s->name(), "one");
}

TEST_F(ContentSceneLoad, LoadFromGameCodeSwitchesAtTheEndOfTheFrame) {
  ASSERT_TRUE(loader.load_now("one"));
  frames(1);
  loader.load("two");
  EXPECT_EQ(loader.active_scene_name(), "one") << "nothing changes before the frame ends";
  log.reset();
  frames(1);
  EXPECT_EQ(loader.active_scene_name(), "two");
  EXPECT_EQ(log.starting_with("one "), (std::vector<std::string>{"one on_disable", "one on_destroy"}));
  // The switch came at the end of the previous frame, after that frame's starts, so "two" gets its
  // on_start only now.
  frames(1);
  EXPECT_EQ(log.starting_with("two on_start").size(), 1u);
}

TEST_F(ContentSceneLoad, ReloadActiveStartsTheSceneAfresh) {
  ASSERT_TRUE(loader.load_now("one"));
  frames(1);
  km::game_object* before = find_by_path(e, "one");
  ASSERT_NE(before, nullptr);
  // Any value other than the scene's own would do: a reload that reused the old object would still
  // show 4 below.
  before->get_component<km::sandbox::counter>()->count = 4;
  log.reset();
  loader.reload_active();
  // Two frames are needed: the first ends with the switch, the second runs on_start of the new
  // copy. `before` points at a destroyed object from here on, so the object is looked up again.
  frames(2);
  EXPECT_EQ(log.starting_with("one "), (std::vector<std::string>{"one on_disable", "one on_destroy", "one on_create",
                                                                 "one on_enable", "one on_start"}));
  km::game_object* after = find_by_path(e, "one");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->get_component<km::sandbox::counter>()->count, 0);
  EXPECT_EQ(loader.active_scene_name(), "one");
}

TEST_F(ContentSceneLoad, UnknownSceneNameKeepsTheRunningScene) {
  ASSERT_TRUE(loader.load_now("one"));
  EXPECT_FALSE(loader.load_now("three"));
  const auto errors = log.errors();
  ASSERT_GE(errors.size(), 1u);
  // The name is looked up before the running scene is touched, so a failed load leaves "one"
  // active and its object in place.
  EXPECT_EQ(errors[0], "content/project.json: /scenes: no scene named \"three\" in the build list");
  EXPECT_EQ(loader.active_scene_name(), "one");
  EXPECT_NE(find_by_path(e, "one"), nullptr);
}

TEST_F(ContentSceneLoad, ShippedSandboxSceneLoadsWithItsTemplatesAndOverrides) {
  // A second content system over the source tree's content directory shares the engine `e` with
  // the fixture's own, so lookups and `log` work as in the other tests.
  km::content::content_system shipped(e, fs::path(KM_SOURCE_DIR) / "content");
  km::content::error_list errors;
  ASSERT_TRUE(shipped.load_project(errors)) << joined(texts(errors));
  km::content::scene_loader sandbox(shipped);
  ASSERT_TRUE(sandbox.load_now("sandbox")) << joined(log.errors());
  // The same child path under two crates must give different steps, 5 and 10, so a value meant for
  // one crate may not leak into the other.
  auto step = [&](const char* path) { return find_by_path(e, path)->get_component<km::sandbox::counter>()->step; };
  EXPECT_EQ(step("CrateA/Lid"), 5);
  EXPECT_EQ(step("CrateB/Lid"), 10);
  // The partner must be the counter on CrateA's own Lid, not the one on another crate's.
  EXPECT_EQ(find_by_path(e, "CrateA")->get_component<km::sandbox::counter>()->partner.get(),
            find_by_path(e, "CrateA/Lid")->get_component<km::sandbox::counter>());
  EXPECT_FALSE(find_by_path(e, "World/Hidden")->active_self());
}

// ---------------------------------------------------------------------------------------------
// Background loads

class ContentAsyncLoad : public ContentSceneLoad {
 protected:
  static constexpr int objects = 300;  // with a child each: 600 nodes, about ten frames of work
  // "one" is loaded and has started before the log is cleared, so later "one " lines can only come
  // from the background load's effect on it. gtest's ASSERT macros return from the function and
  // cannot be used in a constructor, hence EXPECT_TRUE.
  ContentAsyncLoad() {
    add_scene("big", big_scene(objects));
    EXPECT_TRUE(loader.load_now("one"));
    frames(1);
    log.reset();
  }
};

TEST_F(ContentAsyncLoad, ProgressRisesOverFramesAndHoldsAtNineTenths) {
  auto op = loader.load_async("big");
  // Set before the first frame, so the finished build can never switch in while the loop is
  // sampling progress.
  op->allow_scene_activation = false;
  std::vector<float> progress;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    progress.push_back(op->progress());
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(find_by_path(e, "Big0"), nullptr) << "a scene being loaded is hidden from lookups";
    EXPECT_EQ(e.find_with_tag("big"), nullptr);
    EXPECT_EQ(e.find_by_name("Kid"), nullptr);
    // The limit of 40 frames ends the test if progress stalls; the check of the last sample
    // against 0.9 then fails.
    if (op->progress() >= 0.9f) break;
  }
  ASSERT_GE(progress.size(), 5u) << "the work is spread over several frames";
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
  EXPECT_EQ(progress.back(), 0.9f);
  // Together with the check above, this says that 0.9 is reached once, on the last sample, and
  // means the build is complete. The bound is written `i + 1 < size` because `size - 1` would wrap
  // around for an empty vector.
  for (std::size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 0.9f);

  // Held: it stays at exactly 0.9, nothing of it runs, the old scene goes on.
  frames(5);
  EXPECT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->is_done());
  EXPECT_TRUE(log.starting_with("big ").empty());
  EXPECT_TRUE(log.starting_with("one on_disable").empty());
  EXPECT_EQ(loader.active_scene_name(), "one");
  EXPECT_NE(find_by_path(e, "one"), nullptr);

  // Released: the switch happens at the end of the next frame, not before it.
  op->allow_scene_activation = true;
  EXPECT_EQ(loader.active_scene_name(), "one");
  frames(1);
  EXPECT_TRUE(op->is_done());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(loader.active_scene_name(), "big");
  EXPECT_EQ(find_by_path(e, "one"), nullptr);
  EXPECT_EQ(log.starting_with("one "), (std::vector<std::string>{"one on_disable", "one on_destroy"}));
  // None of the 300 loggers ran on_create while the scene was being built; they all do so during
  // the switch.
  EXPECT_EQ(log.starting_with("big on_create").size(), static_cast<std::size_t>(objects));
  EXPECT_TRUE(log.starting_with("big on_start").empty()) << "starts come at the next frame";
  km::game_object* first = find_by_path(e, "Big0");
  km::game_object* last = find_by_path(e, fmt::format("Big{}", objects - 1));
  ASSERT_TRUE(first && last);
  // Only the root objects carry the tag, so the count is 300 and not the 600 nodes.
  EXPECT_EQ(e.count_with_tag("big"), static_cast<std::size_t>(objects));
  // Big299 refers to o0, since (299 + 1) % 300 = 0. Its target was built in an early frame and it
  // was built in a late one.
  EXPECT_EQ(last->get_component<km::sandbox::counter>()->partner.get(), first->get_component<km::sandbox::counter>())
      << "references across frames of building resolve";
  frames(1);
  EXPECT_EQ(log.starting_with("big on_start").size(), static_cast<std::size_t>(objects));
}

TEST_F(ContentAsyncLoad, LoadAllowedFromTheStartSwitchesOnceBuilt) {
  auto op = loader.load_async("big");
  int frames_taken = 0;
  // The cap turns a load that never finishes into a failed check instead of an endless loop.
  while (!op->is_done() && frames_taken < 100) {
    frames(1);
    ++frames_taken;
  }
  EXPECT_TRUE(op->is_done());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_GT(frames_taken, 3);
  EXPECT_EQ(loader.active_scene_name(), "big");
}

TEST_F(ContentAsyncLoad, BrokenSceneFailsAndTheRunningSceneStays) {
  // "Early" is valid and comes first, so the error turns up only after there is something to throw
  // away. Its logger shows that no step runs for a scene that fails.
  add_scene("broken", R"({"kestrelmoor": "scene", "objects": [
    {"name": "Early", "components": [{"type": "step_logger", "fields": {"label": "broken"}}]},
    {"name": "Late", "components": [{"type": "counter", "fields": {"partner": {"ref": "ghost"}}}]}]})");
  auto op = loader.load_async("broken");
  for (int i = 0; i < 10 && !op->is_done(); ++i) frames(1);
  EXPECT_TRUE(op->is_done());
  EXPECT_TRUE(op->failed());
  // A failed load is done but never reports full progress, so callers must look at `failed()` and
  // not wait for 1.0.
  EXPECT_LT(op->progress(), 1.0f);
  EXPECT_EQ(loader.active_scene_name(), "one");
  EXPECT_TRUE(log.starting_with("broken ").empty());
  const auto errors = log.errors();
  ASSERT_EQ(errors.size(), 2u) << joined(errors);
  EXPECT_EQ(errors[0],
            "content/scenes/broken.json: /objects/Late/components/counter/partner: no object with id \"ghost\"");
  EXPECT_EQ(errors[1], "the scene \"broken\" did not load: its content has errors (listed above)");
  // The half-built scene must also leave the engine's scene list, not just stay hidden from
  // lookups.
  for (const auto& s : e.scenes()) EXPECT_NE(s->name(), "broken");
}

}  // namespace
}  // namespace km_content_test
