#pragma once
// What the physics world hands out: contacts after a step and the results of queries.
// Pointers in these records stay valid until the end of the frame (destruction is always
// deferred to then); keep a Ref<> to hold on to a collider or an object for longer.
// Units: metres, metres per second.
#include <glm/vec3.hpp>

#include <span>

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0.f};  // world position, halfway between the two surfaces
    glm::vec3 normal{0.f}; // unit, from the other collider towards this one
    float separation = 0;  // negative while the surfaces overlap
};

// A contact as one side sees it: `collider` is always the other one.
struct Collision {
    Collider* collider = nullptr;           // the other collider
    Collider* this_collider = nullptr;      // the receiving side's own collider
    Rigidbody* rigidbody = nullptr;         // the other collider's body; null when it is static
    SceneObject* object = nullptr;          // the other collider's object
    std::span<const ContactPoint> contacts; // empty in an exit
    glm::vec3 normal{0.f};                  // mean contact normal, towards this side
    // Velocity of the other body relative to this one (other minus this) before the step
    // that found the contact.
    glm::vec3 relative_velocity{0.f};
};

// Whether a query reports trigger colliders: as the world's `queries_hit_triggers` says,
// never, or always.
enum class QueryTriggers { use_global, ignore, collide };

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr; // the collider's body; null when it is static
    glm::vec3 point{0.f};           // world position of the hit
    glm::vec3 normal{0.f};          // unit surface normal at the hit, facing the query
    float distance = 0;             // along the ray or sweep, metres
};

} // namespace eng
