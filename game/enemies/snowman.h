#pragma once
// A figure that hides until the player looks its way: hidden, it comes out ("idle") once it
// is on screen within `seeDistance` of its target, and hides again when it is off screen and
// farther away. It always turns to face the target. Out in the open, a collider named
// "colSuspension" (a vehicle's suspension, say) entering its trigger blows it up.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class Animator;
} // namespace eng

class snowman : public eng::Component {
public:
    eng::Ref<eng::SceneObject> targetObj;
    float seeDistance = 60.f;               // metres
    eng::Ref<eng::SceneObject> exploderObj; // template of the explosion left behind
    eng::Ref<eng::Animator> anim;
    std::string behaviour = "hidden"; // "hidden" or "idle"
    float n = 0;                      // metres to the target
    bool isVisible = false;

    void reset();

    void start() override;
    void update() override;
    void on_trigger_enter(eng::Collider& other) override;

private:
    bool OnScreen() const;
};
