// Files from outside are read only when they are regular files and small enough; anything else
// is refused at once, saying what it is. A FIFO with no writer or the zero device would otherwise
// hang the reader or fill memory, so a regression here shows as a test that never ends.
#include "platform/content/file_read.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <streambuf>

#include "../../endless_stream.h"
#include "content_test_support.h"
#include "platform/content/json_file.h"

namespace km_content_test {
namespace {

using km::content::file_read_result;
using failure = file_read_result::failure;

// One row of the table below. The make function runs inside the test body on a fresh folder, so
// rows can reuse a name such as a.json without meeting each other's files. Both why and error are
// compared exactly, and a row that expects success has an empty error.
struct kind_case {
  const char* name;
  // Makes the path under the folder and returns it.
  std::function<fs::path(const fs::path& dir)> make;
  failure why;
  std::string error;
};

// GoogleTest picks this up by argument lookup when it prints a parameter, so a failing row shows
// its name; without it the struct would be printed as raw bytes.
void PrintTo(const kind_case& c, std::ostream* os) { *os << c.name; }

// Binding a Unix socket to a path is what creates the socket file. Setup problems are reported
// with ADD_FAILURE and the path is returned regardless, because the function has to return a path
// and so cannot use the ASSERT macros.
fs::path make_socket(const fs::path& dir) {
  const fs::path p = dir / "sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string s = p.string();
  // The path must be strictly shorter than sun_path: the address was zero-filled, so at least one
  // zero byte is left after the copied text to end the name. With a 108-byte array, 107 characters
  // still fit.
  if (fd < 0 || s.size() >= sizeof addr.sun_path) {
    ADD_FAILURE() << "cannot make a socket at " << s;
    return p;
  }
  s.copy(addr.sun_path, s.size());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "cannot bind " << s;
  ::close(fd);  // the socket file stays
  return p;
}

// The test reads these with a cap of 10 bytes, so the 2-byte "{}" rows pass and the last row is
// refused for its size. For links, the expected text names both the link and the kind of its
// target.
const kind_case kind_cases[] = {
    {"RegularFile",
     [](const fs::path& d) {
       write_file(d / "a.json", "{}");
       return d / "a.json";
     },
     failure::none, ""},
    {"SymlinkToRegularFile",
     [](const fs::path& d) {
       write_file(d / "a.json", "{}");
       fs::create_symlink(d / "a.json", d / "link.json");
       return d / "link.json";
     },
     failure::none, ""},
    {"Directory",
     [](const fs::path& d) {
       fs::create_directory(d / "dir.json");
       return d / "dir.json";
     },
     failure::not_regular, "is a directory"},
    {"Fifo",
     [](const fs::path& d) {
       // Mode 0600 lets the owner open the pipe, so a refusal has to come from its kind and not
       // from its permissions.
       if (::mkfifo((d / "pipe.json").c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo";
       return d / "pipe.json";
     },
     failure::not_regular, "is a FIFO"},
    {"CharacterDevice", [](const fs::path&) { return fs::path("/dev/zero"); }, failure::not_regular,
     "is a character device"},
    {"Socket", make_socket, failure::not_regular, "is a socket"},
    {"SymlinkToDevice",
     [](const fs::path& d) {
       fs::create_symlink("/dev/zero", d / "zero.json");
       return d / "zero.json";
     },
     failure::not_regular, "is a symbolic link to a character device"},
    {"SymlinkToDirectory",
     [](const fs::path& d) {
       fs::create_symlink(d, d / "here.json");
       return d / "here.json";
     },
     failure::not_regular, "is a symbolic link to a directory"},
    {"DanglingSymlink",
     [](const fs::path& d) {
       // gone.json is never made, but the link itself exists. The expected reason is therefore
       // not_regular, and not missing as in the next row.
       fs::create_symlink(d / "gone.json", d / "dangling.json");
       return d / "dangling.json";
     },
     failure::not_regular, "is a symbolic link whose target does not exist"},
    {"Missing", [](const fs::path& d) { return d / "none.json"; }, failure::missing, "no such file"},
    {"ThroughAFile",
     [](const fs::path& d) {
       // a.json is a regular file, so looking up b.json beneath it fails differently from a plain
       // absent name. Both count as missing; only the text tells them apart.
       write_file(d / "a.json", "{}");
       return d / "a.json" / "b.json";
     },
     failure::missing, "no such file (a part of its path is not a folder)"},
    {"OverTheCap",
     [](const fs::path& d) {
       // Five digits, four commas and two brackets make 11 bytes, one more than the cap of 10.
       write_file(d / "big.json", "[1,2,3,4,5]");
       return d / "big.json";
     },
     failure::too_large, "is 11 bytes; at most 10 bytes are read"},
};

class ContentFileRead : public ::testing::TestWithParam<kind_case> {};

TEST_P(ContentFileRead, ReadsOnlyRegularFilesAndNamesWhatElseItFound) {
  const kind_case& c = GetParam();
  temp_folder folder;
  const fs::path file = c.make(folder.path());
  const file_read_result r = km::content::read_regular_file(file, 10);
  EXPECT_EQ(r.why, c.why);
  EXPECT_EQ(r.error, c.error);
  // The text is present exactly when the read succeeded, so a refused file must not hand back a
  // partial text.
  EXPECT_EQ(r.text.has_value(), c.why == failure::none);
  if (r.text) {
    EXPECT_EQ(*r.text, "{}");
  }
  // The check loaders use before opening a file agrees with the reader (size aside).
  const std::string problem = c.why == failure::none || c.why == failure::too_large ? "" : c.error;
  // This check takes no cap, so the OverTheCap row expects an empty string here although the
  // reader refused the same file. The Fifo row expects "is a FIFO" from both.
  EXPECT_EQ(km::content::regular_file_problem(file), problem);
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ContentFileRead, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<kind_case>& p) { return std::string(p.param.name); });

TEST(ContentFileReadPermissions, AnUnreadableFileSaysSo) {
  // Root bypasses the permission bits, so the open below would succeed and the expectations would
  // fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  temp_folder folder;
  write_file(folder.path() / "locked.json", "{}");
  // The file stays regular and small; only the open can fail, which separates unreadable from
  // not_regular and too_large.
  fs::permissions(folder.path() / "locked.json", fs::perms::none);
  const file_read_result r = km::content::read_regular_file(folder.path() / "locked.json", 100);
  EXPECT_EQ(r.why, failure::unreadable);
  EXPECT_EQ(r.error, "cannot be opened: Permission denied");
}

TEST(ContentFileReadStream, AnEndlessStreamStopsAtTheCap) {
  km_test::endless_zeros zeros;
  std::istream in(&zeros);
  // A stream has no size to look up first, so the limit must act while reading. That is why the
  // text says "more than" the cap, here 1 << 20 = 1048576, where the file version names the exact
  // size.
  const file_read_result r = km::content::read_stream(in, 1u << 20);
  EXPECT_EQ(r.why, failure::too_large);
  EXPECT_EQ(r.error, "is more than 1048576 bytes, the most that is read");

  std::istringstream small("frames 1\n");
  // The text is exactly 9 bytes with its newline, equal to the cap: the limit is inclusive.
  const file_read_result ok = km::content::read_stream(small, 9);
  ASSERT_TRUE(ok.text) << ok.error;
  EXPECT_EQ(*ok.text, "frames 1\n");
}

TEST(ContentFileReadJson, ADirectoryIsReportedAsOneNotByAnEndlessSize) {
  temp_folder folder;
  EXPECT_EQ(km::content::read_json_file(folder.path().string()).error, "is a directory");
}

class ContentFileKinds : public content_fixture {};

TEST_F(ContentFileKinds, ScenesTemplatesAndTextsThatAreNotFilesAreNamedByKind) {
  add_scene("pipe", "{}");
  // Whatever add_scene left at this path has to go first, since mkfifo fails on a name that
  // exists.
  fs::remove(root() / "scenes/pipe.json");
  ASSERT_EQ(::mkfifo((root() / "scenes/pipe.json").c_str(), 0600), 0);
  EXPECT_EQ(build_errors("pipe"), std::vector<std::string>{"content/scenes/pipe.json: is a FIFO"});

  add_scene("folder", "{}");
  fs::remove(root() / "scenes/folder.json");
  fs::create_directory(root() / "scenes/folder.json");
  EXPECT_EQ(build_errors("folder"), std::vector<std::string>{"content/scenes/folder.json: is a directory"});

  fs::create_directories(root() / "templates");
  fs::create_symlink("/dev/zero", root() / "templates/zero.json");
  // One list collects the errors of both loads, so the comparison further down also checks their
  // order.
  km::content::error_list errors;
  EXPECT_FALSE(cs.load_template("templates/zero.json", errors));
  fs::create_directories(root() / "texts");
  // Unlike /dev/zero, /dev/null ends at once and reads as an empty file, so only a check of the
  // kind can refuse it.
  fs::create_symlink("/dev/null", root() / "texts/null.txt");
  EXPECT_FALSE(cs.load("texts/null.txt", "text", errors));
  EXPECT_EQ(texts(errors), (std::vector<std::string>{
                               "content/templates/zero.json: is a symbolic link to a character device",
                               "content/texts/null.txt: is a symbolic link to a character device",
                           }));
}

TEST_F(ContentFileKinds, NoLoaderIsGivenAFileOverTheContentCap) {
  bool called = false;
  // The loader returns null, so load would be false even if the loader had run. The called flag is
  // what proves that the refusal came before it.
  cs.register_loader("blob",
                     [&called](km::content::content_system&, const std::string&, const fs::path&,
                               km::content::error_list&) -> std::shared_ptr<km::asset> {
                       called = true;
                       return nullptr;
                     });
  fs::create_directories(root() / "blobs");
  { std::ofstream(root() / "blobs/huge.bin"); }
  // One byte over the limit: 268435456 + 1 = 268435457. The expected message spells both numbers
  // out, so a change to the constant must be made there too.
  fs::resize_file(root() / "blobs/huge.bin", km::content::max_content_file_bytes + 1);  // sparse
  km::content::error_list errors;
  EXPECT_FALSE(cs.load("blobs/huge.bin", "blob", errors));
  EXPECT_FALSE(called);
  EXPECT_EQ(texts(errors), std::vector<std::string>{"content/blobs/huge.bin: the file is 268435457 bytes; content "
                                                    "files are limited to 268435456 bytes"});
}

}  // namespace
}  // namespace km_content_test
