/*
 * Walks each object tree of a built document and checks every env_start_meta it meets, reporting
 * errors under the object's path. The checks mirror how env_start_meta::on_start() reads its
 * lists, so a change to the modes or to the level lookup there has to be matched here.
 */
#include "level/env_content_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "level/env_start_meta.h"
#include "platform/content/content_system.h"

namespace kestrelmoor {

namespace {

using km::content::error_list;

void check_meta(const env_start_meta& m, const std::string& at, const std::string& file, error_list& errors) {
  if (m.start_effects_type == start_effects::seq) return;
  const std::string base = at + "/components/env_start_meta";
  const int skies = static_cast<int>(m.skyboxes.size());
  // Without skies no table entry could be in range, so one error replaces a whole run of them.
  if (skies == 0) {
    errors.push_back({file, base + "/skyboxes", "no skies to choose from"});
    return;
  }
  if (m.ambient_color.size() < m.skyboxes.size())
    errors.push_back({file, base + "/ambient_color",
                      fmt::format("{} skies but {} colours: every sky needs the colour that goes with it", skies,
                                  m.ambient_color.size())});
  // The per-level mode draws for -1; the mixed mode uses its part of the table as it is.
  const bool mixed = m.start_effects_type == start_effects::random_after;
  if (!mixed && m.start_effects_type != start_effects::public_seq) return;
  // The mixed mode reads the table no further than random_after_no: with random_after_no 5 and 4
  // entries, last is min(5, 3) = 3. An empty table gives -1, and the loop does not run.
  const int last = mixed ? std::min(m.random_after_no, static_cast<int>(m.public_seq_array.size()) - 1)
                         : static_cast<int>(m.public_seq_array.size()) - 1;
  // Starts at 1 because on_start() treats level 0 as level 1, which leaves entry 0 unread.
  for (int level = 1; level <= last; ++level) {
    const int entry = m.public_seq_array[static_cast<std::size_t>(level)];
    if (entry >= 0 && entry < skies) continue;
    if (!mixed && entry == -1) continue;
    errors.push_back({file, fmt::format("{}/public_seq_array[{}]", base, level),
                      fmt::format("{} is not one of the {} skies{}", entry, skies,
                                  mixed ? " (levels up to random_after_no take their entry as it is)" : "")});
  }
}

void collect(km::game_object& o, const std::string& parent_path, const std::string& file, error_list& errors) {
  const std::string path = parent_path + "/" + o.name();
  if (const auto* m = o.get_component<env_start_meta>()) check_meta(*m, path, file, errors);
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) collect(o.tf().child(i)->owner(), path, file, errors);
}

void check_env_document(const std::vector<km::game_object*>& roots, const std::string& file, error_list& errors) {
  for (km::game_object* r : roots) collect(*r, "/objects", file, errors);
}

}  // namespace

void install_environment_content_rules() { km::content::content_system::add_document_check(&check_env_document); }

}  // namespace kestrelmoor
