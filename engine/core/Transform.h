#pragma once
// Position, rotation and scale of a scene object relative to its parent. World values are
// derived on demand. Axes: +Y up, +Z forward, +X right; angles in degrees.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 local_position{0.f};
    glm::quat local_rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 local_scale{1.f};

    glm::vec3 position() const;
    void set_position(glm::vec3 world);
    glm::quat rotation() const;
    void set_rotation(glm::quat world);
    glm::vec3 euler_angles() const; // world, degrees
    void set_euler_angles(glm::vec3 degrees);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(glm::vec3 degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 local_matrix() const;
    glm::mat4 world_matrix() const;
    glm::vec3 transform_point(glm::vec3 local) const;
    glm::vec3 inverse_transform_point(glm::vec3 world) const;
    glm::vec3 transform_direction(glm::vec3 local) const { return rotation() * local; }

    void translate(glm::vec3 world_delta) { set_position(position() + world_delta); }
    void look_at(glm::vec3 world_target, glm::vec3 up = {0, 1, 0});

    SceneObject& object() const { return owner_; }

private:
    SceneObject& owner_;
};

} // namespace eng
