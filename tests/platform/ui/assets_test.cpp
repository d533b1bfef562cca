// The UI's asset kinds from content: sprites (PNG files and sprite documents with slice
// borders) and fonts (font files and font documents with fallbacks).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/content/content_check.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/text/font.h"
#include "ui_test_support.h"

namespace km::ui_test {
namespace {

namespace fs = std::filesystem;

// A content folder with the shipped fonts, one theme picture and two sprite documents; made
// before the content system that reads it.
fs::path make_content() {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / fmt::format("km-ui-assets-{}", ::getpid());
  // Clears what an earlier process with the same id may have left; a folder that does not exist is
  // no error.
  fs::remove_all(root);
  fs::create_directories(root / "ui");
  // A link avoids copying the fonts, and remove_all deletes the link itself without following it,
  // so the source folder is untouched.
  fs::create_directory_symlink(fs::path(KM_SOURCE_DIR) / "content/fonts", root / "fonts");
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "content/ui/panel.png", root / "ui/panel.png");
  // The temporary stream closes at the end of the statement, so the document is complete on disk
  // before anything reads it.
  std::ofstream(root / "ui/panel.sprite.json")
      << R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "border": [18, 18, 18, 18]})";
  // The region is x, y, width and height in pixels, with y counted from the bottom, so 32 to 64 is
  // the upper half of the 64-pixel picture.
  std::ofstream(root / "ui/top_half.sprite.json")
      << R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "region": [0, 32, 64, 32]})";
  return root;
}

// Builds a private content folder and puts a content system and a UI system on top of it for each
// test. A test writes its documents with write(), loads them through cs_ and reads the error list
// or the log.
class UiAssets : public ui_fixture {
 protected:
  ~UiAssets() override { fs::remove_all(root_); }
  // Opening the stream does not create folders, so the parent must already exist.
  void write(const std::string& path, std::string_view text) { std::ofstream(root_ / path) << text; }

  // The declaration order matters: the folder has to be filled before cs_ is built on it, and
  // content_ui_ takes a pointer to cs_, so it comes last and is destroyed first.
  fs::path root_ = make_content();
  content::content_system cs_{e, root_};
  ui_system content_ui_{e, &cs_};
};

TEST_F(UiAssets, sprite_documents_share_their_picture_and_give_borders_and_regions) {
  content::error_list errors;
  auto whole = cs_.load_as<sprite>("ui/panel.png", errors);
  auto sliced = cs_.load_as<sprite>("ui/panel.sprite.json", errors);
  auto half = cs_.load_as<sprite>("ui/top_half.sprite.json", errors);
  // The list is looked at only if it has an entry, since front() on an empty one is undefined.
  ASSERT_TRUE(whole && sliced && half) << (errors.empty() ? "" : errors.front().text());
  EXPECT_EQ(sliced->image(), whole->image()) << "one picture, uploaded once";
  EXPECT_EQ(sliced->border(), vec4(18));
  EXPECT_FALSE(whole->has_border());
  EXPECT_EQ(whole->width(), 64.0f);
  // In fractions of the picture, 32 of 64 rows gives a start of 0.5 and a height of 0.5.
  EXPECT_EQ(half->uv(), (rect{0, 0.5f, 1, 0.5f}));
  // Rows run bottom up: the picture's top-left pixel (a rounded, transparent corner) is row 63.
  EXPECT_EQ(whole->image()->pixel(0, 63).a, 0);
  EXPECT_GT(whole->image()->pixel(32, 32).a, 200);
}

TEST_F(UiAssets, broken_sprite_documents_say_what_is_wrong) {
  struct row {
    const char* name;
    const char* document;
    const char* message;
  };
  // The numbers are chosen against the 64 by 64 picture: borders of 40 and 40 need 80 pixels, and
  // a region starting at 32 with a size of 64 ends at 96.
  const row rows[] = {
      {"unknown entry", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "borders": [1, 1, 1, 1]})",
       "/borders: unknown entry (use picture, border and region)"},
      {"border too wide", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "border": [40, 0, 40, 0]})",
       "/border: borders must be non-negative and fit inside the picture"},
      {"region outside", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "region": [32, 32, 64, 64]})",
       "/region: lies outside the picture"},
      {"picture outside the folder", R"({"kestrelmoor": "sprite", "picture": "../panel.png"})",
       "/picture: \"../panel.png\": content paths may not contain"},
      {"not a sprite", R"({"kestrelmoor": "font"})", "expected a sprite document"},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets a file name of its own, so nothing loaded for an earlier row can answer for
    // it.
    const std::string path = fmt::format("ui/bad{}.sprite.json", n++);
    write(path, r.document);
    content::error_list errors;
    EXPECT_FALSE(cs_.load_as<sprite>(path, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().text().find(r.message), std::string::npos) << errors.front().text();
    // Errors name the file by its content path, not by the temporary folder it really lies in.
    EXPECT_EQ(errors.front().file, "content/" + path);
  }
}

// One unreadable HUD picture used to stop the level from starting. A picture that does not
// decode, and a sprite document naming a picture that is not there, draw as the placeholder,
// each with one error line naming its file however many elements use it, and the scene plays.
TEST_F(UiAssets, a_scene_with_broken_and_missing_pictures_starts_with_placeholders_and_one_line_each) {
  // A correct PNG signature followed by plain text: the file looks like a picture from its first
  // bytes but cannot be decoded.
  write("ui/broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture");
  write("ui/gone.sprite.json", R"({"kestrelmoor": "sprite", "picture": "ui/gone.png", "border": [4, 4, 4, 4]})");
  // Half of a real picture, so this one begins properly and breaks off part way.
  write("ui/cut.png", [] {
    std::ifstream in(fs::path(KM_SOURCE_DIR) / "content/ui/panel.png", std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return b.substr(0, b.size() / 2);
  }());
  fs::create_directories(root_ / "scenes");
  write("project.json", R"({"scenes": [{"name": "hud", "file": "scenes/hud.json"}]})");
  auto element = [](const char* name, const char* sprite) {
    // Doubled braces are how fmt writes literal ones; only the single pairs are filled in.
    return fmt::format(R"({{"name": "{}", "layer": "UI", "components": [{{"type": "rect_transform"}},
        {{"type": "image", "fields": {{"sprite": "{}", "raycast_target": false}}}}]}})",
                       name, sprite);
  };
  // Six elements name five pictures: Skull and Heart share broken.png to show that a second user
  // adds no second error line, and Fine is the control that must load normally.
  write("scenes/hud.json", fmt::format(R"({{"kestrelmoor": "scene", "objects": [{{"name": "Hud", "layer": "UI",
      "components": [{{"type": "rect_transform"}}, {{"type": "canvas"}}],
      "children": [{}, {}, {}, {}, {}, {}]}}]}})",
                                       element("Skull", "ui/broken.png"), element("Heart", "ui/broken.png"),
                                       element("Panel", "ui/gone.sprite.json"), element("Disc", "ui/cut.png"),
                                       element("Fine", "ui/panel.png"), element("Missing", "ui/missing.png")));
  content::error_list errors;
  ASSERT_TRUE(cs_.load_project(errors)) << (errors.empty() ? "" : errors.front().text());
  // Taken after the project has loaded, so the count below covers only what loading and playing
  // the scene writes.
  const std::size_t from = log::lines().size();
  content::scene_loader loader(cs_);
  ASSERT_TRUE(loader.load_now("hud"));
  // A few frames run so that a line repeated on every frame would show up in the counts.
  frames(3);
  EXPECT_EQ(loader.active_scene_name(), "hud");

  for (const char* name : {"Hud/Skull", "Hud/Heart", "Hud/Panel", "Hud/Disc", "Hud/Missing"}) {
    SCOPED_TRACE(name);
    const auto* img = at(name).get_component<image>();
    // Stops before the pointers are used; a broken picture must still leave a sprite in source,
    // not null.
    ASSERT_TRUE(img && img->source);
    EXPECT_TRUE(img->source->is_placeholder());
    EXPECT_FALSE(img->source->has_border()) << "the real picture's slices do not apply";
    EXPECT_EQ(img->source->image()->pixel(0, 0), (color32{255, 0, 255, 255}));
    EXPECT_EQ(img->source->image()->pixel(8, 0), (color32{20, 0, 20, 255}));
  }
  EXPECT_FALSE(at("Hud/Fine").get_component<image>()->source->is_placeholder());

  std::vector<std::string> lines;
  for (std::size_t i = from; i < log::lines().size(); ++i)
    if (log::lines()[i].lvl == log::level::error) lines.push_back(log::lines()[i].text);
  auto count = [&](std::string_view part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  // Five elements show the placeholder but only four files are at fault.
  EXPECT_EQ(lines.size(), 4u) << fmt::format("{}", fmt::join(lines, "\n"));
  EXPECT_EQ(count("content/ui/broken.png: "), 1);
  EXPECT_EQ(count("content/ui/cut.png: "), 1);
  // A sprite document's missing picture and a picture named straight by the scene alike.
  EXPECT_EQ(count("content/ui/gone.png: no such file; showing the magenta placeholder"), 1);
  EXPECT_EQ(count("content/ui/missing.png: no such file; showing the magenta placeholder"), 1);
  // Together with the two checks above this shows that the undecodable files announce the
  // placeholder as well, not just the missing ones.
  EXPECT_EQ(count("showing the magenta placeholder"), 4);

  // The level plays on, but the content check still lists every picture that stood in.
  std::vector<std::string> listed;
  for (const auto& problem : content::check_all_content(cs_)) listed.push_back(problem.text());
  for (const char* file : {"content/ui/broken.png: ", "content/ui/cut.png: ", "content/ui/gone.png: no such file",
                           "content/ui/missing.png: no such file"}) {
    // The text has to begin with the picture's path: for gone.png the problem is filed under the
    // picture, not under the sprite document that names it.
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const std::string& l) { return l.starts_with(file); }), 1)
        << file << "\n"
        << fmt::format("{}", fmt::join(listed, "\n"));
  }
}

TEST_F(UiAssets, fonts_load_from_files_and_documents_with_fallbacks) {
  content::error_list errors;
  auto shipped = cs_.load_as<text::font>("fonts/DejaVuSans.ttf", errors);
  ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors.front().text());
  EXPECT_EQ(shipped->faces().size(), 1u) << "the default font falls back on nothing but itself";
  // Compares pointers: the load must return the very object that the UI system installed, not a
  // second font made from the same file.
  EXPECT_EQ(text::font::default_font(), shipped.shared()) << "the UI system made it the default";
  write("ui/title.font.json",
        R"({"kestrelmoor": "font", "face": "fonts/DejaVuSans.ttf", "fallbacks": ["fonts/DejaVuSans.ttf"]})");
  auto doc = cs_.load_as<text::font>("ui/title.font.json", errors);
  ASSERT_TRUE(doc);
  // The face and its fallback are the same file here, and both are still counted.
  EXPECT_EQ(doc->faces().size(), 2u);
  write("ui/broken.font.json", R"({"kestrelmoor": "font", "face": "fonts/none.ttf"})");
  // The list is shared by all the loads in this test, so it is emptied to make front() the entry
  // from the broken document.
  errors.clear();
  EXPECT_FALSE(cs_.load_as<text::font>("ui/broken.font.json", errors));
  ASSERT_FALSE(errors.empty());
  // The message gives the entry in the document first and then the file it names, so a reader can
  // find both.
  EXPECT_NE(errors.front().text().find("/face: fonts/none.ttf: the file cannot be opened"), std::string::npos)
      << errors.front().text();
}

}  // namespace
}  // namespace km::ui_test
