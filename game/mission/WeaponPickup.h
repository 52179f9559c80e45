#pragma once
// A weapon lying in the world (placed in the scene or dropped), tagged "Usable": the use
// action picks it up. A weapon the player already carries tops up its reserve by one
// magazine (a full reserve plays the full sound and leaves the pickup). A new weapon takes a
// free slot or, with every slot taken, the place of a droppable weapon, and is drawn.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

class PlayerWeapons;

class WeaponPickup : public eng::Component {
public:
    eng::Ref<eng::SceneObject> weaponObj; // the player's weapon this pickup gives
    int weaponNumber = 0;                 // matched against WeaponBehavior::weaponNumber
    int weaponToDrop = 0;
    bool removeOnUse = true;
    float removeTime = 0;
    float startTime = 0;
    eng::AssetRef pickupSound, fullSound;
    eng::AssetRef weaponPickupReticle;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;

    void PickUpItem();
    void RemovePickup();
    // Removes the pickup after waitTime game seconds unless it has been picked up.
    eng::Routine DestroyWeapon(float waitTime);

    void start() override;

private:
    void FindWeapon();
};
