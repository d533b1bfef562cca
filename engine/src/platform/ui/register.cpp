// The UI layer's registration table: component types with their authored fields by content
// name, their messages, and the enums content names.
#include "platform/core/registration_table.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace km::ui {

namespace {

// Pairs the word used in content with the enumerator. The strings are what content refers to, so
// an enumerator can be renamed in code while its string must stay.
void register_enums() {
  register_enum<render_mode>("render_mode", {{"screen_space_overlay", render_mode::screen_space_overlay},
                                             {"world_space", render_mode::world_space}});
  register_enum<scale_mode>("scale_mode", {{"constant_pixel_size", scale_mode::constant_pixel_size},
                                           {"scale_with_screen_size", scale_mode::scale_with_screen_size}});
  // A sliced image whose sprite has no border is drawn as a simple one.
  register_enum<image_type>(
      "image_type", {{"simple", image_type::simple}, {"sliced", image_type::sliced}, {"filled", image_type::filled}});
  // Read by image::build for the filled type alone.
  register_enum<fill_method>(
      "fill_method",
      {{"horizontal", fill_method::horizontal}, {"vertical", fill_method::vertical}, {"radial", fill_method::radial}});
  // Registered as "alignment" although the type is called text_anchor; the content name need not
  // follow the C++ one.
  register_enum<text::text_anchor>("alignment", {{"upper_left", text::text_anchor::upper_left},
                                                 {"upper_center", text::text_anchor::upper_center},
                                                 {"upper_right", text::text_anchor::upper_right},
                                                 {"middle_left", text::text_anchor::middle_left},
                                                 {"middle_center", text::text_anchor::middle_center},
                                                 {"middle_right", text::text_anchor::middle_right},
                                                 {"lower_left", text::text_anchor::lower_left},
                                                 {"lower_center", text::text_anchor::lower_center},
                                                 {"lower_right", text::text_anchor::lower_right}});
  register_enum<text::horizontal_overflow>("horizontal_overflow", {{"wrap", text::horizontal_overflow::wrap},
                                                                   {"overflow", text::horizontal_overflow::overflow}});
  // "overflow" also names a value of horizontal_overflow above. They are separate enums with their
  // own lists.
  register_enum<text::vertical_overflow>("vertical_overflow", {{"truncate", text::vertical_overflow::truncate},
                                                               {"overflow", text::vertical_overflow::overflow}});
  // "direction" is the reading direction of text; sliders have their own "slider_direction" below.
  register_enum<text::base_direction>("direction", {{"automatic", text::base_direction::automatic},
                                                    {"left_to_right", text::base_direction::left_to_right},
                                                    {"right_to_left", text::base_direction::right_to_left}});
  register_enum<transition>("transition", {{"none", transition::none}, {"color_tint", transition::color_tint}});
  register_enum<slider_direction>("slider_direction", {{"left_to_right", slider_direction::left_to_right},
                                                       {"right_to_left", slider_direction::right_to_left},
                                                       {"bottom_to_top", slider_direction::bottom_to_top},
                                                       {"top_to_bottom", slider_direction::top_to_bottom}});
  // With unrestricted, offset_to_fit reports no correction; elastic springs back past an end, and
  // clamped stops there.
  register_enum<movement_type>("movement_type", {{"unrestricted", movement_type::unrestricted},
                                                 {"elastic", movement_type::elastic},
                                                 {"clamped", movement_type::clamped}});
  // The corner that receives the first child. Right-hand corners mirror the columns and lower ones
  // mirror the rows in grid_layout::arrange.
  register_enum<grid_corner>("grid_corner", {{"upper_left", grid_corner::upper_left},
                                             {"upper_right", grid_corner::upper_right},
                                             {"lower_left", grid_corner::lower_left},
                                             {"lower_right", grid_corner::lower_right}});
  // Horizontal fills a row before starting the next; vertical fills a column first.
  register_enum<grid_axis>("grid_axis", {{"horizontal", grid_axis::horizontal}, {"vertical", grid_axis::vertical}});
  // Flexible derives the counts from the rectangle's size and does not use constraint_count.
  register_enum<grid_constraint>("grid_constraint", {{"flexible", grid_constraint::flexible},
                                                     {"fixed_column_count", grid_constraint::fixed_column_count},
                                                     {"fixed_row_count", grid_constraint::fixed_row_count}});
  register_enum<popup_style>(
      "popup_style", {{"scale", popup_style::scale}, {"slide", popup_style::slide}, {"fade", popup_style::fade}});
}

}  // namespace

// Initialised at compile time, so it is usable from the start of the program whatever order other
// static objects are constructed in. Registering and unregistering share this one table.
static constinit km::registration_table types_table;

// Calling it again while the table is filled does nothing.
void register_types() {
  // A named local, so it stays alive until the last builder below has run.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // The enums go in ahead of the types whose fields use them.
  register_enums();

  // These bind the stored members, not the setters, so a value written through them reaches the
  // transform when apply_to_transform next runs. For an element without a parent rectangle that
  // call replaces anchored_position with the transform's own position.
  type_builder<rect_transform>()
      .field<&rect_transform::anchor_min_>("anchor_min")
      .field<&rect_transform::anchor_max_>("anchor_max")
      .field<&rect_transform::pivot_>("pivot")
      .field<&rect_transform::anchored_position_>("anchored_position")
      .field<&rect_transform::size_delta_>("size_delta");
  // The member is just mode, as it is in canvas_scaler; the content names tell the two apart.
  type_builder<canvas>().field<&canvas::mode>("render_mode").field<&canvas::sort_order>("sort_order");
  type_builder<canvas_scaler>()
      .field<&canvas_scaler::mode>("scale_mode")
      .field<&canvas_scaler::scale_factor>("scale_factor")
      .field<&canvas_scaler::reference_resolution>("reference_resolution")
      .field<&canvas_scaler::match_width_or_height>("match_width_or_height");
  // A fading ui_popup overwrites alpha on its panel's group, so an authored alpha does not survive
  // there.
  type_builder<canvas_group>()
      .field<&canvas_group::alpha>("alpha")
      .field<&canvas_group::interactable>("interactable")
      .field<&canvas_group::blocks_raycasts>("blocks_raycasts");
  type_builder<rect_mask>().field<&rect_mask::padding>("padding");

  // Content spells it "color" while the member is colour. This value is multiplied by the
  // transition tint when drawn, so the tint does not change it.
  type_builder<graphic>().field<&graphic::colour>("color").field<&graphic::raycast_target>("raycast_target");
  // Some content names differ from the members: "sprite" is source and "fill_method" is fill. The
  // set_fill_amount message runs the clamping setter, while the fill_amount field is the bare
  // member.
  type_builder<image>()
      .field<&image::source>("sprite")
      .field<&image::type>("type")
      .field<&image::fill>("fill_method")
      .field<&image::fill_origin>("fill_origin")
      .field<&image::fill_amount>("fill_amount")
      .field<&image::fill_clockwise>("fill_clockwise")
      .field<&image::fill_center>("fill_center")
      .field<&image::preserve_aspect>("preserve_aspect")
      .message<&image::set_fill_amount>("set_fill_amount")
      .message<&image::set_native_size>("set_native_size");
  // The external texture is not listed, so it is not authored here; when there is one, it is drawn
  // instead of "texture".
  type_builder<raw_image>().field<&raw_image::texture>("texture").field<&raw_image::uv_rect>("uv_rect");
  // The overflow fields are called horizontal and vertical in code. Messages name methods that can
  // be invoked, fields name data, so set_text and set_key sit beside the members.
  type_builder<text_label>()
      .field<&text_label::text>("text")
      .field<&text_label::localized>("localized")
      .field<&text_label::font>("font")
      .field<&text_label::font_size>("font_size")
      .field<&text_label::alignment>("alignment")
      .field<&text_label::horizontal>("horizontal_overflow")
      .field<&text_label::vertical>("vertical_overflow")
      .field<&text_label::line_spacing>("line_spacing")
      .field<&text_label::direction>("direction")
      .field<&text_label::arabic_digits>("arabic_digits")
      .message<&text_label::set_text>("set_text")
      .message<&text_label::set_key>("set_key");

  // "transition" is stored in transition_kind, since transition is already the name of the enum
  // type.
  type_builder<selectable>()
      .field<&selectable::interactable>("interactable")
      .field<&selectable::transition_kind>("transition")
      .field<&selectable::target_graphic>("target_graphic")
      .field<&selectable::normal_color>("normal_color")
      .field<&selectable::highlighted_color>("highlighted_color")
      .field<&selectable::pressed_color>("pressed_color")
      .field<&selectable::disabled_color>("disabled_color")
      .field<&selectable::fade_duration>("fade_duration");
  // on_click is an event field that content fills in; press is a method it can call.
  type_builder<button>().field<&button::on_click>("on_click").message<&button::press>("press");
  // The checkmark is known to content as "graphic". Renaming the string would break authored
  // toggles, renaming the member would not.
  type_builder<toggle>()
      .field<&toggle::is_on>("is_on")
      .field<&toggle::checkmark>("graphic")
      .field<&toggle::on_value_changed>("on_value_changed")
      .message<&toggle::set_is_on>("set_is_on");
  // "value" binds the member value_ directly, so writing the field does not pass through
  // set_value; the message does.
  type_builder<slider>()
      .field<&slider::fill_rect>("fill_rect")
      .field<&slider::handle_rect>("handle_rect")
      .field<&slider::direction>("direction")
      .field<&slider::min_value>("min_value")
      .field<&slider::max_value>("max_value")
      .field<&slider::whole_numbers>("whole_numbers")
      .field<&slider::value_>("value")
      .field<&slider::on_value_changed>("on_value_changed")
      .message<&slider::set_value>("set_value");
  // "movement_type" is stored in movement. Velocity and drag state are left out, as they belong to
  // the running list rather than to its authored setup. A snap_step of zero on an axis turns
  // snapping off there.
  type_builder<scroll_list>()
      .field<&scroll_list::content>("content")
      .field<&scroll_list::viewport>("viewport")
      .field<&scroll_list::horizontal>("horizontal")
      .field<&scroll_list::vertical>("vertical")
      .field<&scroll_list::movement>("movement_type")
      .field<&scroll_list::elasticity>("elasticity")
      .field<&scroll_list::inertia>("inertia")
      .field<&scroll_list::deceleration_rate>("deceleration_rate")
      .field<&scroll_list::snap_step>("snap_step")
      .field<&scroll_list::snap_time>("snap_time")
      .field<&scroll_list::on_value_changed>("on_value_changed")
      .field<&scroll_list::on_begin_drag>("on_begin_drag")
      .field<&scroll_list::on_end_drag>("on_end_drag");

  // Padding, alignment and fitting are listed once on the base; the three layouts below add only
  // what is their own.
  type_builder<layout_group>()
      .field<&layout_group::padding>("padding")
      .field<&layout_group::child_alignment>("child_alignment")
      .field<&layout_group::fit_content>("fit_content");
  // stretch_children gives the children the row's inner height; in the vertical layout the same
  // name refers to the width.
  type_builder<horizontal_layout>()
      .field<&horizontal_layout::spacing>("spacing")
      .field<&horizontal_layout::stretch_children>("stretch_children");
  type_builder<vertical_layout>().field<&vertical_layout::spacing>("spacing").field<&vertical_layout::stretch_children>(
      "stretch_children");
  // cell_size replaces the children's own sizes. A constraint_count below 1 is treated as 1 by
  // grid_size.
  type_builder<grid_layout>()
      .field<&grid_layout::cell_size>("cell_size")
      .field<&grid_layout::spacing>("spacing")
      .field<&grid_layout::start_corner>("start_corner")
      .field<&grid_layout::start_axis>("start_axis")
      .field<&grid_layout::constraint>("constraint")
      .field<&grid_layout::constraint_count>("constraint_count");

  // Event fields only; this type offers no messages.
  type_builder<event_trigger>()
      .field<&event_trigger::on_pointer_down>("on_pointer_down")
      .field<&event_trigger::on_pointer_up>("on_pointer_up")
      .field<&event_trigger::on_click>("on_click")
      .field<&event_trigger::on_begin_drag>("on_begin_drag")
      .field<&event_trigger::on_drag>("on_drag")
      .field<&event_trigger::on_end_drag>("on_end_drag");
  // An empty panel means the pop-up moves the object it sits on. The three messages are the same
  // methods that code calls, so a button's event can open or close it; progress and the resting
  // pose are not authored.
  type_builder<ui_popup>()
      .field<&ui_popup::panel>("panel")
      .field<&ui_popup::style>("style")
      .field<&ui_popup::duration>("duration")
      .field<&ui_popup::slide_from>("slide_from")
      .field<&ui_popup::show_on_enable>("show_on_enable")
      .message<&ui_popup::show>("show")
      .message<&ui_popup::hide>("hide")
      .message<&ui_popup::toggle>("toggle");
}

// Acts on the same table that register_types fills.
void unregister_types() { types_table.unregister_types(); }

}  // namespace km::ui
