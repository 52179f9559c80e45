#pragma once
// A scripted move: when the player walks into this volume, a friendly character (its AI
// leads the player rather than following on use) goes to `movePosition`, says one of its
// lines, and once there turns to face the player. A chain of triggers hands over from one
// to the next: each enables the next as it fires. Only the starting trigger is enabled at
// first.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <vector>

class AI;

class MoveTrigger : public eng::Component {
public:
    eng::Ref<AI> npcToMove;
    eng::Ref<eng::SceneObject> movePosition;
    bool runToGoal = false;
    bool moved = false;
    bool rotated = false;
    eng::Ref<MoveTrigger> nextMoveTrigger;
    bool isStartingTrigger = false;
    std::vector<eng::AssetRef> followSnds;
    float followVol = 0.7f;

    void start() override;
    void update() override;
    void on_trigger_stay(eng::Collider& other) override;
};
