#pragma once
// The player's lean collider (layer 20): hits on it reach the player's vitals.
#include "engine/core/Component.h"

class LeanColliderDamage : public eng::Component {
public:
    void ApplyDamage(float damage);
};
