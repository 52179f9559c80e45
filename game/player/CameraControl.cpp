#include "game/player/CameraControl.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<CameraControl> reg("CameraControl", [](auto& t) {
    t.field("playerObj", &CameraControl::playerObj).field("weaponObj", &CameraControl::weaponObj);
});

} // namespace
