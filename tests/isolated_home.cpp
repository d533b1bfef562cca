// Every test process gets folders of its own for the player's profile, the configuration, the
// analytics and the navigation cache, made before any test starts and removed at exit: a test
// that opens a session with the default profile must neither write the developer's own profile
// nor wait on the profile lock of a test running beside it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path& home() {
  static fs::path path;
  return path;
}

pid_t& owner() {
  static pid_t pid = 0;
  return pid;
}

// Only by the process that made it: a child a test forks must not take it from its parent.
void remove_home() {
  std::error_code ec;
  if (!home().empty() && ::getpid() == owner()) fs::remove_all(home(), ec);
}

const bool isolated = [] {
  std::string pattern = (fs::temp_directory_path() / "km_tests_home_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  home() = pattern;
  owner() = ::getpid();
  for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    const fs::path folder = home() / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    setenv(name, folder.c_str(), 1);
  }
  std::atexit(remove_home);
  return true;
}();

}  // namespace
