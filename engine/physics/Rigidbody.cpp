/*
 * Forwards calls on the component to the Bullet body that simulates it, and falls back to stored
 * values or the Transform while there is none. Enabling adds the component to the current engine's
 * physics world; disabling or destroying it takes it out. Accessors and actions go through
 * simulated_body() first, so a field written just before a call already counts in it. Velocities
 * set early wait in the component, while forces, torques, wake and sleep are dropped without a
 * dynamic body. Angular values are converted between degrees here and radians in Bullet.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

namespace {
const ComponentRegistration<Rigidbody> reg("Rigidbody", [](auto& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("freeze_rotation", &Rigidbody::freeze_rotation)
        .field("continuous", &Rigidbody::continuous)
        .op("set_velocity", &Rigidbody::set_velocity)
        .op("wake", &Rigidbody::wake)
        .op("sleep", &Rigidbody::sleep);
});

using bullet::to_bt;
using bullet::to_glm;

// The simulated body with this frame's field edits applied, or null while not simulated.
bullet::BodyRec* simulated_body(const Rigidbody& rb, PhysicsWorld* world) {
    if (!world) return nullptr;
    PhysicsWorld::Impl& w = world->impl();
    w.flush();
    bullet::BodyRec* b = w.rec(rb);
    // A record can exist while its body is outside the world; both cases return null, so callers
    // have one fallback to handle.
    if (!b || !b->in_world) return nullptr;
    // Callers test is_kinematic and scale by mass from the record's settings, not the public
    // fields, so these must be current before the record is handed out.
    w.refresh_settings(*b);
    return b;
}

// Null counts as not dynamic, so a true result also means the pointer may be dereferenced.
bool dynamic(const bullet::BodyRec* b) {
    return b && !b->settings.is_kinematic;
}

} // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // world_ starts null, so a component that was never enabled has nothing to remove.
    if (world_) world_->impl_->remove_body(*this);
}

void Rigidbody::on_enable() {
    Engine::current().physics().impl_->add_body(*this);
}

void Rigidbody::on_disable() {
    if (world_) world_->impl_->remove_body(*this);
}

bool Rigidbody::simulated() const {
    return simulated_body(*this, world_) != nullptr;
}

glm::vec3 Rigidbody::velocity() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    return b ? to_glm(b->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(glm::vec3 v) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!b) {
        velocity_ = v;
        return;
    }
    // The value is discarded here, not stored for a later switch to dynamic.
    if (b->settings.is_kinematic) return;
    b->body->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, and setting its velocity does not wake it.
    b->body->activate(true);
}

glm::vec3 Rigidbody::angular_velocity() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    return b ? glm::degrees(to_glm(b->body->getAngularVelocity())) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(glm::vec3 degrees_per_second) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!b) {
        angular_velocity_ = degrees_per_second;
        return;
    }
    if (b->settings.is_kinematic || b->settings.freeze_rotation) return;
    b->body->setAngularVelocity(to_bt(glm::radians(degrees_per_second)));
    b->body->activate(true);
}

glm::vec3 Rigidbody::position() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!b) return transform().position();
    const btTransform& t = b->body->getWorldTransform();
    // Bullet's origin is the centre of mass, and com is its offset in the body's own axes. With
    // the origin at (5, 0, 0), com (0, 1, 0) and a quarter turn about z, the rotated offset is
    // (-1, 0, 0) and the object is at (6, 0, 0).
    return to_glm(t.getOrigin()) - to_glm(t.getRotation()) * b->com;
}

glm::quat Rigidbody::rotation() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    return b ? to_glm(b->body->getWorldTransform().getRotation()) : transform().rotation();
}

glm::vec3 Rigidbody::world_center_of_mass() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    return b ? to_glm(b->body->getCenterOfMassPosition()) : transform().position();
}

void Rigidbody::add_force(glm::vec3 f, ForceMode mode) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!dynamic(b)) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::force:
        body.applyCentralForce(to_bt(f));
        break;
    case ForceMode::acceleration:
        // Bullet divides by mass, so multiplying first cancels it: 3 m/s² on a 2 kg body is
        // applied as 6 N.
        body.applyCentralForce(to_bt(f * b->settings.mass));
        break;
    case ForceMode::impulse:
        body.applyCentralImpulse(to_bt(f));
        break;
    case ForceMode::velocity_change:
        body.applyCentralImpulse(to_bt(f * b->settings.mass));
        break;
    }
    body.activate(true);
}

void Rigidbody::add_force_at_position(glm::vec3 f, glm::vec3 world_point, ForceMode mode) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!dynamic(b)) return;
    btRigidBody& body = *b->body;
    // Bullet takes the point relative to the centre of mass, in world axes; a zero arm gives no
    // turn.
    btVector3 arm = to_bt(world_point) - body.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::force:
        body.applyForce(to_bt(f), arm);
        break;
    case ForceMode::acceleration:
        // Mass cancels for the linear part only; how fast the body turns still depends on its
        // inertia.
        body.applyForce(to_bt(f * b->settings.mass), arm);
        break;
    case ForceMode::impulse:
        body.applyImpulse(to_bt(f), arm);
        break;
    case ForceMode::velocity_change:
        body.applyImpulse(to_bt(f * b->settings.mass), arm);
        break;
    }
    body.activate(true);
}

void Rigidbody::add_torque(glm::vec3 torque, ForceMode mode) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!dynamic(b) || b->settings.freeze_rotation) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::force:
        body.applyTorque(to_bt(torque));
        break;
    case ForceMode::impulse:
        body.applyTorqueImpulse(to_bt(torque));
        break;
    case ForceMode::velocity_change:
        // Added straight to the velocity, so inertia plays no part: 180 adds about 3.14 rad/s.
        body.setAngularVelocity(body.getAngularVelocity() + to_bt(glm::radians(torque)));
        break;
    case ForceMode::acceleration: {
        // Torque = inertia * angular acceleration; the body holds the inverse inertia.
        btMatrix3x3 inverse = body.getInvInertiaTensorWorld();
        // A nearly singular matrix has no usable inverse, so the call ends without applying torque
        // or waking the body.
        if (std::abs(inverse.determinant()) < 1e-12f) return;
        body.applyTorque(inverse.inverse() * to_bt(glm::radians(torque)));
        break;
    }
    }
    body.activate(true);
}

void Rigidbody::add_explosion_force(float force, glm::vec3 position, float radius, float upwards_modifier,
                                    ForceMode mode) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!dynamic(b)) return;
    glm::vec3 com = to_glm(b->body->getCenterOfMassPosition());
    float falloff = 1.f;
    if (radius > 0) {
        float d = glm::length(com - position);
        // With radius 10, a body 4 m away gets 0.6 of the force; at 10 m or beyond it is left
        // untouched and not woken.
        if (d >= radius) return;
        falloff = 1.f - d / radius;
    }
    // Only the direction uses the lowered point; the fall-off above used the real distance. A
    // centre of mass 3 m along x from the blast, with a modifier of 4, gives (3, 4, 0) and so the
    // direction (0.6, 0.8, 0).
    glm::vec3 away = com - (position - glm::vec3(0.f, upwards_modifier, 0.f));
    float len = glm::length(away);
    // A body exactly on the point has no direction away from it; straight up avoids dividing by
    // zero.
    glm::vec3 dir = len > 1e-6f ? away / len : glm::vec3(0.f, 1.f, 0.f);
    add_force(dir * (force * falloff), mode);
}

void Rigidbody::move_position(glm::vec3 world_position) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!b) {
        transform().set_position(world_position);
        return;
    }
    // Only a request is recorded, and a later call before it is used replaces the target. Rotation
    // has its own flag, so either can be pending alone.
    b->has_move_position = true;
    b->move_position = world_position;
}

void Rigidbody::move_rotation(glm::quat world_rotation) {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!b) {
        transform().set_rotation(world_rotation);
        return;
    }
    b->has_move_rotation = true;
    b->move_rotation = world_rotation;
}

void Rigidbody::wake() {
    if (bullet::BodyRec* b = simulated_body(*this, world_); dynamic(b)) b->body->activate(true);
}

void Rigidbody::sleep() {
    bullet::BodyRec* b = simulated_body(*this, world_);
    if (!dynamic(b)) return;
    // Cleared first, so the body does not resume its old motion when something wakes it.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced variant sets the state even where Bullet's setActivationState would refuse, as
    // when deactivation is disabled.
    b->body->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::is_sleeping() const {
    bullet::BodyRec* b = simulated_body(*this, world_);
    return dynamic(b) && b->body->getActivationState() == ISLAND_SLEEPING;
}

} // namespace eng
