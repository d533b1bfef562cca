// The content of the game: a folder of scenes, templates and assets, loaded by path through
// one cache. Every engine layer that decodes a kind of asset registers a loader for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_error.h"
#include "platform/content/prefab.h"
#include "platform/core/engine.h"

namespace km::content {

class content_system;

// The largest content file any loader is given (meshes, pictures, sounds, documents); each
// kind may set a smaller cap of its own (JSON documents 16 MiB, text assets 4 MiB).
inline constexpr std::uintmax_t max_content_file_bytes = 256u * 1024u * 1024u;

// Decodes one file into an asset; appends to `errors` and returns null when it cannot.
using loader_fn = std::function<std::shared_ptr<asset>(content_system& cs, const std::string& path,
                                                       const std::filesystem::path& file, error_list& errors)>;

struct project_settings {
  std::vector<std::string> scenes;                 // build order; the first is the boot scene
  std::map<std::string, std::string> scene_files;  // scene name -> content path
};

class content_system {
 public:
  content_system(engine& e, std::filesystem::path root);
  ~content_system();
  content_system(const content_system&) = delete;
  content_system& operator=(const content_system&) = delete;

  // The content folder: $KM_CONTENT_DIR, else beside the binary (../share/kestrelmoor/content,
  // ../../content, ...) or the source tree's content/.
  static std::optional<std::filesystem::path> find_root(const char* argv0);

  engine& eng() { return engine_; }
  const std::filesystem::path& root() const { return root_; }
  // "content/<path>" for messages.
  std::string display_path(std::string_view path) const;

  // A content path made safe: relative, no "..", no empty or "." parts, inside the folder.
  std::optional<std::filesystem::path> resolve(std::string_view path, std::string& error) const;

  void register_loader(std::string kind, loader_fn fn);
  // What stands in for an asset of a kind whose file is missing or cannot be decoded (a
  // picture: the magenta placeholder), so that one bad file does not stop a level.
  using stand_in_fn = std::function<std::shared_ptr<const asset>()>;
  void register_stand_in(std::string kind, stand_in_fn fn);
  // A stand-in is shown for the asset at `path`: logs the one error line that says why, and
  // keeps the problem, which the content check lists with every other.
  void note_stand_in(std::string_view path, std::string_view inner_path, std::string_view why);
  const error_list& stand_ins() const { return stand_ins_; }
  bool has_loader(std::string_view kind) const;
  // Loads (or finds in the cache) the asset at `path` decoded as `kind`.
  std::shared_ptr<const asset> load(std::string_view path, std::string_view kind, error_list& errors);
  asset_ref<prefab> load_template(std::string_view path, error_list& errors);
  template <typename T>
  asset_ref<T> load_as(std::string_view path, error_list& errors) {
    return asset_ref<T>(std::dynamic_pointer_cast<const T>(load(path, T::asset_kind(), errors)));
  }
  std::size_t cached_count() const { return cache_.size(); }
  // Every loaded asset (kind + ':' + path), in order: what a scene's load read.
  std::vector<std::string> cached_keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& [key, a] : cache_) keys.push_back(key);
    return keys;
  }
  void clear_cache();

  // project.json: build list, scene files, layer names.
  const project_settings& project() const { return project_; }
  bool load_project(error_list& errors);
  std::optional<std::string> scene_file(std::string_view scene_name) const;

  // Checks of the game's own rules that the type registry cannot express (an object a
  // component requires, a list that must not be empty). Each runs on the root objects of
  // every scene and template document once it is built without errors, and appends what it
  // finds; a document with findings does not start, and --check-content lists them.
  using document_check =
      std::function<void(const std::vector<game_object*>& roots, const std::string& file, error_list& errors)>;
  static void add_document_check(document_check check);
  static const std::vector<document_check>& document_checks();

  // The scene that holds template prototypes; hidden from lookups, never active.
  scene& prototype_scene();

  // Templates being loaded right now, outermost first (for cycle detection).
  std::vector<std::string>& loading_stack() { return loading_; }

 private:
  engine& engine_;
  std::filesystem::path root_;
  std::map<std::string, loader_fn, std::less<>> loaders_;
  std::map<std::string, stand_in_fn, std::less<>> stand_in_fns_;
  error_list stand_ins_;
  std::map<std::string, std::shared_ptr<const asset>, std::less<>> cache_;  // key: kind + ':' + path
  std::vector<std::string> loading_;
  project_settings project_;
  scene* prototypes_ = nullptr;
  engine_tie slot_;
};

}  // namespace km::content
