/*
 * Builds the two strings a replay is matched by. The build id comes from the running process's own
 * ELF notes, walked in memory through the dynamic loader, and is worked out once and then kept.
 * The content digest is computed anew on each call and reads each listed file in full, so its cost
 * grows with the content folder.
 */
#include "app/replay/replay_identity.h"

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace km::app {
namespace {

struct note_search {
  std::string id;
};

// The first object the dynamic loader lists is the executable itself; its PT_NOTE segments
// hold the NT_GNU_BUILD_ID note the linker wrote.
int find_build_id(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<note_search*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    // p_vaddr is relative to where the object was loaded, so the load address has to be added to
    // reach the mapped note.
    const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    std::size_t left = ph.p_memsz;
    while (left >= sizeof(ElfW(Nhdr))) {
      ElfW(Nhdr) n;
      std::memcpy(&n, p, sizeof n);
      // Name and descriptor are each padded to four bytes: a length of 4 stays 4, a length of 5
      // takes 8.
      const std::size_t name_size = (n.n_namesz + 3u) & ~std::size_t{3};
      const std::size_t desc_size = (n.n_descsz + 3u) & ~std::size_t{3};
      const std::size_t total = sizeof n + name_size + desc_size;
      if (total > left) break;
      const unsigned char* name = p + sizeof n;
      if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        const unsigned char* desc = name + name_size;
        for (std::size_t k = 0; k < n.n_descsz; ++k) search->id += fmt::format("{:02x}", desc[k]);
        return 1;
      }
      p += total;
      left -= total;
    }
  }
  return 1;  // only the executable is looked at
}

constexpr std::uint64_t fnv_offset = 14695981039346656037ull;
constexpr std::uint64_t fnv_prime = 1099511628211ull;

void mix(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= fnv_prime;
  }
}

}  // namespace

const std::string& this_build_id() {
  static const std::string id = [] {
    note_search s;
    dl_iterate_phdr(find_build_id, &s);
    return s.id.empty() ? std::string("unknown") : s.id;
  }();
  return id;
}

std::string content_digest(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind_ec;
    if (it->is_regular_file(kind_ec)) files.push_back(it->path().lexically_relative(root).generic_string());
  }
  // Directory iteration has no specified order; unsorted, the same content could give different
  // digests.
  std::sort(files.begin(), files.end());
  std::uint64_t h = fnv_offset;
  std::vector<char> buf(1 << 16);
  for (const std::string& rel : files) {
    mix(h, rel.data(), rel.size() + 1);  // with its terminating zero, so names do not run together
    std::ifstream in(root / rel, std::ios::binary);
    std::uint64_t size = 0;
    // The last, short read sets the stream's fail state but its bytes still count through gcount:
    // a 70000-byte file is mixed as 65536 and then 4464 bytes.
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      const auto got = static_cast<std::size_t>(in.gcount());
      mix(h, buf.data(), got);
      size += got;
    }
    mix(h, &size, sizeof size);
  }
  return fmt::format("{:016x}", h);
}

}  // namespace km::app
