/*
 * Runs rigid-body simulation and spatial queries for scene components on top of Bullet. Components
 * register into slot records, and flush() turns the queued ones into Bullet shapes and bodies. A
 * step runs sync() (scene to Bullet), stepSimulation, write_back() (Bullet to scene) and gather(),
 * which turns Bullet's contact caches into pairs; callbacks wait until dispatch(). Queries flush
 * first, so they see colliders added this frame. Bullet holds raw pointers into the records, so
 * shapes and objects must leave it before they are freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {

namespace bullet {

// ---- poses ---------------------------------------------------------------------------

Pose world_pose(const SceneObject& obj) {
    // Composes local values from the object up to the root. A child at x = 1 under a parent at x =
    // 10 with scale 2 ends at 2 * 1 + 10 = 12. Scales multiply per axis, so the skew a rotated
    // child gets under an uneven scale is not represented.
    const Transform& t = obj.transform();
    Pose p{t.local_position, t.local_rotation, t.local_scale};
    for (const SceneObject* o = obj.parent(); o; o = o->parent()) {
        const Transform& pt = o->transform();
        p.position = pt.local_rotation * (pt.local_scale * p.position) + pt.local_position;
        p.rotation = pt.local_rotation * p.rotation;
        p.scale = pt.local_scale * p.scale;
    }
    return p;
}

// The position tolerance grows with distance from the origin, as float rounding does: 0.01 mm
// within a metre of it, 1 cm at 1000 m.
bool same_place(const Pose& a, const Pose& b) {
    float tolerance = 1e-5f * std::max(1.f, glm::length(a.position));
    if (glm::length(a.position - b.position) > tolerance) return false;
    // q and -q are the same rotation, so b is flipped onto a's side before the components are
    // compared.
    float sign = glm::dot(a.rotation, b.rotation) < 0.f ? -1.f : 1.f;
    glm::quat d = a.rotation - b.rotation * sign;
    return std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z), std::abs(d.w)}) < 1e-6f;
}

bool same_scale(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) <= 1e-6f * std::max(1.f, glm::length(a));
}

// Stores the chain from the object upwards, so links.size() also tells how deep the object sits.
// sort_bodies() orders bodies by it and sync_body() notices a changed depth from it.
void PoseWatch::capture(const SceneObject& obj, const SceneObject* stop) {
    links.clear();
    for (const SceneObject* o = &obj; o && o != stop; o = o->parent()) {
        const Transform& t = o->transform();
        links.push_back({o, t.local_position, t.local_rotation, t.local_scale});
    }
}

PoseWatch::Change PoseWatch::check(const SceneObject& obj, const SceneObject* stop) const {
    // Walks up from the object itself, so every object dereferenced is known to be alive:
    // it is the current parent of one that is.
    bool moved = false;
    const SceneObject* o = &obj;
    for (const Link& l : links) {
        // If the chain has become shorter, o is null here and matches no link, so the change is
        // caught before the dereference below.
        if (o != l.object) return Change::structure;
        const Transform& t = o->transform();
        if (t.local_position != l.position || t.local_rotation != l.rotation || t.local_scale != l.scale)
            moved = true;
        o = o->parent();
    }
    // The stored links ran out before the chain reached its end: an ancestor was added above the
    // old top, or the object no longer sits below `stop`.
    if (o != stop) return Change::structure;
    return moved ? Change::values : Change::none;
}

// The trigger flag and params come from the record, not from the collider. A change the record has
// not taken over yet therefore still shows as a difference at the next scan.
void StaticEntry::capture(const ColliderRec& r) {
    object = &r.collider->object();
    collider = r.collider;
    rec = const_cast<ColliderRec*>(&r);
    const Transform& t = object->transform();
    position = t.local_position;
    rotation = t.local_rotation;
    scale = t.local_scale;
    parent = object->parent();
    layer = object->layer();
    trigger = r.trigger;
    params = r.params;
}

// Compares own local values only. Movement of ancestors and the shape's fields are tested by
// sync(), after this cheaper check has passed.
bool StaticEntry::unchanged() const {
    const Transform& t = object->transform();
    return t.local_position == position && t.local_rotation == rotation && t.local_scale == scale &&
           object->parent() == parent && object->layer() == layer && collider->is_trigger == trigger;
}

// ---- Bullet hooks --------------------------------------------------------------------

const ColliderRec* rec_of(const btCollisionShape* shape) {
    // The user pointer was stored as a PhysObject*, so it must be read back as one before it is
    // narrowed by kind. A shape nobody tagged, such as a body's compound, gives null.
    auto* p = static_cast<const PhysObject*>(shape->getUserPointer());
    return p && p->kind == PhysObject::Kind::collider ? static_cast<const ColliderRec*>(p) : nullptr;
}

const ColliderRec* rec_of(const btCollisionObjectWrapper* w) {
    // Triangles of a mesh are temporary shapes; their parent wrapper holds the mesh.
    for (; w; w = w->m_parent)
        if (const ColliderRec* r = rec_of(w->getCollisionShape())) return r;
    return nullptr;
}

// The narrow phase asks about every pair of compound children; this is where layers and
// per-pair ignores apply to the colliders of bodies.
bool child_pair_allowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRec* a = rec_of(s0);
    const ColliderRec* b = rec_of(s1);
    // A shape that cannot be traced to a record is let through here; gather() applies may_touch()
    // again to what it reports.
    if (!a || !b || !a->world) return true;
    return a->world->may_touch(*a, *b);
}

// Surface speed below which a contact counts as resting and static friction holds it.
constexpr btScalar resting_speed = 0.05f;

// The velocity of the body's material at a world point, spin included. Anything that is not a
// rigid body, scenery and triggers among them, counts as standing still.
btVector3 point_velocity(const btCollisionObject* obj, const btVector3& at) {
    const btRigidBody* body = btRigidBody::upcast(obj);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition());
}

// Called for every contact point the narrow phase adds or refreshes: friction and
// bounce come from the two colliders' materials.
bool contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                   const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRec* a = rec_of(w0);
    const ColliderRec* b = rec_of(w1);
    if (!a || !b || !a->collider || !b->collider) return false;
    const PhysicsMaterial& ma = a->collider->material;
    const PhysicsMaterial& mb = b->collider->material;
    // Only motion along the surface decides between the two frictions. With a relative velocity of
    // (3, -4, 0) and a normal of (0, 1, 0), the tangential part is (3, 0, 0): 3 m/s is above
    // resting_speed, so the dynamic values are used.
    btVector3 rel = point_velocity(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                    point_velocity(w1->getCollisionObject(), cp.getPositionWorldOnB());
    btVector3 tangential = rel - cp.m_normalWorldOnB * rel.dot(cp.m_normalWorldOnB);
    bool sliding = tangential.length2() > resting_speed * resting_speed;
    float fa = sliding ? ma.dynamic_friction : ma.static_friction;
    float fb = sliding ? mb.dynamic_friction : mb.static_friction;
    cp.m_combinedFriction =
        std::max(0.f, PhysicsMaterial::combine(fa, ma.friction_combine, fb, mb.friction_combine));
    // The material's numbers are not range-checked when written, so the result is limited here: a
    // restitution above 1 would send a body off faster than it came.
    cp.m_combinedRestitution = std::clamp(
        PhysicsMaterial::combine(ma.bounciness, ma.bounce_combine, mb.bounciness, mb.bounce_combine), 0.f,
        1.f);
    return true;
}

// Bullet's dispatcher with a per-pair veto in front of it. It keeps a reference to the world
// because the near callback is a plain static function and has only the dispatcher to find the
// rules through.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& w)
        : btCollisionDispatcher(config), world(w) {
        setNearCallback(&Dispatcher::near_pair);
    }
    PhysicsWorld::Impl& world;

    // Destroying the algorithm gives back the contact manifolds it owns, and its memory then
    // returns to the dispatcher's pool. The pointer must be nulled: Bullet creates a new algorithm
    // for a pair without one, which is how contacts restart when the pair may touch again.
    static void free_algorithm(btBroadphasePair& pair, btCollisionDispatcher& d) {
        if (!pair.m_algorithm) return;
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }

    // Pairs of standalone colliders are judged here, every step, so a change of layers or
    // ignores takes effect without rebuilding the broad phase. A pair that may not touch
    // loses its contact cache, which ends its contacts.
    static void near_pair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* a = static_cast<const PhysObject*>(
            static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const PhysObject*>(
            static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
        // Pairs that involve a body go straight on, since its compound may hold colliders of
        // several layers; child_pair_allowed() judges those piece by piece.
        if (a && b && a->kind == PhysObject::Kind::collider && b->kind == PhysObject::Kind::collider) {
            auto& w = static_cast<Dispatcher&>(d).world;
            if (!w.may_touch(*static_cast<const ColliderRec*>(a), *static_cast<const ColliderRec*>(b))) {
                free_algorithm(pair, d);
                return;
            }
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
};

// What the broad phase filter needs to know about one side of a pair. `body` is set for a body and
// for a trigger riding on it, so the two can be recognised as belonging together.
struct ObjectClass {
    const BodyRec* body = nullptr;
    bool dynamic = false;
    bool trigger = false;
};

// A rider reports its body but is not dynamic: it follows the body and is not simulated itself.
ObjectClass class_of(const PhysObject* p) {
    if (p->kind == PhysObject::Kind::body) {
        auto* b = static_cast<const BodyRec*>(p);
        return {b, !b->settings.is_kinematic, false};
    }
    auto* r = static_cast<const ColliderRec*>(p);
    return {r->body, false, r->trigger};
}

// Which objects may ever form a pair: those that can change the simulation or report a
// trigger. Static scenery never pairs with static scenery, which keeps ten thousand walls
// out of the pair cache. What depends on this is fixed for an object's time in the world;
// a change of it (a body turning kinematic, a collider becoming a trigger) re-adds it.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a =
        static_cast<const PhysObject*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b =
        static_cast<const PhysObject*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return false;
    ObjectClass ca = class_of(a), cb = class_of(b);
    // A trigger riding on a body would otherwise overlap that body's own colliders for good.
    if (ca.body && ca.body == cb.body) return false;
    // A trigger needs a body on at least one side, and a kinematic one is enough. Solid pairs need
    // a dynamic side, so a kinematic platform pairs with a static trigger but not with a static
    // wall. may_touch() applies the same rule and must be kept in agreement.
    if (ca.trigger || cb.trigger) return ca.body || cb.body;
    return ca.dynamic || cb.dynamic;
}

// Order-free key with the smaller number in the upper half: (7, 3) and (3, 7) both give 3 << 32 |
// 7. It serves collider slots for contact pairs and collider serials for ignored pairs. gather()
// sorts by it and reads both slots back out of it.
uint64_t pair_key(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

constexpr uint32_t no_slot = UINT32_MAX;

// Removes the first match and does nothing when there is none. The order of the rest is kept,
// which placed_bodies relies on to stay parents first.
template <class T>
void erase_value(std::vector<T>& v, T value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

// Volumes weigh the colliders of a body when rebuild_body() finds its centre of mass. The scale
// rules must match build_shape(): a sphere grows with the largest axis, a capsule's radius with
// the larger of its two cross axes. A capsule of radius 0.5 and height 2 is a cylinder of height 1
// (0.785) plus one whole sphere (0.524), 1.309 in all. Meshes count 0, as they do not belong to
// bodies.
float shape_volume(const Collider::ShapeParams& p, glm::vec3 s) {
    constexpr float pi = 3.14159265f;
    s = glm::abs(s);
    switch (p.kind) {
    case Collider::ShapeKind::box:
        return std::abs(p.dims.x * p.dims.y * p.dims.z) * s.x * s.y * s.z;
    case Collider::ShapeKind::sphere: {
        float r = std::abs(p.dims.x) * std::max({s.x, s.y, s.z});
        return 4.f / 3.f * pi * r * r * r;
    }
    case Collider::ShapeKind::capsule: {
        int a = p.axis;
        float r = std::abs(p.dims.x) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        float h = std::max(std::abs(p.dims.y) * s[a], 2 * r);
        return pi * r * r * (h - 2 * r) + 4.f / 3.f * pi * r * r * r;
    }
    default:
        return 0;
    }
}

// Overlap of two convex shapes, margins included.
bool convex_overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                    const btTransform& tb) {
    // Distance() measures between the cores, without margins, and returns false when these
    // intersect. The margins are added back by allowing that much gap. A sphere's core is its
    // centre and its margin the radius, so two spheres of radius 0.5 with centres 0.9 apart
    // overlap, 0.9 being within 0.5 + 0.5.
    btGjkEpaSolver2::sResults res;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), res))
        return res.distance <= a.getMargin() + b.getMargin();
    return true; // the cores overlap
}

// Tests a convex shape against the triangles a mesh hands over. The shape is moved into the mesh's
// space once, so the triangles can be used as they come, with an identity transform.
struct TriangleOverlap : btTriangleCallback {
    const btConvexShape& shape;
    btTransform at; // in the mesh's space
    bool found = false;
    TriangleOverlap(const btConvexShape& s, const btTransform& t) : shape(s), at(t) {}
    void processTriangle(btVector3* tri, int, int) override {
        // Bullet goes on handing over triangles after a hit, so the rest are skipped here.
        if (found) return;
        btTriangleShape t(tri[0], tri[1], tri[2]);
        // Without its default margin the triangle is a bare surface and the result does not reach
        // beyond it.
        t.setMargin(0);
        found = convex_overlap(shape, at, t, btTransform::getIdentity());
    }
};

// Handles the two sorts of shape a collider builds: convex ones directly, and triangle meshes
// through their own tree. Any other type reports no overlap.
bool shape_overlap(const btConvexShape& q, const btTransform& qt, const btCollisionShape& s,
                   const btTransform& st) {
    if (s.isConvex()) return convex_overlap(q, qt, static_cast<const btConvexShape&>(s), st);
    if (s.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    btTransform local = st.inverse() * qt;
    btVector3 lo, hi;
    // The query's bounds in mesh space let the mesh pick candidate triangles instead of testing
    // them all.
    q.getAabb(local, lo, hi);
    TriangleOverlap cb(q, local);
    static_cast<const btBvhTriangleMeshShape&>(s).processAllTriangles(&cb, lo, hi);
    return cb.found;
}

// One counter for the whole process, because Bullet's allocator hooks are global. Relaxed ordering
// is enough for a plain tally that orders no other memory.
std::atomic<uint64_t> backend_allocations{0};

void* counting_alloc(size_t size) {
    backend_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void counting_free(void* p) {
    std::free(p);
}

// Adapts a callable to Bullet's tree visitor. A leaf holds a broad phase proxy, whose client
// object is the collision object. Only a reference to the callable is kept, so it must live as
// long as the walk.
template <class F>
struct BoxVisitor : btDbvt::ICollide {
    F& f;
    explicit BoxVisitor(F& fn) : f(fn) {}
    void Process(const btDbvtNode* leaf) override {
        f(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
    }
};

} // namespace bullet

using namespace bullet;

// ---- construction ----------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Bullet's allocations go through malloc either way; this only counts them.
    btAlignedAllocSetCustom(&counting_alloc, &counting_free);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world borrows these four and owns none of them, so they are built before it and have to
    // outlive it.
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    // Only active objects get their bounds refreshed by a step: sleeping bodies are passed
    // by, scenery is not in the world's list at all (add_scenery), and a static collider
    // that moves refreshes its own bounds.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(to_bt(gravity));
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // These hooks are global to Bullet and carry no context. contact_added() finds its materials
    // through the shapes' records, and child_pair_allowed() finds its rules through the record's
    // `world`. Bullet calls the first one only for objects that carry CF_CUSTOM_MATERIAL_CALLBACK.
    gContactAddedCallback = &contact_added;
    gCompoundChildShapePairCallback = &child_pair_allowed;
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
    // Bit b of entry a says whether layers a and b collide; at the start every layer collides with
    // every other and with itself.
    std::fill(std::begin(collide_mask), std::end(collide_mask), 0xffffffffu);
    raw.reserve(256);
    points.reserve(256);
    flipped.reserve(32);
    pairs.reserve(128);
    next_pairs.reserve(128);
    ray_hits.reserve(32);
    overlaps.reserve(32);
    requeue.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
    // Components may outlive the world in odd shutdowns: leave them pointing at nothing.
    for (auto& b : bodies) {
        if (!b->live) continue;
        // Bodies leave the Bullet world while they still exist, since it keeps raw pointers to
        // them.
        if (b->in_world) world->removeRigidBody(b->body.get());
        b->rb->world_ = nullptr;
        b->rb->slot_ = no_slot;
    }
    for (auto& r : colliders) {
        if (!r->live) continue;
        if (r->mode == ColliderRec::Mode::standalone) {
            if (r->body)
                world->removeCollisionObject(r->object.get());
            else
                remove_scenery(*r->object);
        }
        r->collider->world_ = nullptr;
        r->collider->slot_ = no_slot;
    }
    // Bodies go before their compounds, and compounds before the collider records, because each
    // points into the next without owning it. The world goes last, while the dispatcher and broad
    // phase it uses are still there.
    for (auto& b : bodies) {
        b->body.reset();
        b->compound.reset();
    }
    colliders.clear();
    world.reset();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& physics() {
    return Engine::current().physics();
}

// ---- records ---------------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::rec(const Collider& c) const {
    // A component that is not registered, or belongs to another world, has no record. The slot
    // test guards the index.
    if (c.world_ != &owner || c.slot_ >= colliders.size()) return nullptr;
    return colliders[c.slot_].get();
}

BodyRec* PhysicsWorld::Impl::rec(const Rigidbody& rb) const {
    if (rb.world_ != &owner || rb.slot_ >= bodies.size()) return nullptr;
    return bodies[rb.slot_].get();
}

// Finds a record only if it is still the same registration. A pair holding slot 5, generation 2,
// gets null once that collider is removed, since removal moves the generation to 3, and it stays
// null after the slot is taken again.
ColliderRec* PhysicsWorld::Impl::live_collider(uint32_t slot, uint32_t gen) const {
    if (slot >= colliders.size()) return nullptr;
    ColliderRec* r = colliders[slot].get();
    return r->live && r->gen == gen ? r : nullptr;
}

// Registers the collider and queues it; its shape and place come at the next flush(). Until then
// the mode is none and queries pass it by. The record is reused when a slot is free, keeping its
// advanced generation. Records are held by pointer, so growing the table does not move them.
void PhysicsWorld::Impl::add_collider(Collider& c) {
    if (c.world_) return;
    uint32_t slot;
    if (!free_colliders.empty()) {
        slot = free_colliders.back();
        free_colliders.pop_back();
    } else {
        slot = static_cast<uint32_t>(colliders.size());
        colliders.push_back(std::make_unique<ColliderRec>());
    }
    ColliderRec& r = *colliders[slot];
    r.collider = &c;
    r.world = this;
    r.slot = slot;
    r.live = true;
    r.mode = ColliderRec::Mode::none;
    c.world_ = &owner;
    c.slot_ = slot;
    ++collider_total;
    queue(r);
}

// Takes the collider out of Bullet, frees its slot and then ends its contacts. Exit callbacks run
// last, when the tables are consistent again, because a callback may itself add or remove
// colliders.
void PhysicsWorld::Impl::remove_collider(Collider& c, bool silent) {
    ColliderRec* r = rec(c);
    if (!r || !r->live) return;
    if (r->pending) {
        erase_value(pending_colliders, r);
        r->pending = false;
    }
    // It may also be waiting to be placed again; a pointer left in that list would queue a record
    // that has been released.
    erase_value(requeue, r);
    // Read before detach() clears it: the exits below still have to name the body.
    Rigidbody* self_body = r->body ? r->body->rb : nullptr;
    detach(*r);
    // The pairs still carry the old generation, so it is saved before being advanced.
    uint32_t slot = r->slot, gen = r->gen;
    r->live = false;
    ++r->gen;
    r->collider = nullptr;
    r->shape.reset();
    r->object.reset();
    r->mesh_array.reset();
    r->vertices.clear();
    r->indices.clear();
    r->params = {};
    c.world_ = nullptr;
    c.slot_ = no_slot;
    --collider_total;
    free_colliders.push_back(slot);

    // The collider's contacts end now, while it still exists for the other side to see.
    for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        if (p.dead) continue;
        bool is_lo = p.lo == slot && p.lo_gen == gen;
        bool is_hi = p.hi == slot && p.hi_gen == gen;
        if (!is_lo && !is_hi) continue;
        // The pair is marked dead and its heard flags are cleared before a callback runs. If the
        // callback removes the other collider, that nested call passes this pair by and no exit is
        // sent twice.
        p.dead = true;
        bool self_heard = is_lo ? p.heard_lo : p.heard_hi;
        bool other_heard = is_lo ? p.heard_hi : p.heard_lo;
        p.heard_lo = p.heard_hi = false;
        if (silent) continue;
        uint32_t other_slot = is_lo ? p.hi : p.lo, other_gen = is_lo ? p.hi_gen : p.lo_gen;
        ColliderRec* other = live_collider(other_slot, other_gen);
        if (!other) continue;
        Collider& oc = *other->collider;
        Rigidbody* other_body = other->body ? other->body->rb : nullptr;
        // Phase 2 is exit. A side gets one only if it heard the enter, and the far side hears it
        // first.
        if (other_heard) deliver_side(oc, c, p.trigger, 2, {}, glm::vec3(0.f), other_body, self_body);
        // The first callback may have removed the other collider, so it is looked up again before
        // it is named to this side.
        if (self_heard && live_collider(other_slot, other_gen))
            deliver_side(c, oc, p.trigger, 2, {}, glm::vec3(0.f), self_body, other_body);
    }
}

void PhysicsWorld::Impl::forget_ignores(Collider& c) {
    if (c.ignore_count_ == 0) return;
    for (auto it = ignored.begin(); it != ignored.end();) {
        // An ignored pair's key holds two serials, the smaller in the upper half, so both halves
        // have to be compared. The whole set is scanned, which is why callers check the count
        // first.
        uint32_t a = static_cast<uint32_t>(*it >> 32), b = static_cast<uint32_t>(*it);
        if (a == c.serial_ || b == c.serial_) {
            it = ignored.erase(it);
        } else {
            ++it;
        }
    }
    c.ignore_count_ = 0;
}

// Applies one collider's changes now. The first flush() makes sure it has been placed if it was
// waiting, and the last one carries out whatever the comparison queued.
void PhysicsWorld::Impl::refresh_collider(Collider& c) {
    flush();
    ColliderRec* r = rec(c);
    if (!r) return;
    // Standalone colliders can be moved or reshaped where they are; the scan entry is then brought
    // up to date, or the next sync() would see the same change again.
    if (r->mode == ColliderRec::Mode::standalone) {
        sync_standalone(*r);
        refresh_entry(*r);
    } else if (r->mode == ColliderRec::Mode::child) {
        if (!(c.shape_params() == r->params) || c.is_trigger != r->trigger ||
            c.object().layer() != r->layer) {
            // A child's shape sits inside the body's compound, so a change means taking it out and
            // placing it anew, after which the body is rebuilt.
            detach(*r);
            queue(*r);
        }
    } else {
        // An unplaced collider gets another try: a shape that could not be built before may be
        // possible now.
        queue(*r);
    }
    // sync_standalone() does not re-place a collider itself but leaves it in this list.
    for (ColliderRec* q : requeue) {
        detach(*q);
        queue(*q);
    }
    requeue.clear();
    flush();
}

// Registers the body and queues it; the Bullet body is made by flush(). The flags are reset
// because the record may have served another Rigidbody before.
void PhysicsWorld::Impl::add_body(Rigidbody& rb) {
    if (rb.world_) return;
    uint32_t slot;
    if (!free_bodies.empty()) {
        slot = free_bodies.back();
        free_bodies.pop_back();
    } else {
        slot = static_cast<uint32_t>(bodies.size());
        bodies.push_back(std::make_unique<BodyRec>());
    }
    BodyRec& b = *bodies[slot];
    b.rb = &rb;
    b.slot = slot;
    b.live = true;
    b.placed = b.in_world = b.dirty = false;
    b.has_move_position = b.has_move_rotation = b.moved_by_target = false;
    rb.world_ = &owner;
    rb.slot_ = slot;
    b.pending = true;
    pending_bodies.push_back(&b);
}

// Takes a body out and gives its colliders back to the placement queue. After this the component
// holds its last velocities, and a later add_body() starts from them.
void PhysicsWorld::Impl::remove_body(Rigidbody& rb) {
    BodyRec* b = rec(rb);
    if (!b || !b->live) return;
    if (b->pending) erase_value(pending_bodies, b);
    if (b->dirty) erase_value(dirty_bodies, b);
    b->pending = b->dirty = false;
    // Its colliders stay; they go to whichever body is now nearest, or become scenery.
    for (ColliderRec* c : b->colliders) {
        // Done by hand rather than through detach(), which would erase from the list being walked
        // and take each shape out of a compound that is about to be freed whole.
        c->mode = ColliderRec::Mode::none;
        c->body = nullptr;
        queue(*c);
    }
    b->colliders.clear();
    // detach() removes the rider from this list, so the loop takes the last one until none is
    // left. Riders are objects in the Bullet world themselves and must be taken out one by one.
    while (!b->riders.empty()) {
        ColliderRec* c = b->riders.back();
        detach(*c);
        queue(*c);
    }
    if (b->in_world) {
        // The component keeps spin in degrees per second and Bullet in radians, so pi becomes 180.
        // flush() converts the other way when the body is made again.
        rb.velocity_ = to_glm(b->body->getLinearVelocity());
        rb.angular_velocity_ = glm::degrees(to_glm(b->body->getAngularVelocity()));
        world->removeRigidBody(b->body.get());
    }
    b->body.reset();
    b->compound.reset();
    b->in_world = b->placed = b->live = false;
    // Records get reused; the new generation tells this registration from the next.
    ++b->gen;
    erase_value(placed_bodies, b);
    b->rb = nullptr;
    rb.world_ = nullptr;
    rb.slot_ = no_slot;
    free_bodies.push_back(b->slot);
}

// ---- placement -------------------------------------------------------------------------

void PhysicsWorld::Impl::queue(ColliderRec& r) {
    // The flag keeps a record in the list at most once, however many changes ask for it. flush()
    // places only records with mode none, so a collider that is in use has to be detached before
    // it is queued.
    if (r.pending || !r.live) return;
    r.pending = true;
    pending_colliders.push_back(&r);
}

void PhysicsWorld::Impl::mark_dirty(BodyRec& b) {
    // Several changes in one frame lead to a single rebuild. The body must be live, as
    // rebuild_body() reads its component.
    if (b.dirty || !b.live) return;
    b.dirty = true;
    dirty_bodies.push_back(&b);
}

// Carries out the queued work in order of dependence: bodies first, so that colliders can find
// their owner, then colliders, which mark their bodies dirty, then the rebuilds. It repeats until
// all three lists are empty and costs next to nothing when they already are.
void PhysicsWorld::Impl::flush() {
    while (!pending_bodies.empty() || !pending_colliders.empty() || !dirty_bodies.empty()) {
        for (size_t i = 0; i < pending_bodies.size(); ++i) {
            BodyRec& b = *pending_bodies[i];
            b.pending = false;
            if (!b.live) continue;
            const SceneObject& obj = b.rb->object();
            b.compound = std::make_unique<btCompoundShape>(false, 4);
            // Mass 1 and this inertia are placeholders until configure_body() sets the real
            // values. There is no motion state: write_back() reads the pose from the body
            // directly.
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get(), btVector3(1, 1, 1));
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(static_cast<PhysObject*>(&b));
            b.settings = settings_of(*b.rb);
            b.pose = world_pose(obj);
            b.watch.capture(obj);
            // Velocities set on the component before the body existed, or saved when it was last
            // removed, carry over into Bullet.
            b.body->setLinearVelocity(to_bt(b.rb->velocity_));
            b.body->setAngularVelocity(to_bt(glm::radians(b.rb->angular_velocity_)));
            b.placed = true;
            placed_bodies.push_back(&b);
            order_dirty = true;
            // Colliders that were placed before this body appeared belong to an outer body or to
            // scenery; those below this object are handed over now.
            adopt_subtree(b, obj);
            mark_dirty(b);
        }
        pending_bodies.clear();
        for (size_t i = 0; i < pending_colliders.size(); ++i) {
            ColliderRec& r = *pending_colliders[i];
            r.pending = false;
            // Only unplaced records are placed, which keeps one that already has a place from
            // being added twice.
            if (r.live && r.mode == ColliderRec::Mode::none) place(r);
        }
        pending_colliders.clear();
        for (size_t i = 0; i < dirty_bodies.size(); ++i)
            rebuild_body(*dirty_bodies[i]);
        dirty_bodies.clear();
    }
    // Sorting waits until the new bodies are in, so the list is ordered once per flush.
    if (order_dirty) sort_bodies();
}

void PhysicsWorld::Impl::refresh_settings(BodyRec& b) {
    // A body that is not in the world yet is configured by its first rebuild, so it needs nothing
    // here.
    if (b.in_world && !(settings_of(*b.rb) == b.settings)) configure_body(b);
}

// Searches the object and then its ancestors, so the nearest body wins. A body still waiting in
// the queue is not placed and is passed over; its colliders move to it through adopt_subtree()
// once flush() reaches it.
BodyRec* PhysicsWorld::Impl::owner_for(const SceneObject& obj) const {
    for (const SceneObject* o = &obj; o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (BodyRec* b = rec(*rb); b && b->live && b->placed) return b;
    return nullptr;
}

void PhysicsWorld::Impl::adopt_subtree(BodyRec& b, const SceneObject& obj) {
    for (auto& comp : obj.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        ColliderRec* r = rec(*c);
        // A pending collider will look for its owner anyway, and a mesh has none, so neither is
        // disturbed.
        if (!r || !r->live || r->pending || r->params.kind == Collider::ShapeKind::mesh) continue;
        if (r->body != &b || r->mode == ColliderRec::Mode::none) {
            detach(*r);
            queue(*r);
        }
    }
    for (const SceneObject* child : obj.children()) {
        // A child object with a registered body of its own keeps what lies below it, even if that
        // body is still waiting in the queue.
        bool own_body = false;
        for (auto& comp : child->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == &owner) own_body = true;
        if (!own_body) adopt_subtree(b, *child);
    }
}

// Builds the Bullet shape from r.params, which the caller must have set, at the given world scale.
// It returns false for a collider without a shape or an empty mesh and then leaves the old shape
// as it was. On success the record's scale and volume describe the new shape.
bool PhysicsWorld::Impl::build_shape(ColliderRec& r, glm::vec3 scale) {
    const Collider::ShapeParams& p = r.params;
    glm::vec3 s = glm::abs(scale);
    constexpr float tiny = 1e-4f;
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
    case Collider::ShapeKind::none:
        return false;
    case Collider::ShapeKind::box: {
        // Size is the full edge length and Bullet wants half of it. A size of (2, 1, 1) at scale
        // (1, 3, 1) gives (1, 1.5, 0.5). The lower limit keeps a flat or zero-sized box from
        // collapsing to nothing.
        glm::vec3 half = glm::max(glm::abs(p.dims) * s * 0.5f, glm::vec3(tiny));
        auto box = std::make_unique<btBoxShape>(to_bt(half));
        // Bullet keeps a skin inside the box; a thin one keeps small boxes sharp.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        shape = std::move(box);
        break;
    }
    case Collider::ShapeKind::sphere:
        shape =
            std::make_unique<btSphereShape>(std::max(std::abs(p.dims.x) * std::max({s.x, s.y, s.z}), tiny));
        break;
    case Collider::ShapeKind::capsule: {
        int a = std::clamp(p.axis, 0, 2);
        // Bullet's capsule height leaves out the end caps. Radius 0.5 and height 2 give a cylinder
        // of 1; a height below the diameter gives 0, which is a sphere.
        float radius = std::max(std::abs(p.dims.x) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]), tiny);
        float cylinder = std::max(std::abs(p.dims.y) * s[a] - 2 * radius, 0.f);
        if (a == 0)
            shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (a == 2)
            shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else
            shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case Collider::ShapeKind::mesh: {
        const Mesh* mesh = r.collider->mesh_data();
        if (!mesh || mesh->empty()) return false;
        size_t tris = mesh->triangle_count();
        r.vertices.clear();
        r.vertices.reserve(mesh->vertices.size() * 3);
        // Centre and scale go into the vertices themselves, so standalone_transform() must not add
        // the centre again. The signed scale is used here, unlike for the other shapes, so a
        // negative one mirrors the mesh.
        glm::vec3 offset = p.center * scale;
        for (glm::vec3 v : mesh->vertices) {
            glm::vec3 w = v * scale + offset;
            r.vertices.insert(r.vertices.end(), {w.x, w.y, w.z});
        }
        r.indices.assign(mesh->indices.begin(),
                         mesh->indices.begin() + static_cast<std::ptrdiff_t>(tris * 3));
        // An index outside the vertex array is pointed at vertex 0, since Bullet would follow it
        // without checking.
        for (int& i : r.indices)
            if (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()) i = 0;
        r.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tris), r.indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh->vertices.size()), r.vertices.data(), 3 * static_cast<int>(sizeof(float)));
        shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh_array.get(), true);
        break;
    }
    }
    // This tag is how callbacks and queries get from a shape back to its collider.
    shape->setUserPointer(static_cast<PhysObject*>(&r));
    // The object is pointed at the new shape first, because the next line frees the old one.
    if (r.object) r.object->setCollisionShape(shape.get());
    r.shape = std::move(shape);
    r.scale = scale;
    r.volume = shape_volume(p, scale);
    return true;
}

static btTransform standalone_transform(const ColliderRec& r, const Pose& p) {
    // A mesh has its centre baked into its vertices.
    glm::vec3 center =
        r.params.kind == Collider::ShapeKind::mesh ? glm::vec3(0.f) : r.params.center * p.scale;
    // The centre is scaled, turned and then added. With centre (1, 0, 0), scale 2 and a quarter
    // turn about y, the object is shifted by (0, 0, -2).
    return btTransform(to_bt(p.rotation), to_bt(p.position + p.rotation * center));
}

// Puts a collider into Bullet as an object of its own. The caller has already built the shape and
// set r.body and r.trigger, which decide the flags and whether it becomes a rider or scenery.
void PhysicsWorld::Impl::place_standalone(ColliderRec& r, const Pose& pose) {
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    o.setUserPointer(static_cast<PhysObject*>(&r));
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Without contact response Bullet still finds contacts but does not push. gather() recognises
    // trigger contacts by this same flag.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    r.pose = pose;
    o.setWorldTransform(standalone_transform(r, pose));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Riders follow a body and must be checked against sleeping ones. Scenery sleeps: a
    // body asleep on it then costs the narrow phase nothing.
    o.forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (r.body)
        world->addCollisionObject(&o);
    else
        add_scenery(o);
    r.mode = ColliderRec::Mode::standalone;
    if (r.body) {
        // The index into the list lets detach() take the entry out without a search.
        r.list_index = riders.size();
        riders.push_back(&r);
    } else {
        r.list_index = statics.size();
        statics.emplace_back().capture(r);
        ++static_count;
        // Bodies asleep where the new scenery appears have to notice it.
        wake_around(o);
    }
}

// Static scenery goes straight into the broad phase, not into the world's list of objects:
// every loop Bullet runs over that list on every step (bounds, islands, kinematic state)
// then passes ten thousand walls by. Contacts, rays and sweeps only need the broad phase.
void PhysicsWorld::Impl::add_scenery(btCollisionObject& o) {
    if (plain_scenery) {
        world->addCollisionObject(&o);
        return;
    }
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Bounds are widened by the distance at which Bullet starts to keep contacts, so a pair exists
    // before the surfaces meet.
    btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    // An index of -1 means the object is not in the world's list; remove_scenery() tells the two
    // ways of adding apart by it.
    o.setWorldArrayIndex(-1);
    o.setBroadphaseHandle(broadphase->createProxy(
        lo - pad, hi + pad, o.getCollisionShape()->getShapeType(), &o, btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter, dispatcher.get()));
}

void PhysicsWorld::Impl::remove_scenery(btCollisionObject& o) {
    if (o.getWorldArrayIndex() >= 0) {
        world->removeCollisionObject(&o);
        return;
    }
    // Pairs are emptied before the proxy they refer to is destroyed. The handle is cleared so that
    // drop_contacts() finds nothing to do on this object afterwards.
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
        broadphase->destroyProxy(proxy, dispatcher.get());
        o.setBroadphaseHandle(nullptr);
    }
}

// Decides what an unplaced collider becomes: a child of the nearest body's compound, a trigger
// riding with that body, or static scenery. When no shape can be made the mode stays none, and the
// collider is registered but takes no part.
void PhysicsWorld::Impl::place(ColliderRec& r) {
    Collider& c = *r.collider;
    const SceneObject& obj = c.object();
    r.params = c.shape_params();
    r.trigger = c.is_trigger;
    r.layer = obj.layer();
    r.mode = ColliderRec::Mode::none;
    r.body = nullptr;
    if (r.params.kind == Collider::ShapeKind::none) return;
    // A mesh stays scenery even below a body.
    BodyRec* body = r.params.kind == Collider::ShapeKind::mesh ? nullptr : owner_for(obj);
    if (body && !r.trigger) {
        r.body = body;
        r.mode = ColliderRec::Mode::child;
        body->colliders.push_back(&r);
        // The watch stops short of the body's object, so moving the body as a whole does not count
        // as moving the collider within it.
        r.watch.capture(obj, &body->rb->object());
        // The child's shape is not built here. rebuild_body() does it, as the centre of mass
        // depends on all the colliders together.
        mark_dirty(*body);
        return;
    }
    Pose pose = world_pose(obj);
    r.watch.capture(obj);
    if (!build_shape(r, pose.scale)) return;
    // The owner is recorded only after the shape was built, so a failed attempt leaves no link to
    // a body behind.
    r.body = body;
    if (body) body->riders.push_back(&r);
    place_standalone(r, pose);
}

// Undoes place(): afterwards the record has mode none and no body, and can be queued again. The
// shape itself is kept until the next build or the removal.
void PhysicsWorld::Impl::detach(ColliderRec& r) {
    switch (r.mode) {
    case ColliderRec::Mode::none:
        break;
    case ColliderRec::Mode::child: {
        BodyRec& b = *r.body;
        erase_value(b.colliders, &r);
        if (r.shape && b.compound) b.compound->removeChildShape(r.shape.get());
        // Cached contacts name a child by its index in the compound, and removing one changes the
        // indices of others.
        if (b.in_world) drop_contacts(b.body.get());
        mark_dirty(b);
        break;
    }
    case ColliderRec::Mode::standalone: {
        // Takes the last entry into the gap and corrects that entry's index, so removal costs the
        // same however long the list is. It also works when the entry is itself the last.
        size_t i = r.list_index;
        if (r.body) {
            erase_value(r.body->riders, &r);
            riders[i] = riders.back();
            riders[i]->list_index = i;
            riders.pop_back();
        } else {
            --static_count;
            // Done while the object still has its shape and place, which give the region to wake.
            wake_around(*r.object);
            statics[i] = statics.back();
            statics[i].rec->list_index = i;
            statics.pop_back();
        }
        if (r.body)
            world->removeCollisionObject(r.object.get());
        else
            remove_scenery(*r.object);
        break;
    }
    }
    r.mode = ColliderRec::Mode::none;
    r.body = nullptr;
}

BodyRec::Settings PhysicsWorld::Impl::settings_of(const Rigidbody& rb) const {
    BodyRec::Settings s;
    // A mass of zero would make the body static in Bullet, so zero and negative values become a
    // tiny mass. Infinity and NaN fall back to 1.
    s.mass = std::isfinite(rb.mass) ? std::max(rb.mass, 1e-6f) : 1.f;
    s.drag = std::max(rb.drag, 0.f);
    s.angular_drag = std::max(rb.angular_drag, 0.f);
    s.use_gravity = rb.use_gravity;
    s.is_kinematic = rb.is_kinematic;
    s.freeze_rotation = rb.freeze_rotation;
    s.continuous = rb.continuous;
    return s;
}

// Bullet's body origin is its centre of mass, while the engine's is the object's position. A body
// at x = 5 with its centre of mass 1 along its unrotated x axis sits at x = 6 in Bullet.
// write_back() reverses this.
btTransform PhysicsWorld::Impl::body_transform(const BodyRec& b, const Pose& pose) const {
    return btTransform(to_bt(pose.rotation), to_bt(pose.position + pose.rotation * b.com));
}

// Makes the compound anew from the body's colliders, finds the centre of mass and hands over to
// configure_body(). It rereads the poses of the object and its colliders, so changes of place,
// scale and shape are covered at once.
void PhysicsWorld::Impl::rebuild_body(BodyRec& b) {
    b.dirty = false;
    if (!b.live || !b.placed) return;
    btCompoundShape& compound = *b.compound;
    // The compound is emptied before build_shape() frees the shapes it points to. Taking children
    // from the back avoids reordering the others.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    const SceneObject& obj = b.rb->object();
    b.pose = world_pose(obj);
    b.watch.capture(obj);
    glm::quat inverse = glm::conjugate(b.pose.rotation);
    float volume = 0;
    glm::vec3 centroid(0.f);
    b.layer_bits = 0;
    for (ColliderRec* c : b.colliders) {
        const SceneObject& cobj = c->collider->object();
        Pose cp = world_pose(cobj);
        c->params = c->collider->shape_params();
        c->layer = cobj.layer();
        c->watch.capture(cobj, &obj);
        c->in_compound = build_shape(*c, cp.scale);
        // A collider without a usable shape stays with the body but counts for nothing: no volume,
        // no layer, no child.
        if (!c->in_compound) continue;
        glm::vec3 centre = cp.position + cp.rotation * (c->params.center * cp.scale);
        // The collider's pose in the body's frame. The conjugate is the inverse of a unit
        // rotation. Scale is not divided out, since it is baked into the shapes.
        c->local_position = inverse * (centre - b.pose.position);
        c->local_rotation = inverse * cp.rotation;
        volume += c->volume;
        centroid += c->volume * c->local_position;
        b.layer_bits |= 1u << c->layer;
    }
    // The mean of the colliders' centres, weighted by volume: volume 1 at x = 0 and volume 3 at x
    // = 4 give x = 3. Without any volume the object's own position is used.
    b.com = volume > 0 ? centroid / volume : glm::vec3(0.f);
    // A second pass, because the children are placed relative to the centre of mass, which is
    // known only now.
    for (ColliderRec* c : b.colliders)
        if (c->in_compound)
            compound.addChildShape(btTransform(to_bt(c->local_rotation), to_bt(c->local_position - b.com)),
                                   c->shape.get());
    configure_body(b);
}

// Applies the component's settings to the Bullet body. The body is taken out and added again,
// because Bullet sorts bodies into static and moving ones, and PairFilter judges pairs, when they
// enter the world.
void PhysicsWorld::Impl::configure_body(BodyRec& b) {
    BodyRec::Settings s = settings_of(*b.rb);
    btRigidBody& body = *b.body;
    if (b.in_world) world->removeRigidBody(&body);
    btCompoundShape& compound = *b.compound;
    // Mass 0 is how Bullet marks a body that forces cannot move.
    float mass = s.is_kinematic ? 0.f : s.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        int n = compound.getNumChildShapes();
        const btTransform& t0 = n ? compound.getChildTransform(0) : btTransform::getIdentity();
        // One unrotated child gives its exact inertia, where a compound estimates it from its
        // bounding box. A rotated child has its inertia along other axes than the body's, so it
        // takes the general path.
        if (n == 1 && t0.getBasis() == btMatrix3x3::getIdentity()) {
            compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else if (n > 0) {
            compound.calculateLocalInertia(mass, inertia);
        } else {
            // A body without colliders still needs an inertia to be turned by; a solid sphere of
            // radius 0.5 gives a tenth of the mass about each axis.
            btSphereShape(0.5f).calculateLocalInertia(mass, inertia);
        }
    }
    body.setCollisionShape(&compound);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (s.is_kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // The flag keeps Bullet from handing world gravity to a body that has opted out, both when it
    // is added and when the world's gravity changes.
    body.setFlags(s.use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setDamping(0, 0); // drag is applied before each step, in engine units
    body.setAngularFactor(s.freeze_rotation ? 0.f : 1.f);
    if (s.freeze_rotation || s.is_kinematic) body.setAngularVelocity(btVector3(0, 0, 0));
    if (s.is_kinematic) body.setLinearVelocity(btVector3(0, 0, 0));
    if (s.continuous && compound.getNumChildShapes() > 0) {
        btVector3 lo, hi;
        compound.getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        // Sizes for continuous collision come from the thinnest side. A body 0.2 thick is swept
        // once it moves more than 0.1 in a step, with a sphere of radius 0.08, which fits inside
        // it.
        float smallest = std::max(std::min({e.x(), e.y(), e.z()}), 0.01f);
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        // A threshold of 0 turns the swept test off again.
        body.setCcdMotionThreshold(0);
    }
    btTransform t = body_transform(b, b.pose);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    world->addRigidBody(&body);
    b.in_world = true;
    // Set after addRigidBody(), which gives the body the world's gravity by itself.
    body.setGravity(s.use_gravity && !s.is_kinematic ? to_bt(gravity) : btVector3(0, 0, 0));
    if (s.is_kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A body that was kinematic keeps DISABLE_DEACTIVATION until it is forced out of it, and
        // would otherwise not fall asleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // Recorded last: refresh_settings() compares against what has really been applied.
    b.settings = s;
}

// Puts the body at the pose at once, ignoring whatever lies between. A dynamic body keeps its
// velocity and is woken. The bounds are refreshed right away, so a query made before the next step
// finds it in the new place.
void PhysicsWorld::Impl::teleport(BodyRec& b, const Pose& pose) {
    b.pose = pose;
    btTransform t = body_transform(b, pose);
    btRigidBody& body = *b.body;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t); // a kinematic body gets no velocity from a jump
    if (!b.settings.is_kinematic) body.activate(true);
    if (b.in_world) world->updateSingleAabb(&body);
}

void PhysicsWorld::Impl::sort_bodies() {
    // Poses are written parents first, so a child's world pose lands where it belongs.
    // Insertion sort: stable, in place, and the list is nearly sorted already.
    for (size_t i = 1; i < placed_bodies.size(); ++i) {
        BodyRec* b = placed_bodies[i];
        size_t j = i;
        for (; j > 0 && placed_bodies[j - 1]->watch.links.size() > b->watch.links.size(); --j)
            placed_bodies[j] = placed_bodies[j - 1];
        placed_bodies[j] = b;
    }
    order_dirty = false;
}

// ---- rules -------------------------------------------------------------------------------

bool PhysicsWorld::Impl::may_touch(const ColliderRec& a, const ColliderRec& b) const {
    // The one rule for whether two colliders may touch, asked by the dispatcher, by the compound
    // callback and again by gather(). The cheap tests come first.
    if (&a == &b || !a.collider || !b.collider) return false;
    if (a.body && a.body == b.body) return false;
    // One direction is enough, as ignore_layer_collision() writes both.
    if (!((collide_mask[a.layer] >> b.layer) & 1u)) return false;
    // The counts are a shortcut: the set is searched only when both colliders take part in some
    // ignored pair.
    if (a.collider->ignore_count_ && b.collider->ignore_count_ &&
        ignored.count(pair_key(a.collider->serial_, b.collider->serial_)))
        return false;
    // A trigger needs a body on one side, a solid pair a dynamic one, as in PairFilter.
    if (a.trigger || b.trigger) return a.body || b.body;
    return (a.body && !a.body->settings.is_kinematic) || (b.body && !b.body->settings.is_kinematic);
}

// Bit n of the mask selects layer n: a mask of 5 lets layers 0 and 2 through, and -1 all of them.
// Colliders without a place are left out.
bool PhysicsWorld::Impl::query_ok(const ColliderRec& r, int mask, bool triggers) const {
    return r.live && r.mode != ColliderRec::Mode::none && ((static_cast<uint32_t>(mask) >> r.layer) & 1u) &&
           (!r.trigger || triggers);
}

// Names the collider behind a contact or sweep result. On a standalone object the index is
// ignored, since there it may be the number of a triangle.
ColliderRec* PhysicsWorld::Impl::collider_at(const btCollisionObject* obj, int child_index) const {
    auto* p = static_cast<PhysObject*>(obj->getUserPointer());
    if (!p) return nullptr;
    if (p->kind == PhysObject::Kind::collider) return static_cast<ColliderRec*>(p);
    auto* b = static_cast<BodyRec*>(p);
    const btCompoundShape* c = b->compound.get();
    int n = c ? c->getNumChildShapes() : 0;
    if (child_index >= 0 && child_index < n)
        return static_cast<ColliderRec*>(
            static_cast<PhysObject*>(c->getChildShape(child_index)->getUserPointer()));
    // With a single child there is no doubt which one was hit, even when Bullet gave no usable
    // index.
    if (n == 1)
        return static_cast<ColliderRec*>(static_cast<PhysObject*>(c->getChildShape(0)->getUserPointer()));
    // The child cannot be told, and callers skip the contact or hit.
    return nullptr;
}

// Throws away the cached contacts but keeps the broad phase pairs, so the next step looks at them
// afresh under the current rules.
void PhysicsWorld::Impl::drop_contacts(btCollisionObject* obj) {
    if (obj && obj->getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(),
                                                                   dispatcher.get());
}

// The pairs themselves stay in the cache, and the next step judges each one again. Used when a
// layer rule changes, which may concern objects anywhere.
void PhysicsWorld::Impl::drop_all_contacts() {
    btBroadphasePairArray& list = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < list.size(); ++i)
        Dispatcher::free_algorithm(list[i], *dispatcher);
}

// Calls f for objects whose broad phase bounds meet the box, in both the moving and the resting
// tree. Those bounds are wider than the shapes, so f has to test more closely where that matters.
// The walk uses the shared node_stack, so f must not start another query.
template <class F>
void PhysicsWorld::Impl::for_each_in_box(const btVector3& lo, const btVector3& hi, F&& f) {
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    BoxVisitor<std::remove_reference_t<F>> visitor(f);
    for (btDbvt& set : broadphase->m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, box, node_stack, visitor);
}

void PhysicsWorld::Impl::wake_around(const btCollisionObject& obj) {
    // Sleeping bodies do not notice scenery that appears, moves or vanishes under them.
    if (!obj.getCollisionShape()) return;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    // The 5 cm border reaches bodies that rest against the surface with a small gap.
    btVector3 pad(0.05f, 0.05f, 0.05f);
    for_each_in_box(lo - pad, hi + pad, [](btCollisionObject* o) {
        if (btRigidBody* body = btRigidBody::upcast(o); body && !body->isStaticOrKinematicObject())
            body->activate(true);
    });
}

// ---- the step ----------------------------------------------------------------------------

void PhysicsWorld::Impl::sync_body(BodyRec& b, float dt) {
    // Brings one body up to date before a step: settings first, then the object's pose, then its
    // colliders, then a requested move, then drag. Changes that need a rebuild are only marked and
    // are carried out by the flush() at the end of sync().
    Rigidbody& rb = *b.rb;
    const SceneObject& obj = rb.object();
    refresh_settings(b);
    btRigidBody& body = *b.body;

    if (b.watch.check(obj) != PoseWatch::Change::none) {
        Pose p = world_pose(obj);
        size_t depth = b.watch.links.size();
        b.watch.capture(obj);
        // Moving to another depth in the scene can break the parents-first order.
        if (b.watch.links.size() != depth) order_dirty = true;
        if (!same_scale(p.scale, b.pose.scale)) {
            mark_dirty(b); // shapes are baked at the old scale
        } else if (!same_place(p, b.pose)) {
            teleport(b, p);
        }
    }

    bool relayered = false;
    for (ColliderRec* c : b.colliders) {
        Collider& col = *c->collider;
        const SceneObject& cobj = col.object();
        if (col.is_trigger != c->trigger) {
            // Only noted, because detaching now would change the list this loop walks. Placing it
            // again reads every field, so the other checks are skipped.
            requeue.push_back(c);
            continue;
        }
        if (cobj.layer() != c->layer) {
            c->layer = cobj.layer();
            relayered = true;
        }
        if (!(col.shape_params() == c->params)) mark_dirty(b);
        switch (c->watch.check(cobj, &obj)) {
        case PoseWatch::Change::none:
            break;
        case PoseWatch::Change::structure:
            requeue.push_back(c);
            break;
        case PoseWatch::Change::values: {
            // A collider on a child object moved within the body: move its piece.
            Pose cp = world_pose(cobj);
            c->watch.capture(cobj, &obj);
            if (!same_scale(cp.scale, c->scale)) {
                mark_dirty(b);
                break;
            }
            // The same calculation as in rebuild_body(), with the centre of mass left where it
            // was. An animated child thus moves its piece of the compound without a full rebuild.
            glm::quat inverse = glm::conjugate(b.pose.rotation);
            glm::vec3 centre = cp.position + cp.rotation * (c->params.center * cp.scale);
            btTransform local(to_bt(inverse * cp.rotation),
                              to_bt(inverse * (centre - b.pose.position) - b.com));
            btCompoundShape& compound = *b.compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (compound.getChildShape(i) == c->shape.get())
                    compound.updateChildTransform(i, local, true);
            // The body's outer bounds may have grown with the moved piece.
            if (b.in_world) world->updateSingleAabb(&body);
            break;
        }
        }
    }
    if (relayered) {
        // Layers do not affect the shapes, so no rebuild is needed: the summary used by queries is
        // made again, and the contacts are dropped to be judged under the new layer.
        b.layer_bits = 0;
        for (ColliderRec* c : b.colliders)
            b.layer_bits |= 1u << c->layer;
        drop_contacts(&body);
    }

    b.moved_by_target = false;
    if (b.has_move_position || b.has_move_rotation) {
        // Starts from the current pose, so a request for position alone keeps the rotation, and
        // the other way round. The request is used up here.
        Pose target = b.pose;
        if (b.has_move_position) target.position = b.move_position;
        if (b.has_move_rotation) target.rotation = glm::normalize(b.move_rotation);
        b.has_move_position = b.has_move_rotation = false;
        if (b.settings.is_kinematic) {
            // Only the end pose is set: the step derives the velocity that reaches it.
            body.setWorldTransform(body_transform(b, target));
            b.pose = target;
            // write_back() writes a kinematic body to the scene only when this is set.
            b.moved_by_target = true;
        } else {
            // A dynamic body jumps to the target and keeps its velocity.
            teleport(b, target);
        }
    }

    if (!b.settings.is_kinematic && body.isActive()) {
        // Dividing instead of subtracting means that strong drag slows a body but cannot reverse
        // it. At 10 m/s with drag 2 and a step of 0.02 s the speed becomes 10 / 1.04, about 9.62.
        // With a dt of 0 nothing changes, which sync_transforms() relies on.
        if (b.settings.drag > 0)
            body.setLinearVelocity(body.getLinearVelocity() / (1 + b.settings.drag * dt));
        if (b.settings.angular_drag > 0)
            body.setAngularVelocity(body.getAngularVelocity() / (1 + b.settings.angular_drag * dt));
    }
    // Kept for contact reports, which should tell how fast things met and not how they parted.
    b.pre_velocity = to_glm(body.getLinearVelocity());
}

void PhysicsWorld::Impl::sync_standalone(ColliderRec& r) {
    // Brings scenery or a rider up to date in place where possible. A change of trigger state or
    // of parents goes to requeue, since it can alter the flags, the owner and the pairs; the lists
    // being walked stay as they are.
    Collider& col = *r.collider;
    const SceneObject& obj = col.object();
    if (col.is_trigger != r.trigger) {
        requeue.push_back(&r);
        return;
    }
    PoseWatch::Change change = r.watch.check(obj);
    if (change == PoseWatch::Change::structure) {
        requeue.push_back(&r); // it may have come under a body
        return;
    }
    if (obj.layer() != r.layer) {
        // The shape is unaffected by a layer, but contacts found under the old one must go.
        r.layer = obj.layer();
        drop_contacts(r.object.get());
    }
    Collider::ShapeParams params = col.shape_params();
    bool reshape = !(params == r.params);
    // The usual case ends here.
    if (change == PoseWatch::Change::none && !reshape) return;

    Pose pose = r.pose;
    if (change == PoseWatch::Change::values) {
        pose = world_pose(obj);
        r.watch.capture(obj);
        if (!same_scale(pose.scale, r.scale)) reshape = true;
    }
    // A transform written with nearly the same values, such as through a parent's inverse, does
    // not count as a move and wakes nobody.
    bool moved = reshape || !same_place(pose, r.pose);
    if (!moved) return;
    btCollisionObject& o = *r.object;
    // Wakes what rested on the old place; the call at the end wakes what is at the new one.
    if (!r.body) wake_around(o);
    if (reshape) {
        drop_contacts(&o); // before the old shape goes: cached contacts point into it
        r.params = params;
        if (!build_shape(r, pose.scale)) {
            // Nothing can be built from the new values, for example an empty mesh. Placing it
            // again leaves the collider registered but out of the world.
            requeue.push_back(&r);
            return;
        }
    }
    r.pose = pose;
    o.setWorldTransform(standalone_transform(r, pose));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // The step does not refresh the bounds of scenery, so it is done here.
    world->updateSingleAabb(&o);
    if (!r.body) wake_around(o);
}

// Makes the entry match the record again, so the next scan finds no difference. Riders use
// list_index for another list, which is why the body and the entry's record are checked first.
void PhysicsWorld::Impl::refresh_entry(ColliderRec& r) {
    if (r.mode == ColliderRec::Mode::standalone && !r.body && r.list_index < statics.size() &&
        statics[r.list_index].rec == &r)
        statics[r.list_index].capture(r);
}

// Brings Bullet in line with the scene. Bodies go first, parents before children, then riders and
// scenery. Colliders that must change place are collected and handled after the loops, because
// detaching swaps entries in the very lists being walked. The last flush() then places them and
// rebuilds the marked bodies.
void PhysicsWorld::Impl::sync(float dt) {
    flush();
    for (BodyRec* b : placed_bodies)
        if (b->in_world) sync_body(*b, dt);
    for (ColliderRec* r : riders)
        sync_standalone(*r);
    // Static scenery: the common case is that nothing changed, so that test is kept to
    // the entry and the object's Transform, fetched a few entries ahead.
    constexpr size_t ahead = 16;
    size_t n = statics.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + ahead < n) {
            // The Transform with the parent link, and the collider's fields, each span
            // more than one cache line.
            const char* t = reinterpret_cast<const char*>(&statics[i + ahead].object->transform());
            const char* c = reinterpret_cast<const char*>(statics[i + ahead].collider);
            __builtin_prefetch(t);
            __builtin_prefetch(t + 48);
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
            __builtin_prefetch(c + 128);
        }
        const StaticEntry& e = statics[i];
        // The tests run from cheap to dear. An entry knows its own object's values, and only with
        // a parent can an ancestor have moved it, so only then is the whole chain checked.
        if (e.unchanged() && (!e.parent || e.rec->watch.check(*e.object) == PoseWatch::Change::none) &&
            e.collider->shape_params() == e.params)
            continue;
        ColliderRec& r = *e.rec;
        sync_standalone(r);
        refresh_entry(r);
    }
    if (!requeue.empty()) {
        for (ColliderRec* r : requeue) {
            detach(*r);
            queue(*r);
        }
        requeue.clear();
    }
    flush();
}

void PhysicsWorld::Impl::write_back() {
    // Sleeping bodies have not moved. A kinematic body is written only if a requested move drove
    // it; otherwise the scene is its source.
    auto wants_write = [](const BodyRec& b) {
        return b.in_world && (b.settings.is_kinematic ? b.moved_by_target : b.body->isActive());
    };
    // A body below a kinematic one (a player standing on a moving platform) is carried by
    // it: its pose is kept relative to where the parent was before the step. Below a
    // dynamic body (ragdoll bones) the simulated world pose is exact and written as is.
    bool any = false;
    for (BodyRec* b : placed_bodies) {
        // This pass must finish before a transform is written: it records where parents stand, and
        // the writes below move them.
        b->carried = false;
        if (!wants_write(*b)) continue;
        any = true;
        const SceneObject* parent = b->rb->object().parent();
        if (!parent) continue;
        BodyRec* mover = owner_for(*parent);
        // Only a parent body that moves in this step carries its children; one standing still
        // changes nothing for them.
        if (mover && mover->settings.is_kinematic && mover->moved_by_target) {
            b->carried = true;
            b->parent_before = world_pose(*parent);
        }
    }
    if (!any) return;
    for (BodyRec* b : placed_bodies) {
        if (!wants_write(*b)) continue;
        const btTransform& t = b->body->getWorldTransform();
        glm::quat rotation = to_glm(t.getRotation());
        // Goes from Bullet's centre of mass back to the object's origin, the reverse of
        // body_transform().
        glm::vec3 position = to_glm(t.getOrigin()) - rotation * b->com;
        Transform& tr = b->rb->object().transform();
        if (b->carried) {
            const Pose& p = b->parent_before;
            glm::quat inverse = glm::conjugate(p.rotation);
            // The local pose is taken against the parent's old place. If a platform goes from x =
            // 10 to 11 while the player is simulated at 10.5, the local value is 0.5 and the
            // player ends at 11.5.
            tr.local_position = (inverse * (position - p.position)) / p.scale;
            tr.local_rotation = inverse * rotation;
        } else {
            // World values are turned into local ones through the parent, which already has its
            // new pose since parents come first.
            tr.set_position(position);
            tr.set_rotation(rotation);
        }
        // For a carried body this is the simulated pose, short of the carry. The next sync() finds
        // the difference and moves the Bullet body after it.
        b->pose.position = position;
        b->pose.rotation = rotation;
        b->moved_by_target = true; // written: its watch is refreshed below
    }
    // Read back after every write: a child body's links include its parent's new values.
    // A carried body's watch is left as it was, so the next step sees the carry and moves
    // the simulated body along.
    for (BodyRec* b : placed_bodies)
        if (b->in_world && b->moved_by_target && !b->carried) b->watch.capture(b->rb->object());
}

void PhysicsWorld::Impl::gather() {
    // Turns Bullet's contact manifolds into a list of touching pairs sorted by key, then merges it
    // with the last list to learn which pairs are new, lasting or ended. Nothing is called here;
    // dispatch() reads the result.
    raw.clear();
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
        // Bullet keeps contacts for surfaces that are merely close. Triggers count from real
        // overlap, while solid contacts are reported up to contact_offset apart.
        float limit = trigger ? 0.f : contact_offset;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            ColliderRec* ca = collider_at(oa, pt.m_index0);
            ColliderRec* cb = collider_at(ob, pt.m_index1);
            // Cached contacts may be older than a change of the rules, so the rules are asked
            // again. A contact whose child cannot be named is dropped.
            if (!ca || !cb || !may_touch(*ca, *cb)) continue;
            glm::vec3 normal = to_glm(pt.m_normalWorldOnB); // towards A
            // Stored normals point towards the lower slot. With A in slot 9 and B in slot 4,
            // Bullet's normal towards A is turned round to face B.
            if (cb->slot < ca->slot) normal = -normal;
            glm::vec3 point = (to_glm(pt.getPositionWorldOnA()) + to_glm(pt.getPositionWorldOnB())) * 0.5f;
            raw.push_back({pair_key(ca->slot, cb->slot), {point, normal, pt.getDistance()}});
        }
    }
    // Brings contacts of one pair together, even from several manifolds, and puts them in the
    // order of the previous list, which the merge needs.
    std::sort(raw.begin(), raw.end(), [](const RawContact& a, const RawContact& b) { return a.key < b.key; });

    points.clear();
    next_pairs.clear();
    size_t k = 0; // into the previous pairs
    // A pair that stopped touching is kept, flagged gone, until its exits are delivered.
    auto vanish = [&](Pair& old) {
        // A dead pair has had its exits, and one that nobody heard of owes none. Others are kept,
        // even over several steps, until dispatch() has delivered them.
        if (old.dead || !old.heard()) return;
        Pair p = old;
        p.gone = true;
        p.first = p.count = 0;
        next_pairs.push_back(p);
    };
    for (size_t i = 0; i < raw.size();) {
        uint64_t key = raw[i].key;
        size_t end = i;
        while (end < raw.size() && raw[end].key == key)
            ++end;
        auto lo = static_cast<uint32_t>(key >> 32), hi = static_cast<uint32_t>(key);
        const ColliderRec& a = *colliders[lo];
        const ColliderRec& b = *colliders[hi];
        Pair p{key, lo, a.gen, hi, b.gen};
        p.first = static_cast<uint32_t>(points.size());
        p.count = static_cast<uint32_t>(end - i);
        p.trigger = a.trigger || b.trigger;
        for (size_t j = i; j < end; ++j)
            points.push_back(raw[j].point);
        // Old pairs with a smaller key have no contact now. Walking both sorted lists side by side
        // avoids a search per pair.
        while (k < pairs.size() && pairs[k].key < key)
            vanish(pairs[k++]);
        // The same key may be there twice: a pair still owed its exits, and a live one.
        while (k < pairs.size() && pairs[k].key == key) {
            Pair& old = pairs[k++];
            // The same two registrations still touch, so what each side has heard carries over and
            // the next call is a stay. Where the generations differ, the slot holds another
            // collider and the contact is new.
            if (!old.dead && !old.gone && old.lo_gen == p.lo_gen && old.hi_gen == p.hi_gen) {
                p.heard_lo = old.heard_lo;
                p.heard_hi = old.heard_hi;
            } else {
                // Goes in ahead of the live pair, so the old exits are delivered before the new
                // enter.
                vanish(old);
            }
        }
        next_pairs.push_back(p);
        i = end;
    }
    while (k < pairs.size())
        vanish(pairs[k++]);
    // Swapping keeps the memory of both lists for the next step.
    pairs.swap(next_pairs);
}

void PhysicsWorld::Impl::deliver_side(Collider& self, Collider& other, bool trigger, int phase,
                                      std::span<const ContactPoint> contacts, glm::vec3 relative_velocity,
                                      Rigidbody* self_body, Rigidbody* other_body) {
    // Tells one side of a pair about the other. Phase 0 is enter, 1 stay and 2 exit. Components on
    // the collider's object hear it first, then those on its body's object if that is a different
    // one.
    Collision collision;
    if (!trigger) {
        collision.collider = &other;
        collision.this_collider = &self;
        collision.rigidbody = other_body;
        collision.object = &other.object();
        collision.contacts = contacts;
        glm::vec3 sum(0.f);
        for (const ContactPoint& c : contacts)
            sum += c.normal;
        float len = glm::length(sum);
        // An exit has no contacts, and opposite normals can cancel out; both give a zero normal.
        collision.normal = len > 0 ? sum / len : glm::vec3(0.f);
        collision.relative_velocity = relative_velocity;
    }
    auto call = [&](Component& c) {
        if (trigger) {
            if (phase == 0)
                c.on_trigger_enter(other);
            else if (phase == 1)
                c.on_trigger_stay(other);
            else
                c.on_trigger_exit(other);
        } else {
            if (phase == 0)
                c.on_collision_enter(collision);
            else if (phase == 1)
                c.on_collision_stay(collision);
            else
                c.on_collision_exit(collision);
        }
    };
    // A callback may tear down either side at once (destroy_immediate); nobody after it
    // is handed what it freed.
    Ref<Component> other_alive(&other);
    auto to_object = [&](SceneObject& obj) {
        Ref<SceneObject> guard(&obj);
        // An object that is inactive or being destroyed gets no callbacks.
        if (!obj.active_in_hierarchy() || obj.destroying()) return;
        // The count is fixed beforehand, so components added by a callback do not hear this event.
        // The list is fetched anew and indexed each time, because a callback may change it.
        size_t n = obj.components().size();
        for (size_t i = 0; i < n; ++i) {
            SceneObject* o = guard.get();
            if (!o || !o->active_in_hierarchy() || !other_alive) return;
            const auto& list = o->components();
            if (i >= list.size()) return;
            Component* c = list[i].get();
            if (c && !c->destroyed()) call(*c);
        }
    };
    // Both objects are held before the first callback, which may destroy either one. Afterwards
    // they are compared and used only if they still exist.
    Ref<SceneObject> self_object(&self.object());
    Ref<SceneObject> body_object(self_body ? &self_body->object() : nullptr);
    to_object(self.object());
    if (body_object && self_object && body_object.get() != self_object.get()) to_object(*body_object);
}

void PhysicsWorld::Impl::deliver(Pair& p) {
    // Each side in turn; any callback may end the pair (a removal flags it dead and sends
    // the exits itself) or mark an object for destruction, so check again before each.
    for (int side = 0; side < 2; ++side) {
        ColliderRec* a = live_collider(p.lo, p.lo_gen);
        ColliderRec* b = live_collider(p.hi, p.hi_gen);
        if (p.dead || !a || !b) return;
        // An object marked for destruction hears nothing more; its exits come when it goes.
        if (a->collider->object().destroying() || b->collider->object().destroying()) return;
        ColliderRec* self = side == 0 ? a : b;
        ColliderRec* other = side == 0 ? b : a;
        bool& heard = side == 0 ? p.heard_lo : p.heard_hi;
        int phase;
        if (p.gone) {
            if (!heard) continue;
            // The flag is changed before the callback runs. If the callback removes a collider,
            // remove_collider() reads these flags to decide which sides still need an exit.
            heard = false;
            phase = 2;
        } else {
            // Each side has its own flag, so one side may hear its enter while the other is
            // already at stay.
            phase = heard ? 1 : 0;
            heard = true;
        }
        std::span<const ContactPoint> contacts(points.data() + p.first, p.count);
        if (side == 1) {
            // Stored normals face the lower slot, and this is the other side. The flipped copy
            // lives in a shared buffer that the next delivery overwrites.
            flipped.clear();
            for (const ContactPoint& c : contacts)
                flipped.push_back({c.point, -c.normal, c.separation});
            contacts = std::span<const ContactPoint>(flipped);
        }
        // Speeds from before the step; scenery has none. A ball falling at 5 m/s onto a static
        // floor is told a relative velocity of +5 along y.
        glm::vec3 v_self = self->body ? self->body->pre_velocity : glm::vec3(0.f);
        glm::vec3 v_other = other->body ? other->body->pre_velocity : glm::vec3(0.f);
        deliver_side(*self->collider, *other->collider, p.trigger, phase, contacts, v_other - v_self,
                     self->body ? self->body->rb : nullptr, other->body ? other->body->rb : nullptr);
    }
}

void PhysicsWorld::Impl::dispatch() {
    // Indices, not iterators: callbacks can end contacts (which only flags pairs) but
    // nothing adds pairs until the next step.
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!pairs[i].dead) deliver(pairs[i]);
}

// ---- queries -----------------------------------------------------------------------------

void PhysicsWorld::Impl::fill_hit(RaycastHit& hit, const ColliderRec& r, glm::vec3 point, glm::vec3 normal,
                                  float distance) const {
    hit.collider = r.collider;
    hit.object = &r.collider->object();
    hit.rigidbody = r.body ? r.body->rb : nullptr;
    hit.point = point;
    // Normalised here because the shapes' tests may hand over a vector that is only roughly of
    // unit length.
    float len = glm::length(normal);
    hit.normal = len > 0 ? normal / len : glm::vec3(0.f);
    hit.distance = distance;
}

namespace {

bool object_ok(const PhysicsWorld::Impl& w, const btCollisionObject* obj, int mask, bool triggers) {
    auto* p = static_cast<const PhysObject*>(obj->getUserPointer());
    if (!p) return false;
    if (p->kind == PhysObject::Kind::collider)
        return w.query_ok(*static_cast<const ColliderRec*>(p), mask, triggers);
    // For a body this is a first sieve over the layers of its colliders together; the one that was
    // hit is judged on its own later.
    return (static_cast<const BodyRec*>(p)->layer_bits & static_cast<uint32_t>(mask)) != 0;
}

// Collects ray hits: the closest one, or every collider's nearest. `lambda` is the ray's
// remaining reach as a fraction of its length; it shrinks with each closer hit, which
// lets the tree walk skip whatever lies beyond.
struct RayCollector {
    const PhysicsWorld::Impl& w;
    int mask;
    bool triggers;
    btVector3 from, to;
    float length;
    RaycastHit* closest;
    std::vector<RaycastHit>* all;
    float lambda = 1.f;
    bool found = false;

    void accept(const ColliderRec& rec, float fraction, const btVector3& normal) {
        // A ray that starts inside a collider does not hit it.
        if (!(fraction > 0) || fraction > lambda) return;
        glm::vec3 point = to_glm(from.lerp(to, fraction));
        float distance = fraction * length;
        if (all) {
            // In this mode each collider appears once, at its nearest hit. lambda is left at full
            // length, since hits further on belong in the list too.
            for (RaycastHit& h : *all)
                if (h.collider == rec.collider) {
                    if (distance < h.distance) w.fill_hit(h, rec, point, to_glm(normal), distance);
                    return;
                }
            all->emplace_back();
            w.fill_hit(all->back(), rec, point, to_glm(normal), distance);
            return;
        }
        // From now on anything further along the ray is skipped.
        lambda = fraction;
        found = true;
        w.fill_hit(*closest, rec, point, to_glm(normal), distance);
    }
};

// Bullet's own ray tests, for the shapes without a closed-form one here (meshes).
struct BulletRay : btCollisionWorld::RayResultCallback {
    RayCollector& c;
    const ColliderRec& rec;
    const btTransform& at;
    BulletRay(RayCollector& collector, const ColliderRec& r, const btTransform& t)
        : c(collector), rec(r), at(t) {
        // When collecting all hits the fraction stays at 1, so Bullet reports further triangles as
        // well and accept() keeps the nearest one.
        m_closestHitFraction = c.all ? 1.f : c.lambda;
        // Meshes are solid from outside only, like every other shape: a ray from inside
        // a closed mesh does not hit its far wall.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal : at.getBasis() * r.m_hitNormalLocal;
        c.accept(rec, r.m_hitFraction, n);
        // Returning the shorter reach lets Bullet pass over triangles beyond it.
        if (!c.all) m_closestHitFraction = c.lambda;
        return m_closestHitFraction;
    }
};

void ray_shape(RayCollector& c, const ColliderRec& rec, const btCollisionShape& shape, const btTransform& at,
               btCollisionObject* obj) {
    // dir spans the whole ray, so the solutions below are fractions of its length, as accept()
    // expects.
    btVector3 dir = c.to - c.from;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // Slabs in the box's own frame; the entry face gives the normal.
        btVector3 o = at.invXform(c.from);
        btVector3 d = at.getBasis().transpose() * dir;
        btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = 0;
        for (int a = 0; a < 3; ++a) {
            // Parallel to this pair of faces the ray is either between them all along or misses
            // the box.
            if (std::abs(d[a]) < 1e-12f) {
                if (std::abs(o[a]) > half[a]) return;
                continue;
            }
            // A ray from x = -3 to x = 5 against a box from -1 to 1 enters at 2 / 8 = 0.25 and
            // leaves at 0.5. The latest entry over the three axes counts, and it must not lie
            // behind the earliest exit.
            float t0 = (-half[a] - o[a]) / d[a], t1 = (half[a] - o[a]) / d[a];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = a;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (enter <= 0) return; // starts inside, or the box is behind
        btVector3 n(0, 0, 0);
        // The entry face looks against the ray along that axis.
        n[axis] = d[axis] > 0 ? -1.f : 1.f;
        c.accept(rec, enter, at.getBasis() * n);
        return;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        float r = static_cast<const btSphereShape&>(shape).getRadius();
        btVector3 oc = c.from - at.getOrigin();
        // Solves |oc + t * dir| = r for the smaller t. From x = -3 with dir 8 and radius 1: a =
        // 64, b = -24, k = 8, so disc = 64 and t = (24 - 8) / 64 = 0.25.
        float a = dir.length2(), b = oc.dot(dir), k = oc.length2() - r * r;
        if (k <= 0) return; // starts inside
        float disc = b * b - a * k;
        if (disc < 0) return;
        float t = (-b - std::sqrt(disc)) / a;
        if (t <= 0) return;
        c.accept(rec, t, (oc + dir * t) / r);
        return;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        // The union of a cylinder and two end spheres: the ray enters it at the earliest
        // entry into any of the three.
        const auto& cap = static_cast<const btCapsuleShape&>(shape);
        int axis = cap.getUpAxis();
        // The half height reaches to the centres of the end spheres and leaves out the caps.
        float r = cap.getRadius(), h = cap.getHalfHeight();
        btVector3 o = at.invXform(c.from);
        btVector3 d = at.getBasis().transpose() * dir;
        btVector3 op = o, dp = d;
        // Without their parts along the axis, origin and direction describe the ray against an
        // endless cylinder, as a circle in a plane.
        op[axis] = 0;
        dp[axis] = 0;
        btVector3 ends[2] = {btVector3(0, 0, 0), btVector3(0, 0, 0)};
        ends[0][axis] = -h;
        ends[1][axis] = h;
        if ((op.length2() <= r * r && std::abs(o[axis]) <= h) || (o - ends[0]).length2() <= r * r ||
            (o - ends[1]).length2() <= r * r)
            return; // starts inside
        float best = BT_LARGE_FLOAT;
        btVector3 normal(0, 0, 0);
        float a2 = dp.length2();
        // A ray along the axis cannot enter through the side; only the end spheres count then.
        if (a2 > 1e-12f) {
            float b = op.dot(dp), k = op.length2() - r * r, disc = b * b - a2 * k;
            if (disc >= 0) {
                float t = (-b - std::sqrt(disc)) / a2;
                // The side counts only between the two end centres. Beyond them the spheres below
                // decide.
                if (t > 0 && std::abs(o[axis] + t * d[axis]) <= h) {
                    best = t;
                    normal = (op + dp * t) / r;
                }
            }
        }
        float a1 = d.length2();
        for (const btVector3& e : ends) {
            btVector3 oc = o - e;
            float b = oc.dot(d), k = oc.length2() - r * r, disc = b * b - a1 * k;
            if (disc < 0) continue;
            float t = (-b - std::sqrt(disc)) / a1;
            if (t > 0 && t < best) {
                best = t;
                normal = (oc + d * t) / r;
            }
        }
        if (best < BT_LARGE_FLOAT) c.accept(rec, best, at.getBasis() * normal);
        return;
    }
    default: {
        // Meshes go through Bullet's own test, which needs the ray as two transforms.
        BulletRay cb(c, rec, at);
        btTransform from(btQuaternion::getIdentity(), c.from), to(btQuaternion::getIdentity(), c.to);
        btCollisionWorld::rayTestSingle(from, to, obj, &shape, at, cb);
        return;
    }
    }
}

// Tests one broad phase object: a standalone collider directly, a body child by child, since its
// colliders may differ in layer. The summary of layers rejects the whole body early.
void ray_object(RayCollector& c, btCollisionObject* obj) {
    auto* p = static_cast<PhysObject*>(obj->getUserPointer());
    if (!p) return;
    if (p->kind == PhysObject::Kind::collider) {
        auto& r = *static_cast<ColliderRec*>(p);
        if (c.w.query_ok(r, c.mask, c.triggers)) ray_shape(c, r, *r.shape, obj->getWorldTransform(), obj);
        return;
    }
    auto& b = *static_cast<BodyRec*>(p);
    if (!(b.layer_bits & static_cast<uint32_t>(c.mask))) return;
    const btCompoundShape& compound = *b.compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        auto* r =
            static_cast<ColliderRec*>(static_cast<PhysObject*>(compound.getChildShape(i)->getUserPointer()));
        if (!r || !c.w.query_ok(*r, c.mask, c.triggers)) continue;
        ray_shape(c, *r, *compound.getChildShape(i), obj->getWorldTransform() * compound.getChildTransform(i),
                  obj);
    }
}

// Does the ray, up to `reach` of its length, cross the box?
bool ray_crosses(const btDbvtVolume& v, const btVector3& from, const btVector3& inverse, float reach) {
    // Narrows the span from 0 to `reach` by each axis in turn; the box is missed as soon as
    // nothing is left. Passing the best hit so far as the reach prunes whole branches of the tree.
    float t0 = 0, t1 = reach;
    for (int a = 0; a < 3; ++a) {
        float ta = (v.Mins()[a] - from[a]) * inverse[a], tb = (v.Maxs()[a] - from[a]) * inverse[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// Keeps the nearest collider a swept shape runs into. Layers and triggers are judged twice:
// roughly per object before the sweep, and exactly per collider on a hit.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl& w;
    int mask;
    bool triggers;
    float length;
    RaycastHit& hit;
    bool found = false;

    SweepCallback(const PhysicsWorld::Impl& world, float len, int m, bool tr, RaycastHit& h)
        : w(world), mask(m), triggers(tr), length(len), hit(h) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return object_ok(w, static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        const btCollisionObject* obj = r.m_hitCollisionObject;
        // For a compound, Bullet gives the child's index here; without shape info, -1 leaves it to
        // collider_at() to find an only child.
        ColliderRec* rec = w.collider_at(obj, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // A sweep that starts touching a collider reports it at 0; that one is not in the
        // way, it is where the sweep began.
        if (!rec || !w.query_ok(*rec, mask, triggers) || r.m_hitFraction <= 0) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n =
            normal_in_world ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet skips what lies beyond this fraction, so it is shortened along with the stored
        // hit.
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        // Despite its name, the hit point of a sweep is already in world space.
        w.fill_hit(hit, *rec, to_glm(r.m_hitPointLocal), to_glm(n), r.m_hitFraction * length);
        return r.m_hitFraction;
    }
};

// Makes the direction unit length and limits the distance, changing both in place. The comparisons
// are written negated so that NaN fails them too. A zero or infinite direction gives no query.
bool valid_direction(glm::vec3& direction, float& max_distance) {
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len) || !(max_distance > 0)) return false;
    direction /= len;
    max_distance = std::min(max_distance, PhysicsWorld::max_query_distance);
    return true;
}

} // namespace

bool PhysicsWorld::Impl::ray(glm::vec3 origin, glm::vec3 direction, float max_distance, int mask,
                             QueryTriggers triggers, RaycastHit* closest, std::vector<RaycastHit>* all) {
    flush();
    if (all) all->clear();
    if (!valid_direction(direction, max_distance)) return false;
    // Takes the hit when the caller only asks whether there is one, so the collector can write to
    // `closest` without a test.
    RaycastHit scratch;
    RayCollector c{*this,
                   mask,
                   hit_triggers(triggers),
                   to_bt(origin),
                   to_bt(origin + direction * max_distance),
                   max_distance,
                   closest ? closest : &scratch,
                   all};
    // Our own walk of the broad phase's trees, nearer child first, so a closest-hit ray
    // stops looking past its best hit so far.
    btVector3 d = c.to - c.from;
    // A zero component gets a huge finite inverse. With infinity, a box face exactly at the origin
    // would give 0 * infinity, which is NaN.
    btVector3 inverse(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT, d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                      d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
    for (btDbvt& set : broadphase->m_sets) {
        if (!set.m_root) continue;
        node_stack.resize(0);
        node_stack.push_back(set.m_root);
        while (node_stack.size() > 0) {
            const btDbvtNode* n = node_stack[node_stack.size() - 1];
            node_stack.pop_back();
            // Tested when a node is taken off the stack, not when it is put on, because a hit
            // found in between may have shortened the reach.
            if (!ray_crosses(n->volume, c.from, inverse, c.lambda)) continue;
            if (n->isleaf()) {
                ray_object(c, static_cast<btCollisionObject*>(
                                  static_cast<btBroadphaseProxy*>(n->data)->m_clientObject));
                continue;
            }
            const btDbvtNode* near_child = n->childs[0];
            const btDbvtNode* far_child = n->childs[1];
            // If the first child's centre lies further along the ray, the two are swapped. The far
            // one is pushed first, so the near one is looked at next.
            if ((near_child->volume.Center() - far_child->volume.Center()).dot(d) > 0)
                std::swap(near_child, far_child);
            node_stack.push_back(far_child);
            node_stack.push_back(near_child);
        }
    }
    if (all) {
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return !all->empty();
    }
    return c.found;
}

bool PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btTransform& from, glm::vec3 direction,
                               float max_distance, int mask, QueryTriggers triggers, RaycastHit& hit) {
    // A shape enabled or changed through refresh() this frame has to be in the broad phase before
    // the sweep starts.
    flush();
    if (!valid_direction(direction, max_distance)) return false;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + to_bt(direction * max_distance));
    SweepCallback cb(*this, max_distance, mask, hit_triggers(triggers), hit);
    world->convexSweepTest(&shape, from, to, cb, 0.f);
    return cb.found;
}

// Counts colliders that the shape overlaps, and lists them if asked. Without a list it stops
// testing after the first, so the count is then 0 or 1. Mesh colliders are tested by their
// surface.
int PhysicsWorld::Impl::overlap(const btConvexShape& shape, const btTransform& at, int mask,
                                QueryTriggers triggers, std::vector<Collider*>* out) {
    flush();
    if (out) out->clear();
    bool with_triggers = hit_triggers(triggers);
    btVector3 lo, hi;
    shape.getAabb(at, lo, hi);
    int count = 0;
    for_each_in_box(lo, hi, [&](btCollisionObject* obj) {
        if (!out && count > 0) return; // only asked whether anything is there
        auto* p = static_cast<PhysObject*>(obj->getUserPointer());
        if (!p) return;
        if (p->kind == PhysObject::Kind::collider) {
            auto& r = *static_cast<ColliderRec*>(p);
            if (!query_ok(r, mask, with_triggers) ||
                !shape_overlap(shape, at, *r.shape, obj->getWorldTransform()))
                return;
            ++count;
            if (out) out->push_back(r.collider);
            return;
        }
        auto& b = *static_cast<BodyRec*>(p);
        if (!(b.layer_bits & static_cast<uint32_t>(mask))) return;
        const btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            auto* r = static_cast<ColliderRec*>(
                static_cast<PhysObject*>(compound.getChildShape(i)->getUserPointer()));
            if (!r || !query_ok(*r, mask, with_triggers)) continue;
            // A child's place is relative to the centre of mass, which is where the body's
            // transform sits.
            btTransform t = obj->getWorldTransform() * compound.getChildTransform(i);
            if (!shape_overlap(shape, at, *compound.getChildShape(i), t)) continue;
            ++count;
            if (!out) return;
            out->push_back(r->collider);
        }
    });
    return count;
}

// ---- the public face ---------------------------------------------------------------------

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(glm::vec3 g) {
    impl_->gravity = g;
    impl_->world->setGravity(to_bt(g));
    // Bullet keeps a copy of gravity per body and passes the world's change on to awake ones only.
    // This loop reaches the sleeping bodies too, and wakes them so that they react.
    for (BodyRec* b : impl_->placed_bodies) {
        if (!b->in_world || b->settings.is_kinematic) continue;
        b->body->setGravity(b->settings.use_gravity ? to_bt(g) : btVector3(0, 0, 0));
        b->body->activate(true);
    }
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) return;
    uint32_t* m = impl_->collide_mask;
    uint32_t before_a = m[a], before_b = m[b];
    if (ignore) {
        // Both rows are written, so either order of the two layers gives the same answer.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Asking for what already holds must not drop contacts throughout the world.
    if (m[a] != before_a || m[b] != before_b) impl_->drop_all_contacts();
}

bool PhysicsWorld::layer_collision_ignored(int a, int b) const {
    if (a < 0 || a >= layer_count || b < 0 || b >= layer_count) return false;
    return !((impl_->collide_mask[a] >> b) & 1u);
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t key = pair_key(a.serial_, b.serial_);
    if (ignore) {
        // The counts move only when the pair is really added or removed, so repeated calls leave
        // them right. Serials are used as the key, so the setting also holds while a collider is
        // disabled.
        if (!impl_->ignored.insert(key).second) return;
        ++a.ignore_count_;
        ++b.ignore_count_;
    } else {
        if (!impl_->ignored.erase(key)) return;
        --a.ignore_count_;
        --b.ignore_count_;
    }
    // Contacts cached for the pair end (or may begin) at the next step.
    for (Collider* c : {&a, &b}) {
        ColliderRec* r = impl_->rec(*c);
        // A collider that is not registered has no contacts to drop.
        if (!r) continue;
        if (r->mode == ColliderRec::Mode::standalone)
            impl_->drop_contacts(r->object.get());
        else if (r->mode == ColliderRec::Mode::child && r->body->in_world)
            impl_->drop_contacts(r->body->body.get());
    }
}

bool PhysicsWorld::collision_ignored(const Collider& a, const Collider& b) const {
    // The counts answer most cases without a search: a pair in the set has raised both.
    return a.ignore_count_ && b.ignore_count_ && impl_->ignored.count(pair_key(a.serial_, b.serial_));
}

void PhysicsWorld::step(float dt) {
    // Rejects zero, negative and NaN steps alike.
    if (!(dt > 0)) return;
    impl_->sync(dt);
    // Bullet files scenery into its tree of resting objects one at a time, which leaves the
    // tree lopsided after a level loads; rebuilt whole, rays and sweeps walk far less of it.
    btDbvt& resting = impl_->broadphase->m_sets[1];
    // Rebuilt only after real growth. With 400 leaves at the last rebuild, the next comes once
    // there are more than 400 + 64 + 100 = 564.
    if (resting.m_leaves > impl_->balanced_leaves + 64 + impl_->balanced_leaves / 4) {
        resting.optimizeTopDown();
        impl_->balanced_leaves = resting.m_leaves;
    }
    // With 0 sub-steps allowed, Bullet advances by exactly dt in one go and interpolates nothing.
    impl_->world->stepSimulation(dt, 0, dt);
    // Poses go to the scene before contacts are gathered, and both are done before
    // dispatch_events() lets callbacks look at them.
    impl_->write_back();
    impl_->gather();
}

// Apart from step(), so callbacks run when Bullet is idle and may add, remove or move things. A
// pair that ended stays owed until this is called.
void PhysicsWorld::dispatch_events() {
    impl_->dispatch();
}

// Passes scene changes on without simulating. With dt at 0 drag has no effect, but requested moves
// are carried out.
void PhysicsWorld::sync_transforms() {
    impl_->sync(0.f);
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float max_distance,
                           int mask, QueryTriggers triggers) {
    return impl_->ray(origin, direction, max_distance, mask, triggers, &hit, nullptr);
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, int mask,
                           QueryTriggers triggers) {
    return impl_->ray(origin, direction, max_distance, mask, triggers, nullptr, nullptr);
}

int PhysicsWorld::raycast_all(glm::vec3 origin, glm::vec3 direction, std::vector<RaycastHit>& out,
                              float max_distance, int mask, QueryTriggers triggers) {
    // The list is cleared first, even when the direction turns out to be invalid, so the result
    // does not hold old hits.
    impl_->ray(origin, direction, max_distance, mask, triggers, nullptr, &out);
    return static_cast<int>(out.size());
}

// Returns a buffer owned by the world, which the next call of this overload overwrites.
const std::vector<RaycastHit>& PhysicsWorld::raycast_all(glm::vec3 origin, glm::vec3 direction,
                                                         float max_distance, int mask,
                                                         QueryTriggers triggers) {
    impl_->ray(origin, direction, max_distance, mask, triggers, nullptr, &impl_->ray_hits);
    return impl_->ray_hits;
}

bool PhysicsWorld::linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, int mask,
                            QueryTriggers triggers) {
    // ray() makes the difference unit length and takes its length as the limit. Two equal points
    // give no hit.
    return impl_->ray(start, end - start, glm::length(end - start), mask, triggers, &hit, nullptr);
}

bool PhysicsWorld::linecast(glm::vec3 start, glm::vec3 end, int mask, QueryTriggers triggers) {
    return impl_->ray(start, end - start, glm::length(end - start), mask, triggers, nullptr, nullptr);
}

bool PhysicsWorld::sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                               float max_distance, int mask, QueryTriggers triggers) {
    // A zero or negative radius becomes a tiny one, so the call acts much like a ray.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), to_bt(origin));
    return impl_->sweep(sphere, from, direction, max_distance, mask, triggers, hit);
}

namespace {
// A capsule between two end-sphere centres, as a Bullet shape and its pose.
btTransform capsule_pose(glm::vec3 p1, glm::vec3 p2) {
    glm::vec3 axis = p2 - p1;
    float len = glm::length(axis);
    glm::quat rot(1.f, 0.f, 0.f, 0.f);
    // Bullet's capsule stands along y, so y is turned onto the line between the points. When they
    // coincide there is no direction, and the capsule is a sphere that needs none.
    if (len > 1e-6f) rot = glm::quat(glm::vec3(0.f, 1.f, 0.f), axis / len);
    return btTransform(to_bt(rot), to_bt((p1 + p2) * 0.5f));
}
} // namespace

bool PhysicsWorld::capsule_cast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
                                RaycastHit& hit, float max_distance, int mask, QueryTriggers triggers) {
    // The distance between the two end centres is just what Bullet takes as a capsule's height.
    btCapsuleShape capsule(std::max(radius, 1e-4f), glm::length(point2 - point1));
    return impl_->sweep(capsule, capsule_pose(point1, point2), direction, max_distance, mask, triggers, hit);
}

int PhysicsWorld::overlap_sphere(glm::vec3 position, float radius, std::vector<Collider*>& out, int mask,
                                 QueryTriggers triggers) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    return impl_->overlap(sphere, btTransform(btQuaternion::getIdentity(), to_bt(position)), mask, triggers,
                          &out);
}

// The result lives in a buffer of the world and is good until the next call of this overload.
const std::vector<Collider*>& PhysicsWorld::overlap_sphere(glm::vec3 position, float radius, int mask,
                                                           QueryTriggers triggers) {
    overlap_sphere(position, radius, impl_->overlaps, mask, triggers);
    return impl_->overlaps;
}

bool PhysicsWorld::check_capsule(glm::vec3 start, glm::vec3 end, float radius, int mask,
                                 QueryTriggers triggers) {
    btCapsuleShape capsule(std::max(radius, 1e-4f), glm::length(end - start));
    // Passing no list lets the search stop at the first collider found.
    return impl_->overlap(capsule, capsule_pose(start, end), mask, triggers, nullptr) > 0;
}

// Bodies still waiting for the next flush are not counted.
int PhysicsWorld::body_count() const {
    return static_cast<int>(std::count_if(impl_->placed_bodies.begin(), impl_->placed_bodies.end(),
                                          [](const BodyRec* b) { return b->in_world; }));
}

// Counts what is registered, including colliders still waiting for a place or without a shape.
int PhysicsWorld::collider_count() const {
    return impl_->collider_total;
}
int PhysicsWorld::static_collider_count() const {
    return impl_->static_count;
}

void PhysicsWorld::set_plain_scenery(bool plain) {
    if (plain == impl_->plain_scenery) return;
    // Scenery is taken out under the old setting and put back under the new one. Each object
    // remembers how it was added, but add_scenery() reads the flag, so it has to change between
    // the two loops.
    for (StaticEntry& e : impl_->statics)
        impl_->remove_scenery(*e.rec->object);
    impl_->plain_scenery = plain;
    for (StaticEntry& e : impl_->statics)
        impl_->add_scenery(*e.rec->object);
    // In plain mode Bullet refreshes the bounds of everything in its list on each step; otherwise
    // sleeping objects are passed by.
    impl_->world->setForceUpdateAllAabbs(plain);
}

// The count covers Bullet in the whole process, not one world.
uint64_t PhysicsWorld::backend_allocations() {
    return bullet::backend_allocations.load(std::memory_order_relaxed);
}

} // namespace eng
