// Private to the 2D physics layer: Box2D's headers, taken as they are.
#pragma once
#pragma GCC system_header

#include <box2d/box2d.h>
