// An engine file with what an engine file may include: public and private engine headers and
// the libraries its layer wraps. It must compile, or the refusals below prove nothing.
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/physics/world.h"
