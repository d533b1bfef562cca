// The UI layer, as game code sees it: canvases and rect transforms, graphics (images, raw
// images, text labels), controls (buttons, toggles, sliders, scroll lists), layout groups,
// event triggers, pop-ups, the event system and the UI system a session owns. See docs/ui.md.
//
// Index of the parts:
//   rect_transform.h  rect_transform, element_state
//   canvas.h          canvas, canvas_scaler, canvas_group, rect_mask
//   graphic.h         graphic, image, raw_image, draw_context
//   text_label.h      text_label, set_text_provider
//   selectable.h      selectable, button, toggle, invoke_with_value
//   slider.h          slider
//   scroll_list.h     scroll_list
//   layout_group.h    horizontal_layout, vertical_layout, grid_layout
//   event_trigger.h   event_trigger
//   popup.h           ui_popup
//   events.h          pointer samples and events, event_system
//   draw_list.h       draw_list (what the renderer draws)
//   geometry.h        the quads images are made of
//   picture.h         picture, sprite
//   ui_system.h       ui_system, register_types
#pragma once

#include "platform/ui/canvas.h"          // IWYU pragma: export
#include "platform/ui/draw_list.h"       // IWYU pragma: export
#include "platform/ui/event_trigger.h"   // IWYU pragma: export
#include "platform/ui/events.h"          // IWYU pragma: export
#include "platform/ui/geometry.h"        // IWYU pragma: export
#include "platform/ui/graphic.h"         // IWYU pragma: export
#include "platform/ui/layout_group.h"    // IWYU pragma: export
#include "platform/ui/picture.h"         // IWYU pragma: export
#include "platform/ui/popup.h"           // IWYU pragma: export
#include "platform/ui/rect_transform.h"  // IWYU pragma: export
#include "platform/ui/scroll_list.h"     // IWYU pragma: export
#include "platform/ui/selectable.h"      // IWYU pragma: export
#include "platform/ui/slider.h"          // IWYU pragma: export
#include "platform/ui/text_label.h"      // IWYU pragma: export
#include "platform/ui/ui_system.h"       // IWYU pragma: export
