#pragma once
// A sphere collider of `radius` metres around `center`. Under a non-uniform scale the
// largest axis scales the radius, so the sphere stays round.
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    void set_radius(float metres);
    ShapeParams shape_params() const override;
};

} // namespace eng
