#include "game/enemies/AI.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<AI> reg("AI", [](auto&) {});

} // namespace
