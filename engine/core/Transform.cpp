/*
 * Derives world values by walking the owner's parent chain on every call. Nothing is cached, so a
 * change to an ancestor shows in the next read, at the cost of one step per ancestor. The world
 * setters go the other way: they undo the parent's world transform and store a local value.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

// A point is scaled, then rotated, then moved. With scale 2, a 90 degree turn about +Y and
// position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0, 0, -2) and finally (5, 0, -2).
glm::mat4 Transform::local_matrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), local_position);
    m *= glm::mat4_cast(local_rotation);
    return glm::scale(m, local_scale);
}

glm::mat4 Transform::world_matrix() const {
    glm::mat4 m = local_matrix();
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) m = p->transform().local_matrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    SceneObject* parent = owner_.parent();
    if (!parent) return local_position;
    return glm::vec3(parent->transform().world_matrix() * glm::vec4(local_position, 1.f));
}

void Transform::set_position(glm::vec3 world) {
    SceneObject* parent = owner_.parent();
    if (!parent) {
        local_position = world;
        return;
    }
    // Needs an invertible parent matrix, so no ancestor may have a scale of 0 on an axis.
    local_position = glm::vec3(glm::inverse(parent->transform().world_matrix()) * glm::vec4(world, 1.f));
}

// Multiplies rotations alone, ancestors on the left, so scale in the chain has no influence here.
glm::quat Transform::rotation() const {
    glm::quat q = local_rotation;
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) q = p->transform().local_rotation * q;
    return q;
}

// Solves parent * local = world for local: under a parent turned 30 degrees about +Y, a world turn
// of 90 stores 60.
void Transform::set_rotation(glm::quat world) {
    SceneObject* parent = owner_.parent();
    local_rotation = parent ? glm::inverse(parent->transform().rotation()) * world : world;
}

glm::vec3 Transform::euler_angles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::set_euler_angles(glm::vec3 degrees) { set_rotation(glm::quat(glm::radians(degrees))); }
glm::vec3 Transform::local_euler_angles() const { return glm::degrees(glm::eulerAngles(local_rotation)); }
void Transform::set_local_euler_angles(glm::vec3 degrees) { local_rotation = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::transform_point(glm::vec3 local) const {
    return glm::vec3(world_matrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverse_transform_point(glm::vec3 world) const {
    return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(world, 1.f));
}

void Transform::look_at(glm::vec3 world_target, glm::vec3 up) {
    glm::vec3 dir = world_target - position();
    // A target at the object's own position gives no direction to normalise, so the rotation stays
    // as it is.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

} // namespace eng
