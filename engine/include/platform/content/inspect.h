// Reading the live scene from outside: object paths as scripts write them, JSON dumps of
// objects and fields, and single field values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace km::content {

// A path of names from a root joined by '/', searched in every visible loaded scene and the
// persistent one, inactive objects included. The first part may be tag:TAG (first active
// object with that tag), component:TYPE (first object carrying one) or name:NAME (first
// object of that name anywhere, active or not). `why` says what was missing.
game_object* find_by_path(const engine& e, std::string_view path, std::string* why = nullptr);

nlohmann::json dump_object(const game_object& o, bool with_children = true);
nlohmann::json dump_scene(const engine& e);
// Authored and internal fields of a component, by name.
nlohmann::json dump_component(const component& c);
std::optional<nlohmann::json> read_field(const component& c, std::string_view field);

}  // namespace km::content
