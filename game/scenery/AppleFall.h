#pragma once
// An apple on a tree (layer 0): a hit knocks it down.
#include "engine/core/Component.h"

class AppleFall : public eng::Component {
public:
    void ApplyDamage(float damage);
};
