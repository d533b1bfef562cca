/*
 * Turns paths relative to the content folder into shared assets, each made by the loader
 * registered for its kind and kept in a cache. A load goes from the cache to the loader table,
 * then through path and file checks to the loader, which may be a template's and build objects in
 * a hidden scene. Problems are appended to the caller's error list, and a failed load is not
 * cached, so the next request tries again. The project file is read apart from this and fills the
 * scene list and the layer names. Checks on documents live in a list shared by the whole process.
 */
#include "platform/content/content_system.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/content/document_builder.h"
#include "platform/content/file_read.h"
#include "platform/content/json_file.h"
#include "platform/core/log.h"
#include "platform/core/registration_table.h"

namespace km::content {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t max_text_asset_bytes = 4u * 1024u * 1024u;

std::shared_ptr<asset> load_text(content_system& cs, const std::string& path, const fs::path& file,
                                 error_list& errors) {
  // The limit is handed to the reader, and a file over it gets a message naming 4194304 bytes;
  // other failures keep the reader's own text.
  file_read_result read = read_regular_file(file, max_text_asset_bytes);
  if (!read.text) {
    errors.push_back({cs.display_path(path), "",
                      read.why == file_read_result::failure::too_large
                          ? fmt::format("text files are limited to {} bytes", max_text_asset_bytes)
                          : read.error});
    return nullptr;
  }
  auto t = std::make_shared<text_asset>();
  t->text = std::move(*read.text);
  return t;
}

// Builds a template's objects in the prototype scene and wraps the first root as a prefab. The
// loading stack holds the paths now being built, so meeting a path already on it means the
// template includes itself, directly or through others.
std::shared_ptr<asset> load_template_file(content_system& cs, const std::string& path, const fs::path& file,
                                          error_list& errors) {
  auto& stack = cs.loading_stack();
  if (auto at = std::find(stack.begin(), stack.end(), path); at != stack.end()) {
    // Only the templates of the loop, starting from the first by name: whichever of them is
    // loaded first, the same line names the same file, so the check lists the loop once.
    std::vector<std::string> loop(at, stack.end());
    // With x, b, a on the stack and b asked for again, the loop is b, a; rotated to its smallest
    // name it reads "a -> b -> a", and x, which only led there, is left out.
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    std::string chain;
    for (const auto& p : loop) chain += p + " -> ";
    errors.push_back(
        {cs.display_path(loop.front()), "", "templates include each other in a cycle: " + chain + loop.front()});
    return nullptr;
  }
  json_result parsed = read_json_file(file.string());
  if (!parsed.value) {
    errors.push_back({cs.display_path(path), "", parsed.error});
    return nullptr;
  }
  // Pushed only after the file has parsed, so the returns above leave the stack balanced; it must
  // stay on until the build is finished for the cycle test to see it.
  stack.push_back(path);
  // The list may already hold errors from earlier loads, so only growth past this count marks this
  // template as failed.
  const std::size_t before = errors.size();
  document_builder b(cs, *parsed.value, path, cs.prototype_scene(), errors);
  if (b.begin("template")) {
    b.step(static_cast<std::size_t>(-1));
    b.finish();
  }
  stack.pop_back();
  // One new error discards the whole template. Its roots are destroyed, or half-built objects
  // would stay behind in the shared prototype scene.
  if (errors.size() > before || b.roots().empty()) {
    for (game_object* r : b.roots()) cs.eng().destroy(*r);
    return nullptr;
  }
  return std::make_shared<prefab>(ref<game_object>(b.roots().front()));
}

}  // namespace

// Both built-in loaders are registered before the system is offered to the engine, so whoever
// finds it there can already load text and templates.
content_system::content_system(engine& e, fs::path root) : engine_(e), root_(std::move(root)) {
  register_loader(std::string(text_asset::asset_kind()), load_text);
  register_loader(std::string(prefab::asset_kind()), load_template_file);
  slot_ = e.provide_or_report("content", *this);
}

content_system::~content_system() {
  slot_.release();  // found by no one while its assets go
  cache_.clear();
}

// Tries the environment variable, then the folders from the executable upwards, then the build's
// own folder. The variable's folder is taken without looking for project.json, which the other
// places must contain.
std::optional<fs::path> content_system::find_root(const char* argv0) {
  if (const char* env = std::getenv("KM_CONTENT_DIR"); env && *env) {
    fs::path p(env);
    if (fs::is_directory(p)) return fs::absolute(p);
    log::error("KM_CONTENT_DIR is {}, which is not a folder; looking beside the game instead", env);
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The program's first argument serves only when the /proc link cannot be read.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  // For /opt/km/bin/game this looks in /opt/km/bin, /opt/km, /opt and /, trying
  // share/kestrelmoor/content before content in each.
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    for (const fs::path& candidate : {dir / "share" / "kestrelmoor" / "content", dir / "content"}) {
      if (fs::is_regular_file(candidate / "project.json", ec)) return candidate;
    }
    // The parent of "/" is "/" itself, so without this stop the walk would never end.
    if (dir == dir.root_path()) break;
  }
  // Last, the source tree this binary was built from, for builds outside the tree.
  if (fs::path built(KM_BUILD_CONTENT_DIR); fs::is_regular_file(built / "project.json", ec)) return built;
  return std::nullopt;
}

std::string content_system::display_path(std::string_view path) const { return "content/" + std::string(path); }

// Judges the path by its text alone; whether the file exists is left to load().
std::optional<fs::path> content_system::resolve(std::string_view path, std::string& error) const {
  if (path.empty()) {
    error = "an empty content path";
    return std::nullopt;
  }
  const fs::path p{std::string(path)};
  // Joining an absolute path to the root would replace the root, so it has to be refused before
  // the join.
  if (p.is_absolute() || path.find('\\') != std::string_view::npos) {
    error = fmt::format("\"{}\": content paths are relative to the content folder, with '/'", path);
    return std::nullopt;
  }
  for (const auto& part : p) {
    const std::string s = part.string();
    // A trailing slash gives an empty last part, so "scenes/" is refused too.
    if (s == ".." || s == "." || s.empty()) {
      error = fmt::format("\"{}\": content paths may not contain '.', '..' or empty parts", path);
      return std::nullopt;
    }
  }
  return root_ / p;
}

// Registering a kind again replaces its earlier loader.
void content_system::register_loader(std::string kind, loader_fn fn) { loaders_[std::move(kind)] = std::move(fn); }

void content_system::register_stand_in(std::string kind, stand_in_fn fn) {
  stand_in_fns_[std::move(kind)] = std::move(fn);
}

// Logged at once and also kept, since the load itself succeeds and adds nothing to the caller's
// errors; the content check collects these entries later.
void content_system::note_stand_in(std::string_view path, std::string_view inner_path, std::string_view why) {
  content_error e{display_path(path), std::string(inner_path), std::string(why)};
  log::error("{}; showing the magenta placeholder", e.text());
  stand_ins_.push_back(std::move(e));
}

bool content_system::has_loader(std::string_view kind) const { return loaders_.find(kind) != loaders_.end(); }

std::shared_ptr<const asset> content_system::load(std::string_view path, std::string_view kind, error_list& errors) {
  // The kind is part of the key, so one file loaded as two kinds gives two separate assets.
  const std::string key = std::string(kind) + ':' + std::string(path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) {
    errors.push_back({display_path(path), "", fmt::format("no loader for assets of kind \"{}\" in this build", kind)});
    return nullptr;
  }
  std::string why;
  auto file = resolve(path, why);
  if (!file) {
    errors.push_back({display_path(path), "", why});
    return nullptr;
  }
  // Loaders open the file themselves: what is not a regular file is refused here, by its kind.
  if (std::string problem = regular_file_problem(*file); !problem.empty()) {
    if (auto stand_in = stand_in_fns_.find(kind); stand_in != stand_in_fns_.end()) {
      note_stand_in(path, "", problem);
      std::shared_ptr<const asset> a = stand_in->second();
      // Cached like a real asset, so the problem is noted once and not at every use, until the
      // cache is cleared.
      cache_.emplace(key, a);
      return a;
    }
    errors.push_back({display_path(path), "", problem});
    return nullptr;
  }
  std::error_code ec;
  // When the size cannot be read this check is passed over, and the loader meets the file as it
  // is.
  if (const auto size = fs::file_size(*file, ec); !ec && size > max_content_file_bytes) {
    errors.push_back(
        {display_path(path), "",
         fmt::format("the file is {} bytes; content files are limited to {} bytes", size, max_content_file_bytes)});
    return nullptr;
  }
  std::shared_ptr<asset> a = loader->second(*this, std::string(path), *file, errors);
  if (!a) return nullptr;
  // The path is set before the asset is handed out, because callers receive it as const.
  a->set_path(std::string(path));
  cache_.emplace(key, a);
  return a;
}

asset_ref<prefab> content_system::load_template(std::string_view path, error_list& errors) {
  return load_as<prefab>(path, errors);
}

void content_system::clear_cache() { cache_.clear(); }

// Made at the first template and then reused, so all templates share one hidden scene.
scene& content_system::prototype_scene() {
  if (!prototypes_) {
    prototypes_ = &engine_.create_scene("(templates)", -1);
    prototypes_->set_hidden(true);
  }
  return *prototypes_;
}

// True only when this call added no error. The old project is kept if the file cannot be read or
// parsed, but is already cleared when a later check fails.
bool content_system::load_project(error_list& errors) {
  const std::string path = "project.json";
  json_result r = read_json_file((root_ / path).string());
  if (!r.value) {
    errors.push_back({display_path(path), "", r.error});
    return false;
  }
  const auto& j = *r.value;
  const std::size_t before = errors.size();
  project_ = {};
  if (!j.is_object()) {
    errors.push_back({display_path(path), "", "expected a JSON object"});
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "scenes" && it.key() != "layers" && it.key() != "comment")
      errors.push_back({display_path(path), "/" + it.key(), "unknown entry (use scenes, layers)"});
  }
  if (auto s = j.find("scenes"); s != j.end() && s->is_object()) {
    // Object order is not kept by the parser, so the build order is the "order" list.
    errors.push_back({display_path(path), "/scenes", "expected a list of {\"name\": ..., \"file\": ...}"});
  } else if (s != j.end() && s->is_array()) {
    for (std::size_t i = 0; i < s->size(); ++i) {
      const auto& e = (*s)[i];
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
          !e["file"].is_string()) {
        errors.push_back(
            {display_path(path), fmt::format("/scenes[{}]", i), "expected {\"name\": ..., \"file\": ...}"});
        continue;
      }
      const std::string name = e["name"].get<std::string>();
      // The list keeps the build order, while the map finds the file by name; for a repeated name
      // the last file given wins.
      project_.scenes.push_back(name);
      project_.scene_files[name] = e["file"].get<std::string>();
    }
  } else {
    errors.push_back({display_path(path), "/scenes", "the build list of scenes is missing"});
  }
  if (auto l = j.find("layers"); l != j.end()) {
    if (!l->is_object()) {
      errors.push_back({display_path(path), "/layers", "expected {\"8\": \"name\", ...}"});
    } else {
      for (auto it = l->begin(); it != l->end(); ++it) {
        int n = -1;
        try {
          std::size_t used = 0;
          n = std::stoi(it.key(), &used);
          // stoi stops at the first character that is not a digit: "8x" yields 8 with one
          // character used out of two, so it is turned back into -1 and reported. Text without a
          // number, or one too large, throws instead.
          if (used != it.key().size()) n = -1;
        } catch (const std::exception&) {
          n = -1;
        }
        if (n < 0 || n > 31 || !it.value().is_string()) {
          errors.push_back({display_path(path), "/layers/" + it.key(), "expected a layer number 0 to 31 and a name"});
          continue;
        }
        // Takes effect at once; a bad entry further on does not undo it.
        layers::set_name(n, it.value().get<std::string>());
      }
    }
  }
  return errors.size() == before;
}

std::optional<std::string> content_system::scene_file(std::string_view scene_name) const {
  auto it = project_.scene_files.find(std::string(scene_name));
  if (it == project_.scene_files.end()) return std::nullopt;
  return it->second;
}

namespace {
// A static inside a function is built at the first call, so checks can be added even while other
// files' globals are being initialised.
std::vector<content_system::document_check>& check_list() {
  static std::vector<content_system::document_check> checks;
  return checks;
}
// Beside check_list(), one number per check, so a table can take back its own.
std::vector<std::uint64_t>& check_ids() {
  static std::vector<std::uint64_t> ids;
  return ids;
}
}  // namespace

// Stores the check with a number that is never reused and records how to take it back. Positions
// shift when earlier checks go: after removing the first of 1, 2, 3, number 3 moves from index 2
// to 1, so removal searches by number. Both lists must grow and shrink together, or a number would
// point at another check.
void content_system::add_document_check(document_check check) {
  static std::uint64_t next_id = 1;
  const std::uint64_t id = next_id++;
  check_list().push_back(std::move(check));
  check_ids().push_back(id);
  registration_table::record([id] {
    auto& ids = check_ids();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] != id) continue;
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      check_list().erase(check_list().begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  });
}

// This is the live list, not a copy, so adding or removing a check while walking it would
// invalidate the walk.
const std::vector<content_system::document_check>& content_system::document_checks() { return check_list(); }

}  // namespace km::content
