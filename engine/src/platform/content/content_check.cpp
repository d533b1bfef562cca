#include "platform/content/content_check.h"

#include <algorithm>

#include "platform/content/json_file.h"
#include "platform/content/scene_loader.h"

namespace km::content {

namespace fs = std::filesystem;

error_list check_all_content(content_system& cs) {
  error_list errors;
  cs.load_project(errors);
  scene_loader loader(cs);
  for (const auto& name : cs.project().scenes) {
    if (scene* s = loader.build(name, errors)) cs.eng().unload_scene(*s);
  }
  // Templates no scene uses are checked too: every document that says it is a template.
  std::vector<std::string> templates;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(cs.root(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    json_result r = read_json_file(it->path().string());
    if (!r.value) {
      const std::string rel = fs::relative(it->path(), cs.root()).generic_string();
      errors.push_back({cs.display_path(rel), "", r.error});
      continue;
    }
    // Looked up, not value(): that throws when "kestrelmoor" holds something other than text.
    const auto kind = r.value->is_object() ? r.value->find("kestrelmoor") : r.value->end();
    if (kind != r.value->end() && kind->is_string() && *kind == "template")
      templates.push_back(fs::relative(it->path(), cs.root()).generic_string());
  }
  std::sort(templates.begin(), templates.end());
  for (const auto& t : templates) cs.load_template(t, errors);
  cs.eng().flush_destroyed();
  // A broken picture plays as the placeholder, but it is still a problem of the content (those
  // met before the check, now in the cache, too).
  errors.insert(errors.end(), cs.stand_ins().begin(), cs.stand_ins().end());
  // A template broken in one place is reported once, however many files use it.
  std::vector<std::string> seen;
  error_list unique;
  for (auto& e : errors) {
    const std::string key = e.text();
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    unique.push_back(std::move(e));
  }
  return unique;
}

}  // namespace km::content
