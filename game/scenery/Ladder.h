#pragma once
// A ladder: a trigger volume in which the player's body climbs. Looking up and pushing
// forward goes up, looking down goes down; jump and crouch climb up and down too. The
// world's gravity lets go while climbing.
#include "engine/core/Component.h"

class Ladder : public eng::Component {
public:
    bool playerOn = false;

    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_stay(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;
};
