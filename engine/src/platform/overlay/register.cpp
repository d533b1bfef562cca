// The overlay's registration table and its components: the drawer base and the authored button.
#include <algorithm>

#include "platform/core/registration_table.h"
#include "platform/overlay/overlay_impl.h"

namespace km::overlay {

void overlay_behaviour::on_enable() {
  auto& list = detail::drawers();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void overlay_behaviour::on_disable() {
  // Erased in place: the drawing order is the enabling order, and stays so.
  std::erase(detail::drawers(), this);
}

void overlay_button::on_overlay(gui& g) {
  g.set_design_size(design_size);
  button_style style;
  style.text_size = font_size;
  const bool clicked = picture ? g.button(area, picture.shared(), style) : g.button(area, label, style);
  if (clicked) press();
}

void overlay_button::press() {
  ++presses;
  on_click.invoke();
}

static constinit km::registration_table types_table;

void register_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  type_builder<overlay_button>()
      .field<&overlay_button::area>("rect")
      .field<&overlay_button::label>("label")
      .field<&overlay_button::font_size>("font_size")
      .field<&overlay_button::design_size>("design_size")
      .field<&overlay_button::picture>("picture")
      .field<&overlay_button::on_click>("on_click")
      .internal<&overlay_button::presses>("presses")
      .message<&overlay_button::press>("press");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace km::overlay
