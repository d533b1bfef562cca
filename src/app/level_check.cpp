/*
 * Loads the menu scene as JSON, walks it for the level catalogue and returns the integers of its
 * built_levels list in order and without repeats. Each step that finds nothing usable ends the
 * search with none, so a caller can tell an unreadable catalogue from a list of levels.
 */
#include "app/level_check.h"

#include <algorithm>

#include "platform/content/content_system.h"
#include "platform/content/file_read.h"
#include "platform/content/scene_loader.h"

namespace km::app {
namespace {

constexpr const char* menu_scene = "main_menu";
constexpr const char* catalogue_type = "level_catalogue";
constexpr std::size_t max_menu_bytes = 16u * 1024u * 1024u;

// The first component of the catalogue's type anywhere in the document.
const nlohmann::json* find_catalogue(const nlohmann::json& j, int depth = 0) {
  // Bounds the recursion: anything nested deeper than 256 levels counts as not found.
  if (depth > 256) return nullptr;
  if (j.is_object()) {
    // An object is tested before its children, so an outer match wins over a nested one.
    if (auto t = j.find("type"); t != j.end() && t->is_string() && *t == catalogue_type) return &j;
    for (const auto& [key, value] : j.items())
      if (const nlohmann::json* found = find_catalogue(value, depth + 1)) return found;
  } else if (j.is_array()) {
    for (const auto& value : j)
      if (const nlohmann::json* found = find_catalogue(value, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

std::optional<std::vector<int>> built_levels(const content::content_system& cs) {
  const auto file = cs.scene_file(menu_scene);
  if (!file) return std::nullopt;
  const content::file_read_result r = content::read_regular_file(cs.root() / *file, max_menu_bytes);
  if (!r.text) return std::nullopt;
  // With exceptions turned off by the last argument, malformed JSON comes back as a discarded
  // value.
  const nlohmann::json doc = nlohmann::json::parse(*r.text, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  const nlohmann::json* c = find_catalogue(doc);
  if (!c) return std::nullopt;
  const auto fields = c->find("fields");
  if (fields == c->end() || !fields->is_object()) return std::nullopt;
  const auto list = fields->find("built_levels");
  if (list == fields->end() || !list->is_array() || list->empty()) return std::nullopt;
  std::vector<int> out;
  for (const auto& n : *list)
    if (n.is_number_integer()) out.push_back(n.get<int>());
  std::sort(out.begin(), out.end());
  // unique drops only neighbours that are equal, so the sort must come first: 3, 1, 3 becomes 1,
  // 3, 3 and then 1, 3.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace km::app
