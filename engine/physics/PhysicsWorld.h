#pragma once
// The physics world, owned by the Engine (`physics()`), on Bullet.
//
// The loop calls step() once per fixed step, after fixed_update, then dispatch_events().
// A step reads what changed in the scene (new and removed colliders and bodies, moved
// Transforms, edited fields, layers), simulates `dt` seconds and writes body poses back
// to their Transforms. Static scenery is registered with Bullet's broad phase only, so
// none of Bullet's per-step work (bounds, islands) passes over it; what a static collider
// that did not move costs a step is one look at its Transform and fields,
// and one that moved has its bounds refreshed and wakes the bodies around it.
//
// Contacts found by a step are delivered by dispatch_events() to every component of both
// colliders' objects (and of their bodies' objects): on_trigger_enter / stay / exit with
// the other collider, on_collision_enter / stay / exit with a Collision. Each side of a
// touching pair hears enter, then stay on every step it goes on touching, then exit, and
// never an exit without its enter. A
// collider that leaves the world (disabled, deactivated or destroyed) ends its contacts
// at once: the exits run from its removal, while it still exists, so the other side always
// receives a live collider. Events of a collider whose object is marked for destruction
// are dropped. Events also reach disabled components, so a component can switch itself
// back on from a contact.
//
// Which pairs touch: the two layers must collide (see ignore_layer_collision), the pair
// must not be ignored (ignore_collision), and at least one side must have a dynamic body
// (a trigger also reacts to kinematic bodies). Static scenery never touches static scenery.
//
// Queries see the world as of the last step, plus colliders added since; call
// sync_transforms() first to also see Transforms moved since then. Layer masks have bit n
// for layer n (-1: all layers). They do not allocate memory once warmed up: results go to
// internal buffers (valid until the next query of the same kind) or to the caller's
// vector. Rays and sweeps that start inside a collider do not hit it.
//
// Units: metres, seconds, metres per second².
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static constexpr int layer_count = 32;
    static constexpr float max_query_distance = 1e6f; // what "infinitely far" means to a query
    // Solid contacts closer than this count as touching, so a body at rest does not
    // flicker in and out of contact.
    static constexpr float contact_offset = 0.01f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void set_gravity(glm::vec3 metres_per_second2);

    // Layer collision matrix. Symmetric; every pair collides until told otherwise.
    void ignore_layer_collision(int layer_a, int layer_b, bool ignore = true);
    bool layer_collision_ignored(int layer_a, int layer_b) const;
    // Per-pair ignores between two colliders. They hold while either is disabled and end
    // when either is destroyed.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool collision_ignored(const Collider& a, const Collider& b) const;

    // What QueryTriggers::use_global means.
    bool queries_hit_triggers = true;

    void step(float dt);
    void dispatch_events();
    // Reads moved Transforms, edited fields and layers now rather than at the next step.
    void sync_transforms();

    // ---- queries -----------------------------------------------------------------------
    // Closest hit along a ray of `max_distance` metres. `direction` need not be unit length.
    bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                 float max_distance = max_query_distance, int layer_mask = -1,
                 QueryTriggers triggers = QueryTriggers::use_global);
    bool raycast(glm::vec3 origin, glm::vec3 direction, float max_distance = max_query_distance,
                 int layer_mask = -1, QueryTriggers triggers = QueryTriggers::use_global);
    // Every collider along the ray (its nearest hit each), nearest first.
    int raycast_all(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                    float max_distance = max_query_distance, int layer_mask = -1,
                    QueryTriggers triggers = QueryTriggers::use_global);
    const std::vector<RaycastHit>& raycast_all(glm::vec3 origin, glm::vec3 direction,
                                               float max_distance = max_query_distance, int layer_mask = -1,
                                               QueryTriggers triggers = QueryTriggers::use_global);
    // Closest hit on the segment from `start` to `end`.
    bool linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, int layer_mask = -1,
                  QueryTriggers triggers = QueryTriggers::use_global);
    bool linecast(glm::vec3 start, glm::vec3 end, int layer_mask = -1,
                  QueryTriggers triggers = QueryTriggers::use_global);
    // A sphere swept from `origin` along `direction`; `distance` is how far its centre went.
    bool sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                     float max_distance = max_query_distance, int layer_mask = -1,
                     QueryTriggers triggers = QueryTriggers::use_global);
    // A capsule given by the centres of its two end spheres, swept along `direction`.
    bool capsule_cast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                      float max_distance = max_query_distance, int layer_mask = -1,
                      QueryTriggers triggers = QueryTriggers::use_global);
    // Colliders touching or inside the sphere.
    int overlap_sphere(glm::vec3 position, float radius, std::vector<Collider*>& out, int layer_mask = -1,
                       QueryTriggers triggers = QueryTriggers::use_global);
    const std::vector<Collider*>& overlap_sphere(glm::vec3 position, float radius, int layer_mask = -1,
                                                 QueryTriggers triggers = QueryTriggers::use_global);
    // Whether any collider touches the capsule between the end-sphere centres `start` and `end`.
    bool check_capsule(glm::vec3 start, glm::vec3 end, float radius, int layer_mask = -1,
                       QueryTriggers triggers = QueryTriggers::use_global);

    // ---- diagnostics -------------------------------------------------------------------
    int body_count() const;
    int collider_count() const;
    int static_collider_count() const;
    // Bullet used plainly keeps static scenery in its list of objects and refreshes the
    // bounds of every object on every step. Off by default; on only to measure what that
    // costs.
    void set_plain_scenery(bool plain);
    // Heap allocations the physics backend has made in this process (for tests and
    // profiling: a steady frame should add none).
    static uint64_t backend_allocations();

    // The Bullet side; only the physics sources know what is in it.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<Impl> impl_;
};

// The current engine's physics world.
PhysicsWorld& physics();

} // namespace eng
