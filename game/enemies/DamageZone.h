#pragma once
// A volume that hurts whoever stays in it (fire, gas): `damage` every `delay` seconds to the
// player and to characters. They share one clock: a hit on anyone restarts it for all.
#include "engine/core/Component.h"

class FPSPlayer;

class DamageZone : public eng::Component {
public:
    float damage = 1.f;
    float delay = 1.75f;  // seconds
    float damageTime = 0; // game time of the next hit at the earliest
    eng::Ref<FPSPlayer> FPSPlayerComponent;

    void on_trigger_stay(eng::Collider& other) override;
};
