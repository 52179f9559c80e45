#pragma once
// A mine: any damage or a step on its trigger sets it off.
#include "engine/core/Component.h"

class MineExplosion : public eng::Component {
public:
    bool detonated = false;

    void ApplyDamage(float damage);
};
