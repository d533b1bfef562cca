// The developer inspector: the object tree of every loaded scene with active flags, the
// selected object's transform and live component fields (read and written through the type
// registry), the time scale and frame time, the class-wide fields, and the log. Drawn with ImGui inside the overlay's
// frame; F1 opens and closes it. A tool for developers and modders: it changes the running
// game, never content files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/handle.h"

namespace km {
class engine;
class component;
class game_object;
struct field_info;
}  // namespace km

namespace km::overlay {

class inspector {
 public:
  // Draws the inspector's windows into the current ImGui frame.
  void draw(engine& e);

  game_object* selected() const { return selected_.get(); }
  void select(game_object* o) { selected_ = ref<game_object>(o); }
  // The last refused edit, shown under the fields until the next edit.
  const std::string& last_error() const { return last_error_; }

  // Applies a text box's contents to a field, as the inspector's text editors do; false (with
  // last_error() set) when the field refused it.
  bool apply_text(component& c, const field_info& f, std::string_view text);

 private:
  void draw_time(engine& e);
  void draw_class_fields();
  void draw_tree(engine& e);
  void draw_object(game_object& o);
  void draw_selected();
  void draw_component(component& c);
  void draw_field(component& c, const field_info& f);
  void draw_log();

  ref<game_object> selected_;
  std::string last_error_;
  // Text being typed into a box, by widget, until it is applied or left.
  struct draft {
    std::string text;
    bool editing = false;
  };
  std::unordered_map<std::string, draft> drafts_;
  std::string log_filter_;
  std::size_t log_seen_ = 0;
  bool log_errors_only_ = false;
  bool log_follow_ = true;
};

}  // namespace km::overlay
