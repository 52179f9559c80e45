/*
 * Describes a box to the base collider as a centre and a size in metres; set_size stores the new
 * size before calling refresh().
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Reflection.h"

namespace eng {

namespace {
const ComponentRegistration<BoxCollider> reg("BoxCollider", [](auto& t) {
    t.template base<Collider>().field("size", &BoxCollider::size);
});
} // namespace

void BoxCollider::set_size(glm::vec3 local_size) {
    size = local_size;
    refresh();
}

Collider::ShapeParams BoxCollider::shape_params() const {
    return {ShapeKind::box, center, size, 1, 0};
}

} // namespace eng
