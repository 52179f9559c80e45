#pragma once
// An apple on a tree (layer 0): it hangs on a kinematic body until a hit knocks it down,
// then falls under gravity. Later hits do nothing more.
#include "engine/core/Component.h"

class AppleFall : public eng::Component {
public:
    bool fallen = false;

    void ApplyDamage(float damage);
};
