#pragma once
// Scenery that breaks when shot or caught in a blast (layers 0 and 1).
#include "engine/core/Component.h"

class BreakableObject : public eng::Component {
public:
    float hitPoints = 1.f;

    void ApplyDamage(float damage);
};
