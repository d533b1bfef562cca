// The command line refuses bad input from outside in one line with exit 2, before any game runs:
// scripts that are not regular files or are too large, numbers that are not finite, and
// screenshot paths that would need a chain of new folders.
#include "app/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../endless_stream.h"
#include "../temp_folder.h"
#include "app/screenshot_target.h"
#include "app/script_source.h"
#include "platform/core/log.h"

namespace km::app {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own.
class temp_dir : public km_test::temp_folder {
 public:
  temp_dir() : temp_folder("km_cli") {
    // ADD_FAILURE marks the test as failed without returning, which a constructor needs: the fatal
    // ASSERT macros cannot be used in one.
    if (path().empty()) ADD_FAILURE() << "cannot make a temporary folder";
  }
};

using km_test::endless_zeros;

struct cli_result {
  int code;
  std::string out, err;
};

// Calls run_cli inside the test process with string streams for its output, so that the exit code
// and both texts can be checked together.
cli_result run(std::vector<std::string> args) {
  // The program name takes the place of argv[0], so the callers list only the options.
  args.insert(args.begin(), "kestrelmoor");
  std::vector<char*> argv;
  // The pointers lead into the strings of args. The insert above must therefore come first, and
  // args must stay unchanged until run_cli returns.
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  log::set_echo(false);
  const int code = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
  log::set_echo(true);
  return {code, out.str(), err.str()};
}

TEST(CliInput, ScriptsThatAreNotRegularFilesAreRefusedByKind) {
  temp_dir dir;
  const fs::path d = dir.path();
  // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((d / "pipe.scn").c_str(), 0600), 0);
  // A link is to be named as a link together with the kind of thing it leads to, hence a row apart
  // from /dev/zero itself.
  fs::create_symlink("/dev/zero", d / "zero.scn");
  fs::create_directory(d / "folder.scn");
  {
    // Sparse: one byte over the cap without writing 16 MiB.
    std::ofstream big(d / "big.scn");
  }
  // The block above has closed the stream, so an empty file is there to be stretched. 16777216 + 1
  // gives the 16777217 bytes named in the expected message.
  fs::resize_file(d / "big.scn", max_script_bytes + 1);
  struct row {
    fs::path script;
    std::string line;
  };
  const row rows[] = {
      {d / "folder.scn", "the script " + (d / "folder.scn").string() + " is a directory"},
      {d / "pipe.scn", "the script " + (d / "pipe.scn").string() + " is a FIFO"},
      {"/dev/zero", "the script /dev/zero is a character device"},
      {d / "zero.scn", "the script " + (d / "zero.scn").string() + " is a symbolic link to a character device"},
      {d / "none.scn", "cannot read the script " + (d / "none.scn").string() + ": no such file"},
      {d / "big.scn",
       "the script " + (d / "big.scn").string() + " is 16777217 bytes; scripts are limited to 16777216 bytes"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script.string());
    const cli_result got = run({"--headless", "--script", r.script.string()});
    EXPECT_EQ(got.code, 2);
    // Comparing the whole text also proves that nothing else was written to the error stream.
    EXPECT_EQ(got.err, "kestrelmoor: " + r.line + "\n");
    EXPECT_EQ(got.out, "");
  }
}

TEST(CliInput, StandardInputIsReadUpToTheScriptCap) {
  // A stream has no file size to look up beforehand. This source does not run dry, so the run can
  // end only if reading stops at the cap.
  endless_zeros zeros;
  std::streambuf* was = std::cin.rdbuf(&zeros);
  const cli_result endless = run({"--headless", "--script", "-"});
  // The old buffer goes back before the checks and before the local one is destroyed; otherwise
  // std::cin would be left pointing at a dead object.
  std::cin.rdbuf(was);
  EXPECT_EQ(endless.code, 2);
  EXPECT_EQ(endless.err,
            "kestrelmoor: the script on standard input is more than 16777216 bytes, the limit for scripts\n");

  // Two lines make the two steps reported below, and the second line checks that the first really
  // ran two frames.
  std::istringstream script("frames 2\nexpect frame == 2\n");
  was = std::cin.rdbuf(script.rdbuf());
  const cli_result ok = run({"--headless", "--script", "-"});
  std::cin.rdbuf(was);
  EXPECT_EQ(ok.code, 0) << ok.out << ok.err;
  EXPECT_NE(ok.out.find("scenario passed: 2 steps"), std::string::npos) << ok.out;
}

TEST(CliInput, NumbersThatAreNotFiniteOrOutOfRangeAreRefusedInOneLine) {
  // Some rows are well-formed numbers that do not fit: 1e400 overflows a double, 0x1p-3000 is too
  // small for one and becomes zero, and 99999999999 is beyond 32 bits.
  const std::vector<std::vector<std::string>> rows = {
      {"--dt", "nan"},
      {"--dt", "inf"},
      {"--dt", "-inf"},
      {"--dt", "0"},
      {"--dt", "-0.01"},
      {"--dt", "1e400"},
      {"--dt", "0x1p-3000"},
      {"--autoplay-skill", "nan"},
      {"--autoplay-skill", "inf"},
      {"--autoplay-skill", "-0.5"},
      {"--autoplay-skill", "NaN"},
      {"--seed", "-1"},
      {"--seed", "nan"},
      {"--seed", "99999999999"},
      {"--level", "nan"},
      {"--level", "1e9"},
      {"--render-scale", "nan"},
      {"--render-scale", "0.4"},
      {"--render-scale", "1.5"},
      {"--render-scale", "fast"},
      {"--frames", "-3"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r[0] + " " + r[1]);
    const cli_result got = run({"--headless", r[0], r[1]});
    EXPECT_EQ(got.code, 2);
    // The wording is left open here. What must hold is the program's prefix, exactly one line, and
    // the name of the option at fault.
    EXPECT_TRUE(got.err.starts_with("kestrelmoor: ")) << got.err;
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
    EXPECT_NE(got.err.find(r[0]), std::string::npos) << got.err;
    EXPECT_EQ(got.out, "");
  }
}

TEST(CliInput, AScreenshotMakesAtMostItsOwnFolder) {
  temp_dir dir;
  const fs::path d = dir.path();
  ASSERT_EQ(::mkfifo((d / "pipe.png").c_str(), 0600), 0);
  { std::ofstream(d / "file") << "x"; }
  struct row {
    fs::path file;
    std::string problem;
  };
  // An empty problem means that the path is accepted. The row with the two missing folders has to
  // stay at index 3, because the command line check below reuses its text.
  const row rows[] = {
      {d / "shot.png", ""},
      {d / "new" / "shot.png", ""},  // the renderer makes this one folder
      {"shot.png", ""},
      {d / "a" / "b" / "shot.png", "cannot be made: its folder " + (d / "a" / "b").string() +
                                       " does not exist and neither does " + (d / "a").string() +
                                       " (only the file's own folder is made)"},
      {d, "is a directory, not a file a picture can be written to"},
      {d / "pipe.png", "is a FIFO, not a file a picture can be written to"},
      {"/dev/null", "is a character device, not a file a picture can be written to"},
      {d / "file" / "shot.png", "cannot be made: " + (d / "file").string() + " is a file, not a folder"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file.string());
    // Asks the check directly, without a run, so the accepted paths do not start a game.
    EXPECT_EQ(screenshot_target_problem(r.file), r.problem);
  }

  // On the command line the check comes before any game runs, and makes nothing.
  const fs::path deep = d / "a" / "b" / "shot.png";
  const cli_result got = run({"--headless", "--screenshot", deep.string()});
  EXPECT_EQ(got.code, 2);
  EXPECT_EQ(got.err, "kestrelmoor: --screenshot " + deep.string() + " " + rows[3].problem + "\n");
  // Covers both the direct check and the run: a check that created folders as it went would leave
  // this one behind.
  EXPECT_FALSE(fs::exists(d / "a"));
}

}  // namespace
}  // namespace km::app
