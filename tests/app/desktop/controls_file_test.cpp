// The controls file on disk: written the first time, appended to only when it is the game's,
// and left byte for byte otherwise.
#include "app/desktop/controls_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../temp_folder.h"

namespace km::app::desktop {
namespace {

// Binary mode hands back the bytes as they are stored, with no translation of line ends, so the
// comparisons hold byte for byte.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a test
// loads it.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(ControlsFile, TheFirstStartWritesTheDefaultsInItsOwnFolder) {
  km_test::temp_folder dir;
  // The kestrelmoor folder does not exist yet; loading has to make it as well as the file.
  const auto file = dir.path() / "kestrelmoor" / "controls.conf";
  const control_settings s = load_controls_file(file);
  EXPECT_EQ(s.keys, default_controls().keys);
  EXPECT_EQ(read(file), default_controls_text());
  // A second start reads it and changes nothing.
  load_controls_file(file);
  EXPECT_EQ(read(file), default_controls_text());
}

TEST(ControlsFile, TheGamesOwnFileGetsWhatItLacksAppendedAndKeepsEveryLine) {
  km_test::temp_folder dir;
  const auto file = dir.path() / "controls.conf";
  // The heading line is what sets this file apart from the one in the next test. Here pause is
  // usable and mute is not, yet both names count as already there.
  const std::string own = "# Kestrelmoor controls\n[keys]\npause = f10\nmute = nonsense\n";
  write(file, own);
  const control_settings s = load_controls_file(file);
  EXPECT_EQ(s.keys.at("pause"), std::vector<key_chord>{{"f10"}});
  EXPECT_EQ(s.keys.at("mute"), default_controls().keys.at("mute"));
  const std::string after = read(file);
  ASSERT_TRUE(after.starts_with(own));
  // Searching from own.size() looks at the appended part alone and skips the player's own lines.
  EXPECT_EQ(after.find("pause =", own.size()), std::string::npos);
  EXPECT_EQ(after.find("mute =", own.size()), std::string::npos) << "the player's bad line is not doubled";
  EXPECT_NE(after.find("fullscreen = f11, alt+return", own.size()), std::string::npos);
}

TEST(ControlsFile, APlayersOwnFileAndWhatIsNoFileAreLeftAlone) {
  km_test::temp_folder dir;
  const auto file = dir.path() / "controls.conf";
  // With no heading line the file is the player's: its binding is used, but the missing actions
  // are not appended.
  const std::string mine = "[keys]\npause = f10\n";
  write(file, mine);
  EXPECT_EQ(load_controls_file(file).keys.at("pause"), std::vector<key_chord>{{"f10"}});
  EXPECT_EQ(read(file), mine);

  // A folder in the file's place yields the defaults, and nothing may be put inside it.
  const auto folder = dir.path() / "folder.conf";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(load_controls_file(folder).keys, default_controls().keys);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace km::app::desktop
