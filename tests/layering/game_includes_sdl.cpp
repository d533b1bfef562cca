// A game file that reaches for SDL instead of platform/input/ and platform/window/.
#include <SDL2/SDL.h>
