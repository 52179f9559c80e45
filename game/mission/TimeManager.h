#pragma once
// A slow-motion switch for scene wiring: the game runs at `slowdownFactor` of its speed,
// the physics step shrinking with it. Nothing here brings normal speed back.
#include "engine/core/Component.h"

class TimeManager : public eng::Component {
public:
    float slowdownFactor = 0.05f;
    float slowdownLength = 2.f; // seconds; kept for the scene data

    void DoSlowmotion();
};
