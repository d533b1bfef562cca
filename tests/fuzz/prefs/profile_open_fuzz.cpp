// Fuzzes the profile opener with damaged database files: the input becomes the profile file
// (and, when asked, its -wal journal) in a scratch folder, and the store opens it, reads it,
// writes to it and opens it again. Whatever the bytes, no crash, no leak, and a file the store
// does not take for its own keeps its bytes.
//
// Input: byte 0 is the set-up: bit 0 puts the file at the game's default location (where any
// file is the game's to move aside), bit 1 splits the rest into a main file and a -wal journal,
// with bytes 1-2 (big-endian) giving the main file's length. The rest is the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "km-fuzz-profile-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return fs::path(tmpl);
  }();
  return dir;
}

void write_file(const fs::path& p, std::string_view bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

std::string read_file(const fs::path& p) {
  std::string out;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (km::log::set_echo(false), true);
  (void)quiet;
  if (size < 1) return 0;
  const std::uint8_t setup = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view main_bytes = rest;
  std::string_view wal_bytes;
  if ((setup & 2) != 0) {
    if (rest.size() < 2) return 0;
    const std::size_t main_size =
        (static_cast<std::size_t>(static_cast<unsigned char>(rest[0])) << 8) | static_cast<unsigned char>(rest[1]);
    rest.remove_prefix(2);
    main_bytes = rest.substr(0, std::min(main_size, rest.size()));
    wal_bytes = rest.substr(main_bytes.size());
  }

  const fs::path& dir = scratch();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  const fs::path profile = dir / "profile.sqlite3";
  write_file(profile, main_bytes);
  if ((setup & 2) != 0) write_file(profile.native() + "-wal", wal_bytes);

  km::pref_open_options options;
  options.location = (setup & 1) != 0 ? km::pref_location::default_location : km::pref_location::named;
  options.sync = km::pref_sync::normal;  // the disk's speed is not under test
  {
    auto store = km::pref_store::open(profile, options);
    std::size_t seen = 0;
    store.for_each([&](std::string_view, km::pref_kind, const km::pref_value&) { ++seen; });
    if (seen != store.size()) std::abort();
    store.set_int("total_coins", 351);
    store.set_string("which_country", "Oman");
    if (store.get_int("total_coins") != 351) std::abort();
    if (store.status().refused) {
      // Refused: the file is someone else's and must keep every byte.
      if (read_file(profile) != main_bytes) std::abort();
    }
  }
  {
    auto again = km::pref_store::open(profile, options);
    (void)again.get_int("total_coins");
  }
  km::log::clear();
  return 0;
}
