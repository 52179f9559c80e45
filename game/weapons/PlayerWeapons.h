#pragma once
// The player's weapon inventory, on the weapon holder below the main camera. For now it
// carries what the player's vitals, movement and camera read (the slot in hand, the
// switching flags and the weapon in hand); arming, switching, dropping and grenades join it
// with the weapons. Slot 0 is the empty-handed state, so a fresh inventory is unarmed.
#include "engine/core/Component.h"

#include <vector>

class WeaponBehavior;

class PlayerWeapons : public eng::Component {
public:
    int currentWeapon = 0;
    int maxWeapons = 10;
    int backupWeapon = 1;
    int grenadeWeapon = 0;
    int totalWeapons = 0;
    std::vector<eng::Ref<eng::SceneObject>> weaponOrder;
    eng::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
    float switchTime = -10.f; // game seconds when the last switch began
    float sprintSwitchTime = -10.f;
    bool switching = false;
    bool sprintSwitching = false;
    bool displayingGrenade = false;
    bool pullGrenadeState = false;
    bool offhandThrowActive = false;
};
