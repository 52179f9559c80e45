#pragma once
// A body of water: a trigger box whose top face is the surface. While the player's body is
// in it the walker is in the water; with its centre below the surface it swims (the world's
// gravity lets go and the swim lift takes over); with its eyes below the surface it is under
// water and holds its breath, which starts the drowning clock. Landing in it is never a
// fall.
#include "engine/core/Component.h"

class FPSRigidBodyWalker;

class WaterZone : public eng::Component {
public:
    float surfaceHeight = 0; // world height of the surface, metres; from the box at start
    bool surfaceFromBox = true;

    void start() override;
    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_stay(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;

private:
    FPSRigidBodyWalker* WalkerOf(eng::Collider& other) const;
};
