/*
 * Passes the button to the UI's event system at each enable, and does nothing if either is
 * missing.
 */
#include "level/support/tvx_select_button.h"

#include "platform/ui/ui_system.h"

namespace Tavix {

void TVXSelectButton::on_enable() {
  km::game_object* button = selectedButton.get();
  km::ui::ui_system* ui = km::ui::ui_system::current();
  if (button != nullptr && ui != nullptr) ui->events().set_selected(button);
}

}  // namespace Tavix
