/*
 * Each enable passes the button to the UI's event system; without a button or UI system the
 * selection stays unchanged.
 */
#include "level/support/tvx_select_button.h"

#include "platform/core/service.h"
#include "platform/ui/ui_system.h"

namespace Tavix {

void TVXSelectButton::on_enable() {
  km::game_object* button = selectedButton.get();
  km::ui::ui_system* ui = km::service<km::ui::ui_system>();
  if (button != nullptr && ui != nullptr) ui->events().set_selected(button);
}

}  // namespace Tavix
