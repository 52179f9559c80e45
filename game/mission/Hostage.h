#pragma once
// A hostage held by guards: freed once enough of them are killed, then runs to safety.
// Shooting it loses the mission.
#include "engine/core/Component.h"

class Hostage : public eng::Component {
public:
    bool isDead = false;

    void Die();
    void Rescue_hostage();
};
