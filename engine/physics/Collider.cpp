/*
 * Ties a collider component to the physics world: enabling registers it, disabling takes it out,
 * and the setters write a field and push it through at once. The world fills in and clears world_
 * and slot_, through which the other methods find their record. Questions about the body flush
 * queued placement first, so they answer for components enabled this frame.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsInternal.h"

namespace eng {

namespace {
const ComponentRegistration<Collider> reg("Collider", [](auto& t) {
    t.field("is_trigger", &Collider::is_trigger)
        .field("material", &Collider::material)
        .field("center", &Collider::center);
});

uint32_t next_serial() {
    static uint32_t serial = 0;
    return ++serial;
}
} // namespace

Collider::Collider() : serial_(next_serial()) {}

Collider::~Collider() {
    // Silent, because the derived part is already gone and an exit callback would be handed a
    // half-destroyed collider.
    if (world_) world_->impl_->remove_collider(*this, true);
}

Rigidbody* Collider::attached_rigidbody() const {
    if (!world_) return nullptr;
    PhysicsWorld::Impl& w = *world_->impl_;
    w.flush();
    bullet::ColliderRec* r = w.rec(*this);
    return r && r->body ? r->body->rb : nullptr;
}

SceneObject& Collider::body_object() const {
    Rigidbody* body = attached_rigidbody();
    return body ? body->object() : object();
}

bool Collider::simulated() const {
    if (!world_) return false;
    PhysicsWorld::Impl& w = *world_->impl_;
    w.flush();
    bullet::ColliderRec* r = w.rec(*this);
    return r && r->mode != bullet::ColliderRec::Mode::none;
}

void Collider::refresh() {
    if (world_) world_->impl_->refresh_collider(*this);
}

void Collider::set_is_trigger(bool trigger) {
    is_trigger = trigger;
    refresh();
}

void Collider::set_center(glm::vec3 local_center) {
    center = local_center;
    refresh();
}

void Collider::on_enable() {
    Engine::current().physics().impl_->add_collider(*this);
}

void Collider::on_disable() {
    if (world_) world_->impl_->remove_collider(*this);
}

void Collider::on_destroy() {
    // Ignored pairs outlast disabling and end here.
    if (ignore_count_) Engine::current().physics().impl_->forget_ignores(*this);
}

} // namespace eng
