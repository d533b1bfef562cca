// An engine file that reaches into the game: the engine's targets have no game include root.
#include "level/lookups.h"
