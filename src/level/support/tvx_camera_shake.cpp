#include "level/support/tvx_camera_shake.h"

// Nothing runs: the type registers its fields only (level/support/register.cpp).
