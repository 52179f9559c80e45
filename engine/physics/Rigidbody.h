#pragma once
// A simulated body. Every collider on its object and on descendants (up to the next
// Rigidbody below) moves with it as one rigid shape; its centre of mass is the volume
// centre of those colliders. After each physics step the body writes its pose to the
// object's Transform; setting the Transform yourself moves the body there at the next step
// (a teleport: velocity is kept for a dynamic body, a kinematic body gets none).
//
// A kinematic body is moved only by its Transform or move_position / move_rotation (which
// carry velocity, so it pushes what it meets); forces do not act on it, and velocity()
// reads the velocity its last move implied.
//
// Fields may be written at any time and count from the next physics step or the next
// call on the body. Units: kilograms, metres, seconds; angular values in degrees.
// Poses are those of the last physics step: there is no interpolation between steps.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace eng {

// How add_force and add_torque read their argument:
//   force           newtons (N·m), spread over the next step, scaled by 1 / mass
//   impulse         newton-seconds (N·m·s), at once, scaled by 1 / mass
//   velocity_change metres per second (degrees per second), at once, whatever the mass
//   acceleration    metres per second² (degrees per second²) over the next step
enum class ForceMode { force, impulse, velocity_change, acceleration };

class Rigidbody : public Component {
public:
    float mass = 1.f;
    float drag = 0.f; // linear slowing, per second
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_rotation = false;
    bool continuous = false; // sweep between steps so a small fast body cannot pass through walls

    Rigidbody();
    ~Rigidbody() override;

    glm::vec3 velocity() const; // metres per second
    void set_velocity(glm::vec3 metres_per_second);
    glm::vec3 angular_velocity() const; // degrees per second, world axes
    void set_angular_velocity(glm::vec3 degrees_per_second);

    glm::vec3 position() const; // the object's position as simulated
    glm::quat rotation() const;
    glm::vec3 world_center_of_mass() const;

    void add_force(glm::vec3 force, ForceMode mode = ForceMode::force);
    // Also turns the body when `world_point` is off its centre of mass.
    void add_force_at_position(glm::vec3 force, glm::vec3 world_point, ForceMode mode = ForceMode::force);
    void add_torque(glm::vec3 torque, ForceMode mode = ForceMode::force);
    // A push away from `position`, falling off linearly from full `force` at the centre to
    // nothing at `radius` (measured to the centre of mass; radius <= 0: no fall-off). The
    // push points from a spot `upwards_modifier` metres below `position`, which lifts what
    // it throws.
    void add_explosion_force(float force, glm::vec3 position, float radius, float upwards_modifier = 0.f,
                             ForceMode mode = ForceMode::force);

    // Where a kinematic body is to be after the next step, moving there with the velocity
    // that takes; a dynamic body is placed there.
    void move_position(glm::vec3 world_position);
    void move_rotation(glm::quat world_rotation);

    void wake();
    void sleep();
    bool is_sleeping() const;
    // True while the body is part of the physics world.
    bool simulated() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = UINT32_MAX;
    // Kept while not simulated and handed to the body when it starts.
    glm::vec3 velocity_{0.f};
    glm::vec3 angular_velocity_{0.f};
};

} // namespace eng
