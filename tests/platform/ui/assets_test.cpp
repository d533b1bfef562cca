// The UI's asset kinds from content: sprites (PNG files and sprite documents with slice
// borders) and fonts (font files and font documents with fallbacks).
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/content/content_system.h"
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
  // A folder left behind under the same id would make the link and the copy below throw, as
  // neither replaces what is there.
  fs::remove_all(root);
  fs::create_directories(root / "ui");
  // A link, not a copy: remove_all deletes the link itself and does not follow it, so the shipped
  // fonts stay.
  fs::create_directory_symlink(fs::path(KM_SOURCE_DIR) / "content/fonts", root / "fonts");
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "content/ui/panel.png", root / "ui/panel.png");
  // The stream is a temporary that closes at the end of the statement, so the document is fully
  // written before anything loads it.
  std::ofstream(root / "ui/panel.sprite.json")
      << R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "border": [18, 18, 18, 18]})";
  std::ofstream(root / "ui/top_half.sprite.json")
      << R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "region": [0, 32, 64, 32]})";
  return root;
}

class UiAssets : public ui_fixture {
 protected:
  ~UiAssets() override { fs::remove_all(root_); }
  // The path is relative to the content root and its folder must already exist, since a file
  // stream creates none.
  void write(const std::string& path, std::string_view text) { std::ofstream(root_ / path) << text; }

  fs::path root_ = make_content();
  // Members are built in the order they are declared: the folder must be filled before this opens
  // it, and this must exist before content_ui_ takes its address.
  content::content_system cs_{e, root_};
  ui_system content_ui_{e, &cs_};
};

TEST_F(UiAssets, sprite_documents_share_their_picture_and_give_borders_and_regions) {
  content::error_list errors;
  auto whole = cs_.load_as<sprite>("ui/panel.png", errors);
  auto sliced = cs_.load_as<sprite>("ui/panel.sprite.json", errors);
  auto half = cs_.load_as<sprite>("ui/top_half.sprite.json", errors);
  ASSERT_TRUE(whole && sliced && half) << (errors.empty() ? "" : errors.front().text());
  EXPECT_EQ(sliced->image(), whole->image()) << "one picture, uploaded once";
  EXPECT_EQ(sliced->border(), vec4(18));
  EXPECT_FALSE(whole->has_border());
  EXPECT_EQ(whole->width(), 64.0f);
  // The region starts at row 32 of 64 and is 32 rows high, so in uv it starts at 0.5 and covers
  // 0.5, over the full width.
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
  // The picture is 64 by 64. Borders of 40 and 40 would each fit alone but come to 80 together,
  // and a region from 32 that is 64 long ends at 96. The last row shows that the kind named inside
  // the document decides, not the file name.
  const row rows[] = {
      {"unknown entry", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "borders": [1, 1, 1, 1]})",
       "/borders: unknown entry (use picture, border and region)"},
      {"border too wide", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "border": [40, 0, 40, 0]})",
       "/border: borders must be non-negative and fit inside the picture"},
      {"region outside", R"({"kestrelmoor": "sprite", "picture": "ui/panel.png", "region": [32, 32, 64, 64]})",
       "/region: lies outside the picture"},
      {"missing picture", R"({"kestrelmoor": "sprite", "picture": "ui/nothing.png"})", "/picture: ui/nothing.png: "},
      {"not a sprite", R"({"kestrelmoor": "font"})", "expected a sprite document"},
  };
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets a file name of its own, so no row depends on what an earlier one wrote or
    // loaded.
    const std::string path = fmt::format("ui/bad{}.sprite.json", n++);
    write(path, r.document);
    content::error_list errors;
    EXPECT_FALSE(cs_.load_as<sprite>(path, errors));
    ASSERT_FALSE(errors.empty());
    // A search and not a full comparison: the missing picture row gives only the start of its
    // message and leaves the reason open.
    EXPECT_NE(errors.front().text().find(r.message), std::string::npos) << errors.front().text();
    // Errors name the file with a "content/" prefix, even though the root here is a temporary
    // folder with another name.
    EXPECT_EQ(errors.front().file, "content/" + path);
  }
}

TEST_F(UiAssets, fonts_load_from_files_and_documents_with_fallbacks) {
  content::error_list errors;
  auto shipped = cs_.load_as<text::font>("fonts/DejaVuSans.ttf", errors);
  ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors.front().text());
  EXPECT_EQ(shipped->faces().size(), 1u) << "the default font falls back on nothing but itself";
  EXPECT_EQ(text::font::default_font(), shipped.shared()) << "the UI system made it the default";
  write("ui/title.font.json", R"({"kestrelmoor": "font", "face": "fonts/DejaVuSans.ttf", "fallbacks": ["fonts/DejaVuSans.ttf"]})");
  auto doc = cs_.load_as<text::font>("ui/title.font.json", errors);
  ASSERT_TRUE(doc);
  // The fallback names the same file as the face and still counts, so equal entries are not
  // merged.
  EXPECT_EQ(doc->faces().size(), 2u);
  write("ui/broken.font.json", R"({"kestrelmoor": "font", "face": "fonts/none.ttf"})");
  // Without this an error from an earlier load could be the front one checked below.
  errors.clear();
  EXPECT_FALSE(cs_.load_as<text::font>("ui/broken.font.json", errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().text().find("/face: fonts/none.ttf: the file cannot be opened"), std::string::npos)
      << errors.front().text();
}

}  // namespace
}  // namespace km::ui_test
