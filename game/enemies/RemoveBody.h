#pragma once
// Removes a dead body `bodyStayTime` seconds after its timer starts (when it is enabled at
// death), leaving the dropped weapon behind.
#include "engine/core/Component.h"

class RemoveBody : public eng::Component {
public:
    float startTime = 0.f;
    float bodyStayTime = 15.f;
    eng::Ref<eng::SceneObject> GunPickup;

    void on_enable() override;
    void fixed_update() override;
};
