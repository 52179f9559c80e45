/*
 * Describes a capsule to the base collider through shape_params; each setter stores its value
 * unchecked, then calls refresh().
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {

namespace {
const ComponentRegistration<CapsuleCollider> reg("CapsuleCollider", [](auto& t) {
    t.template base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
});
} // namespace

void CapsuleCollider::set_radius(float metres) {
    radius = metres;
    refresh();
}

void CapsuleCollider::set_height(float metres) {
    height = metres;
    refresh();
}

void CapsuleCollider::set_direction(int axis) {
    direction = axis;
    refresh();
}

Collider::ShapeParams CapsuleCollider::shape_params() const {
    // Radius and height travel in the size vector's x and y. The axis is clamped only here:
    // direction 5 stays in the field but yields 2, local Z.
    return {ShapeKind::capsule, center, glm::vec3(radius, height, 0.f), std::clamp(direction, 0, 2), 0};
}

} // namespace eng
