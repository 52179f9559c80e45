#pragma once
// Something that blows up when damaged enough: barrels and the thrown grenade.
#include "engine/core/Component.h"

class ExplosiveObject : public eng::Component {
public:
    float hitPoints = 1.f;

    void ApplyDamage(float damage);
};
