/*
 * Pins two rigid bodies together at an anchor point with a Bullet constraint that locks
 * translation and limits rotation. fixed_update creates it once both bodies are in the world and
 * replaces it when either body pointer changes; disabling or destroying the component releases it.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsInternal.h"

#include <glm/trigonometric.hpp>

namespace eng {

namespace {

const ComponentRegistration<CharacterJoint> reg("CharacterJoint", [](auto& t) {
    t.field("connected_body", &CharacterJoint::connected_body)
        .field("anchor", &CharacterJoint::anchor)
        .field("limit", &CharacterJoint::limit);
});

} // namespace

CharacterJoint::~CharacterJoint() {
    release();
}

void CharacterJoint::on_disable() {
    release();
}

// Returns null unless the body is simulated, live and in the world, so fixed_update waits for it
// or drops the existing joint.
btRigidBody* CharacterJoint::body_of(Rigidbody* rb) const {
    if (!rb || !rb->simulated()) return nullptr;
    bullet::BodyRec* rec = physics().impl().rec(*rb);
    return rec && rec->live && rec->in_world ? rec->body.get() : nullptr;
}

void CharacterJoint::release() {
    if (!constraint_) return;
    // The world keeps only a raw pointer, so the constraint must leave it before reset() frees it.
    if (Engine::exists()) physics().impl().world->removeConstraint(constraint_.get());
    constraint_.reset();
    a_ = b_ = nullptr;
}

void CharacterJoint::fixed_update() {
    Rigidbody* own = get_component<Rigidbody>();
    btRigidBody* a = body_of(own);
    btRigidBody* b = body_of(connected_body.get());
    if (constraint_ && (a != a_ || b != b_)) release(); // a side was rebuilt or went away
    if (constraint_ || !a || !b) return;
    if (own->is_kinematic && connected_body->is_kinematic) return;

    // Both frames sit at the anchor with the world's axes, so the limits count from the
    // pose the bodies are in now.
    const btVector3 pivot = bullet::to_bt(transform().transform_point(anchor));
    btTransform world;
    world.setIdentity();
    world.setOrigin(pivot);
    const btTransform inA = a->getWorldTransform().inverse() * world;
    const btTransform inB = b->getWorldTransform().inverse() * world;
    auto joint = std::make_unique<btGeneric6DofConstraint>(*a, *b, inA, inB, true);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    // Bullet takes radians: a limit of 30 allows about 0.524 either way on each axis.
    const float l = glm::radians(limit);
    joint->setAngularLowerLimit(btVector3(-l, -l, -l));
    joint->setAngularUpperLimit(btVector3(l, l, l));
    // Passing true stops the two joined bodies from colliding with each other.
    physics().impl().world->addConstraint(joint.get(), true);
    constraint_ = std::move(joint);
    a_ = a;
    b_ = b;
}

} // namespace eng
