#pragma once
// A suicide bomber (its root object "Suicider", layer 23). Within 30 m of the player it
// readies its charge (animator layer 1 at 0.3) and, once, the bomber warning shows; within
// 3 m, or shot from any distance, it blows itself up: the mission manager's time-over runs at
// its position (200 damage to the player, the mission lost a second later).
#include "engine/core/Component.h"

#include <string>

namespace eng {
class Animator;
} // namespace eng

class ExplosiveObject;

class Suicide : public eng::Component {
public:
    std::string behavior = "default";
    eng::Ref<eng::SceneObject> Target; // the player's body
    eng::Ref<eng::Animator> anim;
    eng::Ref<ExplosiveObject> exp_obj;
    bool is_suiciderNearbyShow = false;
    bool isDead = false;
    float playerDistance = 0;

    void Attack();

    void start() override;
    void update() override;
};
