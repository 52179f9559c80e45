#pragma once
// A capsule collider: a cylinder with half-sphere ends, `height` metres tip to tip (never
// less than the diameter), lying along local X, Y or Z (`direction` 0, 1 or 2).
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    void set_radius(float metres);
    void set_height(float metres);
    void set_direction(int axis);
    ShapeParams shape_params() const override;
};

} // namespace eng
