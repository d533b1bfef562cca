// Where the target marker's focus and the hiding offer join the controller's level steps.
// The scope look, the marker and hiding come with the rail combat; until then a waypoint
// with soldiers simply waits for them to fall.
#include "level/tvx_game_controller.h"

namespace Tavix {

void TVXGameController::on_waypoint_with_enemies(TVXWaypoint& /*at*/) {}
void TVXGameController::on_target_gone() {}
void TVXGameController::on_leave_hiding() {}
void TVXGameController::defocus_main_camera() {}

}  // namespace Tavix
