#pragma once
// An ammunition box. The player's reticle resting on it within reach picks it up: it always
// fills the weapon in hand (its `weaponNumber` is replaced by the slot in hand), up to the
// weapon's `maxAmmo`; a weapon already full leaves the box where it is. A used box is
// destroyed, or handed back to its pool when `objectPoolIndex` names one.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

class GP_manager;
class PlayerWeapons;
class WeaponBehavior;

class AmmoPickup : public eng::Component {
public:
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    int weaponNumber = 0;
    int objectPoolIndex = 0; // 0: destroy on use
    bool removeOnUse = true;
    eng::AssetRef pickupSound, fullSound;
    int ammoToAdd = 1;
    eng::AssetRef ammoPickupReticle;
    eng::Ref<GP_manager> Ob_GPmanaer;
    eng::Ref<eng::SceneObject> MMIcon;

    void PickUpItem();

    void start() override;
};
