#pragma once
// Shows a character's health bar only while the main camera is within 15 m of it.
#include "engine/core/Component.h"

namespace eng {
class Camera;
}

class EnemyVisible : public eng::Component {
public:
    eng::Ref<eng::SceneObject> Target;
    eng::Ref<eng::SceneObject> HealthBar;
    eng::Ref<eng::Camera> mainCamera;
    bool isEnemyVisible = true;
    float playerDistance = 0.f;

    void start() override;
    void update() override;
};
