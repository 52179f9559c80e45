#include "game/mission/WeaponPickup.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {

const eng::ComponentRegistration<WeaponPickup> reg("WeaponPickup", [](auto&) {});

} // namespace

eng::Routine WeaponPickup::DestroyWeapon(float waitTime) {
    co_await eng::wait_seconds(waitTime);
    object().scene().destroy(object());
}
