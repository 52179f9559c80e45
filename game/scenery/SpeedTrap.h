#pragma once
// A timing gate of the proving ground: two lines `length` metres apart along the object's
// forward axis, `halfWidth` metres to each side. It notes when the player's body (its
// centre) crosses the first line and the second, interpolating between frames, and works
// out the mean speed between them, and whether it lies within `tolerance` (a fraction) of
// `expectedSpeed`.
#include "engine/core/Component.h"

class SpeedTrap : public eng::Component {
public:
    float length = 8.f;                // metres
    float halfWidth = 1.5f;            // metres
    float expectedSpeed = 4.f;         // metres per second
    float tolerance = 0.05f;           // fraction of expectedSpeed
    eng::Ref<eng::SceneObject> target; // the object timed; "FPS Player" when unset

    float entryTime = -1.f; // game seconds
    float exitTime = -1.f;
    float measuredSpeed = 0; // metres per second
    bool passed = false;
    bool withinTolerance = false;

    void Reset();
    void start() override;
    void update() override;

private:
    bool primed_ = false;
    float lastAlong_ = 0, lastTime_ = 0;
};
