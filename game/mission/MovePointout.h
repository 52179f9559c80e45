#pragma once
// A pointer that bobs over something the player should find: it swings 5 m down in 0.25 s,
// then back up, for ever. Scene wiring starts the first swing (uptodown).
#include "engine/core/Component.h"

class MovePointout : public eng::Component {
public:
    float from_value = 0; // heights of the current half-swing, metres
    float to_value = 0;

    void uptodown();
    void downtoup();
    void updatefunction(float y);

private:
    // Half a swing by `by` metres from the current height, then `next`.
    void Swing(float by, const char* next);
};
