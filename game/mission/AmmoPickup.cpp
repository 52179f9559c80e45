/*
 * Gives ammunition to the gun in use when the player takes the pickup. Start finds the weapon list
 * through the player's camera link and looks up a weapon by number; PickUpItem then chooses again
 * from PlayerPref::CurrentGunIndex, so the number set in the scene does not decide which gun is
 * filled. After a successful pickup the object is removed, returned to its pool or left in place.
 */
#include "game/mission/AmmoPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<AmmoPickup> reg("AmmoPickup", [](auto& t) {
    t.field("weaponObj", &AmmoPickup::weaponObj)
        .field("WeaponBehaviorComponent", &AmmoPickup::WeaponBehaviorComponent)
        .field("PlayerWeaponsComponent", &AmmoPickup::PlayerWeaponsComponent)
        .field("weaponNumber", &AmmoPickup::weaponNumber)
        .field("objectPoolIndex", &AmmoPickup::objectPoolIndex)
        .field("removeOnUse", &AmmoPickup::removeOnUse)
        .field("pickupSound", &AmmoPickup::pickupSound)
        .field("fullSound", &AmmoPickup::fullSound)
        .field("ammoToAdd", &AmmoPickup::ammoToAdd)
        .field("ammoPickupReticle", &AmmoPickup::ammoPickupReticle)
        .field("Ob_GPmanaer", &AmmoPickup::Ob_GPmanaer)
        .field("MMIcon", &AmmoPickup::MMIcon)
        .op("PickUpItem", &AmmoPickup::PickUpItem);
});

} // namespace

void AmmoPickup::start() {
    if (CameraControl* link = PickupSupport::PlayerLink(); link && link->weaponObj)
        PlayerWeaponsComponent = link->weaponObj->get_component<PlayerWeapons>();
    PickupSupport::IgnorePlayer(object());
    Ob_GPmanaer = PickupSupport::MissionManager();
    // The loop does not stop at a match, so the last weapon with this number wins; with no match
    // both references stay as they were.
    if (PlayerWeaponsComponent)
        for (int i = 0; i < PlayerWeaponsComponent->SlotCount(); ++i)
            if (WeaponBehavior* w = PlayerWeaponsComponent->WeaponAt(i);
                w && w->weaponNumber == weaponNumber) {
                weaponObj = PlayerWeaponsComponent->weaponOrder[static_cast<size_t>(i)];
                WeaponBehaviorComponent = w;
            }
}

void AmmoPickup::PickUpItem() {
    PlayerWeapons* pw = PlayerWeaponsComponent.get();
    if (!pw) return;
    weaponNumber = PlayerPref::CurrentGunIndex;
    WeaponBehavior* weapon = pw->WeaponAt(weaponNumber);
    if (!weapon) return;
    weaponObj = pw->weaponOrder[static_cast<size_t>(weaponNumber)];
    WeaponBehaviorComponent = weapon;
    // A full weapon ends the call before anything is used up, so the pickup stays for later.
    if (weapon->ammo >= weapon->maxAmmo) return;
    // The surplus is lost: 25 rounds plus 30 with a limit of 40 gives 40.
    weapon->ammo = std::min(weapon->ammo + ammoToAdd, weapon->maxAmmo);
    if (Ob_GPmanaer) Ob_GPmanaer->magzinefullanimation();
    PickupSupport::PlaySound(pickupSound, transform().position(), true);
    // With doReload and nonReloadWeapon both off, ammunition for a weapon not yet held also grants
    // the weapon and selects it.
    if (!weapon->doReload && !weapon->haveWeapon && !weapon->nonReloadWeapon) {
        weapon->haveWeapon = true;
        pw->StartSelect(weapon->weaponNumber);
    }
    if (!removeOnUse) return;
    // Index 0 counts as not pooled, so such a pickup is removed, as it is when no pool exists.
    if (objectPoolIndex == 0 || !AzuObjectPool::instance) {
        PickupSupport::Remove(object());
    } else {
        FreePooledObjects(object());
        AzuObjectPool::instance->RecyclePooledObj(objectPoolIndex, &object());
    }
}
