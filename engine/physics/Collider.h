#pragma once
// The base of every collider. A collider takes part in physics while it is enabled and its
// object is active. It belongs to the nearest Rigidbody on its object or an ancestor and
// moves with it; without one it is static scenery. A trigger takes no part in the
// simulation and only reports what overlaps it.
//
// Fields may be written at any time: the change is picked up before the next physics step,
// or at once through refresh() (or the subclasses' setters), which queries made in the same
// frame need. The object's layer (0..31) is the collider's layer and is followed the same
// way. Positions and sizes are metres in the object's local space; the object's scale
// applies on top.
//
// A Collider alone has no shape and takes no part; use BoxCollider, SphereCollider,
// CapsuleCollider or MeshCollider.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace eng {

class Rigidbody;
struct Mesh;

class Collider : public Component {
public:
    bool is_trigger = false;
    PhysicsMaterial material;
    glm::vec3 center{0.f};

    Collider();
    ~Collider() override;

    // The body this collider moves with; null for static scenery and while not simulated.
    Rigidbody* attached_rigidbody() const;
    // The object this collider acts for: the one carrying its body, else its own.
    SceneObject& body_object() const;
    // True while the collider is part of the physics world.
    bool simulated() const;

    // Applies field changes now instead of before the next physics step.
    void refresh();
    void set_is_trigger(bool trigger);
    void set_center(glm::vec3 local_center);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    enum class ShapeKind : uint8_t { none, box, sphere, capsule, mesh };
    // Everything the shape is built from, compared before each step to notice changes.
    struct ShapeParams {
        ShapeKind kind = ShapeKind::none;
        glm::vec3 center{0.f};
        glm::vec3 dims{0.f};  // box: size; sphere: radius; capsule: radius, height; mesh: size
        int axis = 1;         // capsule: direction; mesh: steps
        uint32_t version = 0; // mesh: bumped when the triangles change
        bool operator==(const ShapeParams&) const = default;
    };
    virtual ShapeParams shape_params() const { return {}; }
    // Triangles of a mesh collider, in the object's local space.
    virtual const Mesh* mesh_data() const { return nullptr; }

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = UINT32_MAX; // its record in the world while simulated
    uint32_t serial_;            // never reused: keys the ignored pairs
    uint32_t ignore_count_ = 0;  // ignored pairs it is part of
};

} // namespace eng
