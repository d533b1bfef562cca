// A game file with what a game file may include: public engine headers, game headers, glm,
// fmt and JSON. It must compile, or the refusals beside it prove nothing.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "level/lookups.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
