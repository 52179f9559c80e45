#pragma once
// A hostage held by guards: the guards' deaths are counted here, and once
// `RescueAfterKillEnemies` of them have fallen the hostage runs to its safe spot and waits
// there. Shooting it, freed or not, loses the mission 2 s later.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class Animator;
class NavMeshAgent;
} // namespace eng

class GP_manager;

class Hostage : public eng::Component {
public:
    eng::Ref<eng::NavMeshAgent> agent;
    std::string behavior = "default";  // "default", "Fredom" (running to safety), "ReachToTargetPosition"
    eng::Ref<eng::SceneObject> Target; // the safe spot
    eng::Ref<eng::SceneObject> Player;
    eng::Ref<eng::Animator> anim;
    bool isDead = false;
    eng::Ref<GP_manager> Ob_GPmanaer;
    float playerDistance = 0;
    float TargetDistance = 0;
    int RescueAfterKillEnemies = 2;
    int KillEnemies = 0;

    void Die();
    void Rescue_hostage();
    void ShowWindowGameover();

    void start() override;
    void update() override;

private:
    void PlayOnce(const char* state);
};
