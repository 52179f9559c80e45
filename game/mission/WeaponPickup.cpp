/*
 * Turns the use action on an object in the world into a change of the player's inventory.
 * FindWeapon() resolves the weapon holder and the matching weapon; PickUpItem() then tops up a
 * weapon already held, or makes room, marks the new weapon as held and selects it. The flags
 * haveWeapon and dropWillDupe on the weapons decide whether a replaced weapon is thrown into the
 * world or just given up. DestroyWeapon() is a separate timed removal for pickups nobody takes.
 */
#include "game/mission/WeaponPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/mission/FreePooledObjects.h"
#include "game/player/CameraControl.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<WeaponPickup> reg("WeaponPickup", [](auto& t) {
    t.field("weaponObj", &WeaponPickup::weaponObj)
        .field("weaponNumber", &WeaponPickup::weaponNumber)
        .field("weaponToDrop", &WeaponPickup::weaponToDrop)
        .field("removeOnUse", &WeaponPickup::removeOnUse)
        .field("removeTime", &WeaponPickup::removeTime)
        .field("startTime", &WeaponPickup::startTime)
        .field("pickupSound", &WeaponPickup::pickupSound)
        .field("fullSound", &WeaponPickup::fullSound)
        .field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle)
        .op("PickUpItem", &WeaponPickup::PickUpItem)
        .op("RemovePickup", &WeaponPickup::RemovePickup);
});

// The weapon is given up without being thrown into the world (the pickup stays, so the
// weapon must not exist twice).
void GiveUp(WeaponBehavior& dropped, WeaponBehavior& gained) {
    dropped.haveWeapon = false;
    dropped.dropWillDupe = false;
    gained.dropWillDupe = true;
}

} // namespace

void WeaponPickup::start() {
    FindWeapon();
    PickupSupport::IgnorePlayer(object());
}

void WeaponPickup::FindWeapon() {
    // PickUpItem() calls this again, so a player link that was not ready at start is still found
    // at the first use.
    if (!PlayerWeaponsComponent)
        if (CameraControl* link = PickupSupport::PlayerLink(); link && link->weaponObj)
            PlayerWeaponsComponent = link->weaponObj->get_component<PlayerWeapons>();
    // A weapon wired in the scene takes precedence over the number. If two slots share the number,
    // the later one is taken.
    if (weaponObj || !PlayerWeaponsComponent) return;
    for (int i = 0; i < PlayerWeaponsComponent->SlotCount(); ++i)
        if (WeaponBehavior* w = PlayerWeaponsComponent->WeaponAt(i); w && w->weaponNumber == weaponNumber)
            weaponObj = PlayerWeaponsComponent->weaponOrder[static_cast<size_t>(i)];
}

void WeaponPickup::PickUpItem() {
    FindWeapon();
    PlayerWeapons* pw = PlayerWeaponsComponent.get();
    WeaponBehavior* wb = weaponObj ? weaponObj->get_component<WeaponBehavior>() : nullptr;
    if (!pw || !wb) return;
    WeaponBehavior* cur = pw->CurrentWeaponBehaviorComponent.get();

    if (wb->haveWeapon) {
        if (wb->ammo < wb->maxAmmo && removeOnUse && !wb->IsMelee()) {
            // With 85 rounds in reserve, 30 to a magazine and a ceiling of 100, the reserve
            // becomes 100 and the excess is lost.
            wb->ammo = std::min(wb->ammo + wb->bulletsPerClip, wb->maxAmmo);
            RemovePickup();
        } else {
            PickupSupport::PlaySound(fullSound, transform().position(), false);
        }
        return;
    }

    // A weapon that does not count towards the total never pushes another one out.
    if (pw->totalWeapons >= pw->maxWeapons && wb->addsToTotalWeaps && cur) {
        if (cur->droppable) {
            if (removeOnUse && !wb->dropWillDupe && !cur->dropWillDupe)
                pw->DropWeapon(pw->currentWeapon);
            else
                GiveUp(*cur, *wb);
        } else {
            // The search runs from the current slot up to the one before the last, then over all
            // slots from 0. With five slots and slot 2 in hand it looks at 2, 3, then 0 to 4.
            int found = -1;
            for (int i = pw->currentWeapon; i < pw->SlotCount() - 1 && found < 0; ++i)
                if (WeaponBehavior* w = pw->WeaponAt(i); w && w->haveWeapon && w->droppable) found = i;
            for (int i = 0; i < pw->SlotCount() && found < 0; ++i)
                if (WeaponBehavior* w = pw->WeaponAt(i); w && w->haveWeapon && w->droppable) found = i;
            if (found >= 0) weaponToDrop = found;
            if (WeaponBehavior* dropped = pw->WeaponAt(weaponToDrop); dropped && dropped->haveWeapon) {
                if (removeOnUse && !wb->dropWillDupe)
                    pw->DropWeapon(weaponToDrop);
                else
                    GiveUp(*dropped, *wb);
            }
        }
    }

    wb->haveWeapon = true;
    // A pickup that stays can hand out the weapon again, so the copy taken from it must not be
    // thrown down at a later swap.
    wb->dropWillDupe = !removeOnUse;
    pw->StartSelect(wb->weaponNumber);
    pw->UpdateTotalWeapons();
    RemovePickup();
}

void WeaponPickup::RemovePickup() {
    PickupSupport::PlaySound(pickupSound, transform().position(), false);
    if (removeOnUse) PickupSupport::Remove(object());
}

eng::Routine WeaponPickup::DestroyWeapon(float waitTime) {
    // The routine may run on the component of whoever dropped the weapon; if the pickup is
    // taken first it is gone, and the routine must not touch it.
    const eng::Ref<WeaponPickup> self(this);
    startTime = static_cast<float>(eng::time().now);
    // self is tested before startTime is read, because startTime belongs to the pickup and may be
    // gone after a wait.
    while (self && eng::time().now < startTime + waitTime)
        co_await eng::next_frame();
    if (self) PickupSupport::Remove(object());
}
