// Reading and writing a live component's fields by name through the type registry, the way
// the inspector edits them: values travel as the JSON that dumps show (references as object
// paths, "path:Type" for components, assets as content paths) and go back in through the
// field's own content reader, so every check content gets applies to edits too.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"

namespace km::overlay {

// The field's value as a dump shows it.
nlohmann::json field_value(const component& c, const field_info& f);

// Writes `value` into the field. On a refused value the field keeps (or gets back) what it
// held, and `error` says why, naming the component, the field and the place inside the value.
// Internal (run-time) fields may be written too: this is a developer's tool.
bool set_field(component& c, const field_info& f, const nlohmann::json& value, std::string& error);
bool set_field(component& c, std::string_view field_name, const nlohmann::json& value, std::string& error);

// The field's value as one line of text for a text box: texts unquoted, everything else as JSON.
std::string field_text(const component& c, const field_info& f);
// Reads what a text box holds back into the field: a text field takes it as it is, an enum
// takes a name, a reference takes a path (empty for none), anything else is parsed as JSON.
bool set_field_text(component& c, const field_info& f, std::string_view text, std::string& error);

}  // namespace km::overlay
