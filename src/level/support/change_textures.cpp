#include "level/support/change_textures.h"

#include "platform/core/engine.h"
#include "platform/core/field.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"
#include "platform/render/mesh_renderer.h"

namespace kestrelmoor {

namespace {
constexpr std::string_view drawn_field = "text_no";

// The soldier's damage account: the first component of `root` with an integer "text_no".
void record_drawn(km::game_object& root, int no) {
  for (km::component* c : root.get_components<km::component>()) {
    const km::field_info* f = c->component_type().find_field(drawn_field);
    if (f == nullptr || f->ops == nullptr || f->ops->kind != km::field_kind::integer) continue;
    *static_cast<int*>(f->address(*c)) = no;
    return;
  }
}

km::game_object& topmost(km::game_object& o) {
  km::game_object* at = &o;
  while (at->tf().parent() != nullptr) at = &at->tf().parent()->owner();
  return *at;
}
}  // namespace

void change_textures::on_start() {
  if (not_random || textures.empty()) return;
  const int no = km::eng().random().range(0, static_cast<int>(textures.size()));
  wear(no);
  record_drawn(topmost(owner()), no);
}

void change_textures::change_tex(int no) {
  if (no < 0 || no >= static_cast<int>(textures.size())) {
    km::log::error("change_textures on \"{}\": picture {} asked for, the list holds {}", owner().name(), no,
                   textures.size());
    return;
  }
  wear(no);
}

void change_textures::wear(int no) {
  texture_index = no;
  // The body is drawn by the renderer of this object; a body built of parts has its renderers
  // below it, and every one of them wears the picture.
  for (km::mesh_renderer* r : owner().get_components_in_children<km::mesh_renderer>(true))
    r->get_material().set_main_texture(textures[static_cast<std::size_t>(no)].shared());
}

}  // namespace kestrelmoor
