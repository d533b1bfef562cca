// A game file that reaches for Bullet instead of platform/physics/physics.h.
#include <btBulletDynamicsCommon.h>
