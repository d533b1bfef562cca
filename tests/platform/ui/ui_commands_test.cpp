// The runner's click and text words on the UI sandbox page, in a real session: clicks that a
// player could make act, the ones a player could not are refused with the reason.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/scenario_runner.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace km::app {
// Declared in this file, so the namespace, name and parameter must match the definition or the
// test does not link.
void install_ui_commands(scenario_runner& r);
}

namespace km::ui_test {
namespace {

namespace fs = std::filesystem;

// A content folder holding the sandbox page and what it uses, with its own build list.
fs::path sandbox_content() {
  const fs::path source = fs::path(KM_SOURCE_DIR) / "content";
  // The process id keeps test processes running side by side apart. Tests within one process get
  // the same path, so a leftover folder is removed before the new one is built.
  const fs::path root = fs::temp_directory_path() / fmt::format("km-ui-content-{}", ::getpid());
  fs::remove_all(root);
  // scenes is a real directory holding a single link, so the sandbox is its only scene, while ui
  // and fonts are linked whole.
  fs::create_directories(root / "scenes");
  fs::create_directory_symlink(source / "ui", root / "ui");
  fs::create_directory_symlink(source / "fonts", root / "fonts");
  fs::create_symlink(source / "scenes/sandbox_ui.json", root / "scenes/sandbox_ui.json");
  // The temporary stream closes at the end of this statement, so the build list is completely
  // written before the path is returned.
  std::ofstream(root / "project.json") << R"({"scenes": [{"name": "sandbox_ui", "file": "scenes/sandbox_ui.json"}]})";
  return root;
}

// Owns a real session over a temporary content folder, plus a UI system built on that session's
// engine and content. Members are public because the rows of the refusal test reach them through a
// plain UiCommands reference, which protected access would not allow from a derived test class.
class UiCommands : public ::testing::Test {
 public:
  UiCommands() {
    log::set_echo(false);
    ui::register_types();
    options_.in_memory_profile = true;
    options_.content_root = root_;
    session_ = std::make_unique<app::game_session>(options_);
    ui_ = std::make_unique<ui::ui_system>(session_->eng(), session_->content());
  }
  ~UiCommands() override {
    // The UI system was built on the session's engine and content, so it goes first. The folder is
    // removed last, once neither is left, and remove_all deletes the links themselves without
    // following them into the source tree.
    ui_.reset();
    session_.reset();
    fs::remove_all(root_);
    log::set_echo(true);
  }
  // Each call makes a new runner on the same session: the loaded scene and its changes carry over
  // to the next call, while the script's line numbers start again at 1. The tests expect 0 when
  // every line holds, 1 for a refused click or failed expectation, and 2 for a malformed line.
  int run(std::string_view script) {
    out_.str("");
    app::scenario_runner r(*session_, out_);
    app::install_ui_commands(r);
    return r.run_text(script);
  }
  std::string last_line() const {
    std::string s = out_.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    // One trailing newline is already gone, so "a\nb\n" gives "b". Output without a newline comes
    // back whole, and empty output stays empty.
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
  }
  game_object& at(std::string_view path) {
    game_object* o = session_->eng().find(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }

  // Initialised before the constructor body runs, so the folder exists by the time the session is
  // given its path.
  fs::path root_ = sandbox_content();
  app::session_options options_;
  std::unique_ptr<app::game_session> session_;
  std::unique_ptr<ui::ui_system> ui_;
  std::ostringstream out_;
};

TEST_F(UiCommands, the_sandbox_page_loads_clicks_and_shows_its_labels) {
  log::mark();
  // Counted after the session is built, so only errors logged by the script below make the later
  // comparison fail.
  const std::size_t errors = log::error_count();
  // Each click is expected to leave a different text in Status, so a click that does nothing
  // leaves the previous text there and fails the next line.
  ASSERT_EQ(run("scene sandbox_ui\n"
                "frames 1\n"
                "expect text UI/Controls/Status == \"Ready\"\n"
                "click UI/Controls/ButtonPlay\n"
                "expect text UI/Controls/Status == \"Playing\"\n"
                // A button's path reads its one label.
                "expect text UI/Controls/ButtonPlay == \"Play\"\n"
                // Right to left, joined, with an Eastern Arabic digit.
                "expect text UI/Header/TitleArabic == \"\u0663 \uFEEF\uFEEE\uFE98\uFEB4\uFEE4\uFEDF\uFE8D\"\n"
                "click UI/Shop/List/Content/Item2\n"
                "expect text UI/Controls/Status == \"Item 2\"\n"
                "click UI/Aim\n"
                "expect text UI/Controls/Status == \"Shot\"\n"
                "click UI/Controls/Sound\n"
                "expect text UI/Controls/Status == \"Sound switched\"\n"),
            0)
      << out_.str();
  EXPECT_EQ(log::error_count(), errors) << "the page loads and runs without an error line";
  // The label only says that the sound was switched; the component shows which way.
  EXPECT_FALSE(at("UI/Controls/Sound").get_component<ui::toggle>()->is_on);
}

TEST_F(UiCommands, the_options_pop_up_opens_and_closes_while_the_game_is_paused) {
  // With the time scale at 0, an opening or closing that ran on scaled time would never advance,
  // and the half-second waits would not help it.
  ASSERT_EQ(run("scene sandbox_ui\n"
                "static set Time.time_scale 0\n"
                "click UI/Tabs/ButtonOptions\n"
                "expect active UI/Popups/Options\n"
                "seconds 0.5\n"
                "click UI/Popups/Options/Window/ButtonClose\n"
                "seconds 0.5\n"
                "expect not active UI/Popups/Options\n"),
            0)
      << out_.str();
}

TEST_F(UiCommands, clicks_a_player_could_not_make_are_refused_with_the_reason) {
  ASSERT_EQ(run("scene sandbox_ui\nframes 1\n"), 0) << out_.str();
  struct row {
    const char* name;
    std::function<void(UiCommands&)> arrange;
    const char* script;
    const char* line;
  };
  // All rows share the one page loaded above, and nothing undoes an arrangement, so order matters:
  // the inactive row needs the options panel still closed, and the covered row opens it.
  const row rows[] = {
      {"missing", [](UiCommands&) {}, "click UI/Controls/ButtonNope\n",
       "line 1: expected a UI element at UI/Controls/ButtonNope, got "},
      {"inactive", [](UiCommands&) {}, "click UI/Popups/Options/Window/ButtonClose\n",
       "line 1: expected UI/Popups/Options/Window/ButtonClose to be active, it is inactive"},
      {"not interactable",
       [](UiCommands& t) { t.at("UI/Controls/ButtonReset").get_component<ui::button>()->interactable = false; },
       "click UI/Controls/ButtonReset\n", "line 1: UI/Controls/ButtonReset is not interactable"},
      {"no reaction", [](UiCommands&) {}, "click UI/Icons\n",
       "line 1: nothing at the centre of UI/Icons (640, 510) takes pointer input"},
      {"plain picture", [](UiCommands&) {}, "click UI/Preview\n", "line 1: nothing at UI/Preview reacts to a click"},
      {"only its parent is there", [](UiCommands&) {}, "click UI/Controls/ZoomLabel\n",
       "line 1: nothing of UI/Controls/ZoomLabel takes pointer input at its centre (196, 334); the pointer lands on "
       "UI/Controls under it"},
      // Last: it leaves the options panel open.
      {"covered",
       [](UiCommands& t) {
         // The options panel opened over the middle of the screen covers the crosshair.
         t.at("UI/Aim").get_component<ui::rect_transform>()->set_anchored_position({0, 0});
         // The panel is still inactive here, so it is switched on directly. With the crosshair
         // moved to (640, 360), the panel's window lies over its centre.
         t.session_->eng().find_by_name("Options")->set_active(true);
       },
       "click UI/Aim\n", "line 1: UI/Aim is covered by UI/Popups/Options/Window at (640, 360)"},
      {"on a world-space canvas", [](UiCommands&) {}, "click WorldBar\n",
       "line 1: WorldBar is on a world-space canvas; click reaches screen-space canvases"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    r.arrange(*this);
    EXPECT_EQ(run(r.script), 1);
    // Only as many characters as the row gives are compared, so the missing row can stop at "got "
    // and leave the rest of the message open.
    EXPECT_EQ(last_line().substr(0, std::string(r.line).size()), r.line) << out_.str();
  }
}

TEST_F(UiCommands, the_text_condition_reads_labels_and_numbers_and_says_what_it_saw) {
  ASSERT_EQ(run("scene sandbox_ui\n"), 0) << out_.str();
  // Set directly on the label, so the conditions below read a known number whatever the page
  // wrote.
  at("UI/Controls/Status").get_component<ui::text_label>()->set_text("12");
  EXPECT_EQ(run("expect text UI/Controls/Status == 12\nexpect text UI/Controls/Status > 11.5\n"), 0) << out_.str();
  EXPECT_EQ(run("expect text UI/Controls/Status == \"Ready\"\n"), 1);
  EXPECT_EQ(last_line(), "line 1: expected text UI/Controls/Status == \"Ready\", got \"12\"");
  // A path above several labels is ambiguous, unlike ButtonPlay with its one label, so the
  // condition fails and reports the count. The 9 follows the sandbox page: adding or removing a
  // label under UI/Shop changes it.
  EXPECT_EQ(run("expect text UI/Shop == \"Shop\"\n"), 1);
  EXPECT_EQ(last_line().find("line 1: expected text UI/Shop == \"Shop\", got \"UI/Shop\" holds 9 labels"), 0u)
      << last_line();
  // Without an operator and value there is nothing to compare, so the result is 2 rather than the
  // 1 of a condition that was read and did not hold.
  EXPECT_EQ(run("expect text UI/Controls/Status\n"), 2);
  EXPECT_EQ(last_line(), "line 1: text needs PATH OP VALUE (OP is one of == != < <= > >=)");
}

}  // namespace
}  // namespace km::ui_test
