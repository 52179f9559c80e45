/*
 * Turns the first hit, whatever its damage, into a fall by handing the apple's body over to
 * physics, adding a body first if there is none.
 */
#include "game/scenery/AppleFall.h"

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

namespace {

const eng::ComponentRegistration<AppleFall> reg("AppleFall", [](auto& t) {
    t.field("fallen", &AppleFall::fallen).op("ApplyDamage", &AppleFall::ApplyDamage);
});

} // namespace

void AppleFall::ApplyDamage(float) {
    if (fallen) return;
    fallen = true;
    auto* body = get_component<eng::Rigidbody>();
    if (!body) body = object().add_component<eng::Rigidbody>();
    body->is_kinematic = false;
    body->use_gravity = true;
    body->wake();
}
