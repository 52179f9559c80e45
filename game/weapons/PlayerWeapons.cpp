#include "game/weapons/PlayerWeapons.h"

#include "engine/core/Reflection.h"
#include "game/weapons/WeaponBehavior.h"

namespace {

const eng::ComponentRegistration<PlayerWeapons> reg("PlayerWeapons", [](auto& t) {
    t.field("currentWeapon", &PlayerWeapons::currentWeapon)
        .field("maxWeapons", &PlayerWeapons::maxWeapons)
        .field("backupWeapon", &PlayerWeapons::backupWeapon)
        .field("grenadeWeapon", &PlayerWeapons::grenadeWeapon)
        .field("totalWeapons", &PlayerWeapons::totalWeapons)
        .field("weaponOrder", &PlayerWeapons::weaponOrder)
        .field("CurrentWeaponBehaviorComponent", &PlayerWeapons::CurrentWeaponBehaviorComponent)
        .field("switchTime", &PlayerWeapons::switchTime)
        .field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime)
        .field("switching", &PlayerWeapons::switching)
        .field("sprintSwitching", &PlayerWeapons::sprintSwitching)
        .field("displayingGrenade", &PlayerWeapons::displayingGrenade)
        .field("pullGrenadeState", &PlayerWeapons::pullGrenadeState)
        .field("offhandThrowActive", &PlayerWeapons::offhandThrowActive);
});

} // namespace
