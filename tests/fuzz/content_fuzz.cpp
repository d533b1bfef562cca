// Arbitrary bytes as a content document. The JSON reader, the document builder (scenes,
// templates, nested instances, overrides, references, every field kind) and the content check
// must turn whatever they cannot read into error lines: no crash, no leak, no undefined
// behaviour. A document that loads cleanly is also started, run for two frames and dumped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "../platform/content/content_test_types.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"
#include "platform/content/inspect.h"
#include "platform/content/json_file.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A content folder the documents can reach into: a template with internal references, one that
// nests it with an override, two that include each other, and a text asset. The input itself
// is written as the one scene of the build list.
class fuzz_content {
 public:
  fuzz_content() {
    std::string pattern = (fs::temp_directory_path() / "km_content_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    put(root_ / "project.json",
        R"({"scenes": [{"name": "fuzz", "file": "scenes/fuzz.json"}], "layers": {"8": "enemy", "9": "player"}})");
    put(root_ / "templates/crate.json", R"({"kestrelmoor": "template", "object": {"id": "crate", "name": "Crate",
      "tag": "crate", "components": [{"type": "counter", "fields": {"watched": [{"ref": "lid"}], "partner": {"ref": "lid"},
      "on_bump": [{"target": {"ref": "lid"}, "method": "bump"}]}}],
      "children": [{"id": "lid", "name": "Lid", "components": [{"type": "counter", "fields": {"step": 10}},
      {"type": "spinner"}]}]}})");
    put(root_ / "templates/shelf.json", R"({"kestrelmoor": "template", "object": {"name": "Shelf", "children": [
      {"template": "templates/crate.json", "name": "Top", "overrides": [{"path": "Lid", "type": "counter",
      "fields": {"step": 5}}]}, {"template": "templates/crate.json", "name": "Bottom"}]}})");
    put(root_ / "templates/loop_a.json",
        R"({"kestrelmoor": "template", "object": {"template": "templates/loop_b.json"}})");
    put(root_ / "templates/loop_b.json",
        R"({"kestrelmoor": "template", "object": {"template": "templates/loop_a.json"}})");
    put(root_ / "texts/note.txt", "a note\n");
  }
  ~fuzz_content() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fuzz_content(const fuzz_content&) = delete;
  fuzz_content& operator=(const fuzz_content&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

const fuzz_content& content() {
  static const fuzz_content c;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  km::log::set_echo(false);
  km_content_test::register_content_test_types();
  content();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  km::log::clear();

  // The reader on its own, from memory.
  (void)km::content::parse_json(text);

  // The whole check over a folder whose one scene is the input: the file reader, the scene
  // builder, and the template builder when the input calls itself a template.
  put(content().root() / "scenes/fuzz.json", text);
  km::engine e;
  km::content::content_system cs(e, content().root());
  (void)km::content::check_all_content(cs);

  // An input that loads is started like a scene.
  km::content::scene_loader loader(cs);
  if (loader.load_now("fuzz")) {
    e.frame(1.0f / 60.0f);
    e.frame(1.0f / 60.0f);
    (void)km::content::dump_scene(e).dump();
    (void)km::content::find_by_path(e, "tag:crate/Lid");
  }
  return 0;
}
