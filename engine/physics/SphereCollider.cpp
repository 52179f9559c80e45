/*
 * Describes a sphere to the Collider base class through shape_params(), and refreshes the collider
 * when the radius is set by method.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Reflection.h"

namespace eng {

namespace {
const ComponentRegistration<SphereCollider> reg("SphereCollider", [](auto& t) {
    t.template base<Collider>().field("radius", &SphereCollider::radius);
});
} // namespace

void SphereCollider::set_radius(float metres) {
    radius = metres;
    refresh();
}

Collider::ShapeParams SphereCollider::shape_params() const {
    // The radius travels in x alone.
    return {ShapeKind::sphere, center, glm::vec3(radius, 0.f, 0.f), 0, 0};
}

} // namespace eng
