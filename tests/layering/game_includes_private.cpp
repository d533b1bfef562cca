// A game file that reaches for an engine's private header (the Bullet world underneath).
#include "platform/physics/world.h"
