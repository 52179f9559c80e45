#pragma once
// A volume of certain death (a pit, deep water): the player entering it dies, anything else
// with a body is taken out of play. On an object without a collider it makes itself a box
// trigger.
#include "engine/core/Component.h"

class InstantDeathCollider : public eng::Component {
public:
    void awake() override;
    void on_trigger_enter(eng::Collider& other) override;
};
