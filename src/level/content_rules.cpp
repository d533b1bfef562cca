/*
 * Checks a built document for what a rail level needs and appends each problem to an error list,
 * so one pass can report several. The object trees are first flattened into one list of objects
 * with their paths. Each rail controller or level starter found in it is then checked against the
 * whole list, because the player or HUD it needs may sit anywhere in the document. The content
 * system calls this through the hook installed at the end.
 */
#include "level/content_rules.h"

#include <fmt/format.h>

#include "level/array_start_pos.h"
#include "level/game_starter.h"
#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "platform/content/content_system.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {

using km::content::error_list;

// The object is borrowed from the document under check, and the record lives no longer than one
// check_level_document() call.
struct found_object {
  km::game_object* object;
  std::string path;  // "/objects/Env/Waypoints/W1"
};

// Walks depth first, parent before children: a root "Env" with a child "W1" gives "/objects/Env",
// then "/objects/Env/W1". Siblings with the same name get the same path, so objects are told apart
// by pointer.
void collect(km::game_object& o, const std::string& parent_path, std::vector<found_object>& out) {
  const std::string path = parent_path + "/" + o.name();
  out.push_back({&o, path});
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) collect(o.tf().child(i)->owner(), path, out);
}

// The result points into the list, which must not grow while it is in use. Null means the object
// is not part of this document.
const found_object* find_entry(const std::vector<found_object>& all, const km::game_object* o) {
  for (const auto& f : all)
    if (f.object == o) return &f;
  return nullptr;
}

// An empty marker list passes. A filled slot needs at least one child, and the children themselves
// are not examined; `what` just names them in the message.
void check_markers(const std::vector<km::ref<km::game_object>>& markers, const std::string& where, const char* field,
                   const char* what, const std::string& file, error_list& errors) {
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const km::game_object* m = markers[i].get();
    const std::string at = fmt::format("{}/components/TVXWaypoint/{}[{}]", where, field, i);
    if (m == nullptr)
      errors.push_back({file, at, "an empty marker slot"});
    else if (m->tf().child_count() == 0)
      errors.push_back({file, at, fmt::format("the marker \"{}\" has no {} below it", m->name(), what)});
  }
}

void check_controller(const Tavix::TVXGameController& c, const found_object& at, const std::vector<found_object>& all,
                      const std::string& file, error_list& errors) {
  const std::string base = at.path + "/components/TVXGameController";
  bool has_player = false;
  // The tag and the component must be on the same object; a tagged object without a TVXPlayer does
  // not count.
  for (const auto& f : all)
    if (f.object->compare_tag(tags::player) && f.object->get_component<Tavix::TVXPlayer>() != nullptr)
      has_player = true;
  if (!has_player)
    errors.push_back({file, base, "a rail environment needs an object tagged \"Player\" with a TVXPlayer"});
  if (!c.currentWaypoint) errors.push_back({file, base + "/currentWaypoint", "the first waypoint is not set"});
  if (c.waypoints.empty()) errors.push_back({file, base + "/waypoints", "the rail lists no waypoints"});
  if (at.object->get_component<array_start_pos>() == nullptr)
    errors.push_back({file, at.path + "/components", "the environment root needs an array_start_pos"});
  for (std::size_t i = 0; i < c.waypoints.size(); ++i) {
    const km::game_object* w = c.waypoints[i].get();
    const std::string slot = fmt::format("{}/waypoints[{}]", base, i);
    if (w == nullptr || w->get_component<Tavix::TVXWaypoint>() == nullptr) {
      errors.push_back({file, slot, "not an object with a TVXWaypoint"});
      // Skipping a bad slot keeps the rest of the rail checked and guarantees that wp below is not
      // null.
      continue;
    }
    const found_object* wf = find_entry(all, w);
    // Marker errors are filed under the waypoint's own path. If the waypoint lies outside this
    // document, the controller's slot that refers to it stands in.
    const std::string where = wf != nullptr ? wf->path : slot;
    const auto* wp = w->get_component<Tavix::TVXWaypoint>();
    check_markers(wp->enemies, where, "enemies", "cover points", file, errors);
    check_markers(wp->civilians, where, "civilians", "destinations", file, errors);
  }
}

void check_templates(const std::vector<km::asset_ref<km::prefab>>& list, const std::string& at, const char* what,
                     const std::string& file, error_list& errors) {
  // An empty list yields this one error, and the loop below then has nothing to visit.
  if (list.empty()) errors.push_back({file, at, fmt::format("no {} templates to hand to the levels", what)});
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]) errors.push_back({file, fmt::format("{}[{}]", at, i), "an empty template slot"});
}

void check_starter(const game_starter& s, const found_object& at, const std::vector<found_object>& all,
                   const std::string& file, error_list& errors) {
  // A starter with play_it_is set is exempt from the HUD check as well as the template checks.
  if (s.play_it_is) return;
  const std::string base = at.path + "/components/game_starter";
  bool has_hud = false;
  for (const auto& f : all)
    if (f.object->compare_tag(tags::ingamegui) && f.object->get_component<InGameGUI>() != nullptr) has_hud = true;
  if (!has_hud) errors.push_back({file, base, "a level scene needs an object tagged \"ingamegui\" with an InGameGUI"});
  check_templates(s.prefabs_enemy_objs, base + "/prefabs_enemy_objs", "soldier", file, errors);
  check_templates(s.civilians, base + "/civilians", "civilian", file, errors);
}

void check_level_document(const std::vector<km::game_object*>& roots, const std::string& file, error_list& errors) {
  std::vector<found_object> all;
  // All roots are collected before any check runs, since a check may need an object under a later
  // root.
  for (km::game_object* r : roots) collect(*r, "/objects", all);
  for (const auto& f : all) {
    if (const auto* c = f.object->get_component<Tavix::TVXGameController>()) check_controller(*c, f, all, file, errors);
    if (const auto* s = f.object->get_component<game_starter>()) check_starter(*s, f, all, file, errors);
  }
}

}  // namespace

void install_level_content_rules() { km::content::content_system::add_document_check(&check_level_document); }

}  // namespace kestrelmoor
