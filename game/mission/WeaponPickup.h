#pragma once
// A weapon lying in the world that the player can pick up.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class WeaponPickup : public eng::Component {
public:
    // Removes the pickup after waitTime game seconds unless it has been picked up.
    eng::Routine DestroyWeapon(float waitTime);
};
