#pragma once
// The Bullet side of the physics world. Only the physics sources include this file, so
// Bullet's headers never reach game code.
//
// Every collider in the world has a ColliderRec and every body a BodyRec, kept in slot
// tables with a generation: contacts and events name colliders by (slot, generation), so a
// record that was released and reused never passes for the old one. A collider is either
// a child of its body's compound shape (solid colliders of a body) or a standalone
// collision object (static scenery, mesh colliders and triggers; a trigger on a body rides
// along with it).
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace eng::bullet {

inline btVector3 to_bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 to_glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat to_glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f}; // lossy: the product of the local scales
};
Pose world_pose(const SceneObject& obj);
// Equal up to the rounding a write through a parent's inverse matrix leaves behind.
bool same_place(const Pose& a, const Pose& b);
bool same_scale(glm::vec3 a, glm::vec3 b);

// The local values of an object and its ancestors (up to `stop`, exclusive) as last seen,
// so a moved Transform, its own or a parent's, is noticed by comparing numbers.
struct PoseWatch {
    struct Link {
        const SceneObject* object;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    enum class Change { none, values, structure };
    std::vector<Link> links;

    void capture(const SceneObject& obj, const SceneObject* stop = nullptr);
    Change check(const SceneObject& obj, const SceneObject* stop = nullptr) const;
};

struct BodyRec;

// Both record kinds sit behind a collision object's or a shape's user pointer.
struct PhysObject {
    enum class Kind : uint8_t { collider, body };
    explicit PhysObject(Kind k) : kind(k) {}
    Kind kind;
};

struct ColliderRec : PhysObject {
    ColliderRec() : PhysObject(Kind::collider) {}
    enum class Mode : uint8_t { none, child, standalone };

    Collider* collider = nullptr;
    const PhysicsWorld::Impl* world = nullptr;
    uint32_t slot = 0;
    uint32_t gen = 0;
    bool live = false;
    bool pending = false;
    Mode mode = Mode::none;
    BodyRec* body = nullptr; // owner (children and riding triggers)
    int layer = 0;
    bool trigger = false;
    Collider::ShapeParams params; // what the shape was built from
    glm::vec3 scale{1.f};         // the world scale baked into the shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // standalone only
    size_t list_index = 0;                     // in Impl::statics or Impl::riders
    // Triangle meshes: Bullet reads these arrays in place.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
    PoseWatch watch; // standalone: up to the root; child: up to the body's object
    Pose pose;       // world pose the standalone object was placed at
    float volume = 0;
    // Children: the place in the body's frame (before the centre-of-mass shift).
    bool in_compound = false;
    glm::vec3 local_position{0.f};
    glm::quat local_rotation{1.f, 0.f, 0.f, 0.f};
};

struct BodyRec : PhysObject {
    BodyRec() : PhysObject(Kind::body) {}
    struct Settings {
        float mass = 1, drag = 0, angular_drag = 0;
        bool use_gravity = true, is_kinematic = false, freeze_rotation = false, continuous = false;
        bool operator==(const Settings&) const = default;
    };

    Rigidbody* rb = nullptr;
    uint32_t slot = 0;
    uint32_t gen = 0;
    bool live = false;
    bool pending = false;
    bool placed = false;
    bool in_world = false;
    bool dirty = false; // compound or mass properties need rebuilding
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> colliders; // solid children
    std::vector<ColliderRec*> riders;    // triggers moving with the body
    uint32_t layer_bits = 0;             // layers of its colliders
    glm::vec3 com{0.f};                  // centre of mass in the body's frame, metres
    Settings settings;
    PoseWatch watch;
    Pose pose; // world pose of the object as last read or written
    bool has_move_position = false, has_move_rotation = false;
    glm::vec3 move_position{0.f};
    glm::quat move_rotation{1.f, 0.f, 0.f, 0.f};
    bool moved_by_target = false;
    // Set for a body whose parent moves with a kinematic body this step: it is written
    // relative to where the parent was, so the parent's move carries it.
    bool carried = false;
    Pose parent_before;
    glm::vec3 pre_velocity{0.f}; // before the last step, for contact reports
};

// A touching pair of colliders, `lo` being the one in the lower slot. Contacts are stored
// with normals pointing towards `lo`.
struct Pair {
    uint64_t key;
    uint32_t lo, lo_gen, hi, hi_gen;
    uint32_t first = 0, count = 0;
    bool trigger = false;
    // Which sides have received enter: each side hears enter, stays and exit in turn, even
    // when a callback cuts the other side's delivery short.
    bool heard_lo = false, heard_hi = false;
    bool gone = false; // stopped touching this step: exits pending
    bool dead = false; // ended by a removal
    bool heard() const { return heard_lo || heard_hi; }
};

// What the per-step scan of static scenery compares, side by side in one array so ten
// thousand statics cost one sequential read each plus a look at their Transform: the
// object's own local pose, parent and layer, and the collider's shape fields.
struct StaticEntry {
    const SceneObject* object = nullptr;
    const Collider* collider = nullptr;
    ColliderRec* rec = nullptr;
    const SceneObject* parent = nullptr;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    int layer = 0;
    bool trigger = false;
    Collider::ShapeParams params;

    void capture(const ColliderRec& r);
    bool unchanged() const;
};

struct RawContact {
    uint64_t key;
    ContactPoint point;
};

class Dispatcher;

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

} // namespace eng::bullet

namespace eng {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<bullet::Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    bullet::PairFilter filter;
    glm::vec3 gravity{0.f, -9.81f, 0.f};

    uint32_t collide_mask[layer_count];
    std::unordered_set<uint64_t> ignored; // pairs of collider serials

    std::vector<std::unique_ptr<bullet::ColliderRec>> colliders;
    std::vector<uint32_t> free_colliders;
    std::vector<std::unique_ptr<bullet::BodyRec>> bodies;
    std::vector<uint32_t> free_bodies;
    std::vector<bullet::StaticEntry> statics;    // standalone colliders without a body
    std::vector<bullet::ColliderRec*> riders;    // standalone colliders moving with a body
    std::vector<bullet::BodyRec*> placed_bodies; // parents before children
    std::vector<bullet::ColliderRec*> pending_colliders;
    std::vector<bullet::BodyRec*> pending_bodies;
    std::vector<bullet::BodyRec*> dirty_bodies;
    std::vector<bullet::ColliderRec*> requeue;
    bool order_dirty = false;
    int balanced_leaves = 0;    // size of the resting tree when it was last rebuilt
    bool plain_scenery = false; // see PhysicsWorld::set_plain_scenery
    int static_count = 0;
    int collider_total = 0;

    // Contacts of the last step, sorted by pair key.
    std::vector<bullet::RawContact> raw;
    std::vector<ContactPoint> points;
    std::vector<ContactPoint> flipped;
    std::vector<bullet::Pair> pairs, next_pairs;

    // Query buffers.
    std::vector<RaycastHit> ray_hits;
    std::vector<Collider*> overlaps;
    btAlignedObjectArray<const btDbvtNode*> node_stack;

    // Records.
    bullet::ColliderRec* rec(const Collider& c) const;
    bullet::BodyRec* rec(const Rigidbody& rb) const;
    bullet::ColliderRec* live_collider(uint32_t slot, uint32_t gen) const;

    void add_collider(Collider& c);
    // `silent`: no exit callbacks (a component torn down without being disabled first).
    void remove_collider(Collider& c, bool silent = false);
    void refresh_collider(Collider& c);
    void add_body(Rigidbody& rb);
    void remove_body(Rigidbody& rb);
    void refresh_settings(bullet::BodyRec& b);
    void forget_ignores(Collider& c);

    // Placement.
    void flush();
    bullet::BodyRec* owner_for(const SceneObject& obj) const;
    void adopt_subtree(bullet::BodyRec& b, const SceneObject& obj);
    void place(bullet::ColliderRec& r);
    void detach(bullet::ColliderRec& r);
    void queue(bullet::ColliderRec& r);
    void mark_dirty(bullet::BodyRec& b);
    bool build_shape(bullet::ColliderRec& r, glm::vec3 scale);
    void place_standalone(bullet::ColliderRec& r, const bullet::Pose& pose);
    void add_scenery(btCollisionObject& o);
    void remove_scenery(btCollisionObject& o);
    void rebuild_body(bullet::BodyRec& b);
    void configure_body(bullet::BodyRec& b);
    bullet::BodyRec::Settings settings_of(const Rigidbody& rb) const;
    btTransform body_transform(const bullet::BodyRec& b, const bullet::Pose& pose) const;
    void teleport(bullet::BodyRec& b, const bullet::Pose& pose);
    void sort_bodies();

    // Rules.
    bool may_touch(const bullet::ColliderRec& a, const bullet::ColliderRec& b) const;
    bool query_ok(const bullet::ColliderRec& r, int mask, bool triggers) const;
    bullet::ColliderRec* collider_at(const btCollisionObject* obj, int child_index) const;
    void drop_contacts(btCollisionObject* obj);
    void drop_all_contacts();
    void wake_around(const btCollisionObject& obj);

    // The step.
    void sync(float dt);
    void sync_body(bullet::BodyRec& b, float dt);
    void sync_standalone(bullet::ColliderRec& r);
    void refresh_entry(bullet::ColliderRec& r);
    void write_back();
    void gather();
    void dispatch();
    void end_contacts(bullet::ColliderRec& r);
    void deliver(bullet::Pair& p);
    void deliver_side(Collider& self, Collider& other, bool trigger, int phase,
                      std::span<const ContactPoint> contacts, glm::vec3 relative_velocity,
                      Rigidbody* self_body, Rigidbody* other_body);

    // Queries.
    bool ray(glm::vec3 origin, glm::vec3 direction, float max_distance, int mask, QueryTriggers triggers,
             RaycastHit* closest, std::vector<RaycastHit>* all);
    bool sweep(const btConvexShape& shape, const btTransform& from, glm::vec3 direction, float max_distance,
               int mask, QueryTriggers triggers, RaycastHit& hit);
    int overlap(const btConvexShape& shape, const btTransform& at, int mask, QueryTriggers triggers,
                std::vector<Collider*>* out);
    bool hit_triggers(QueryTriggers t) const {
        return t == QueryTriggers::collide || (t == QueryTriggers::use_global && owner.queries_hit_triggers);
    }
    template <class F>
    void for_each_in_box(const btVector3& lo, const btVector3& hi, F&& f);
    void fill_hit(RaycastHit& hit, const bullet::ColliderRec& r, glm::vec3 point, glm::vec3 normal,
                  float distance) const;
};

} // namespace eng
