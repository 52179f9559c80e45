/*
 * Carries an arrow from launch through flight and impact to its return to the pool.
 * InitializeProjectile must run before each flight, as it undoes what the last hit changed. While
 * `hit` is false, update probes ahead and passes contacts to HitTarget, which may turn one down
 * and let the flight go on. Once `hit` is set, update only counts down to recycling and watches
 * whether the struck collider is still there, calling Fall when it is not.
 */
#include "game/weapons/ArrowObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/mission/AmmoPickup.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/WeaponBehavior.h"
#include "game/weapons/WeaponEffects.h"

#include <cmath>
#include <vector>

namespace {

using A = ArrowObject;

const eng::ComponentRegistration<ArrowObject> reg("ArrowObject", [](auto& t) {
    t.field("damage", &A::damage)
        .field("damageAdd", &A::damageAdd)
        .field("force", &A::force)
        .field("waitDuration", &A::waitDuration)
        .field("hitCheckDist", &A::hitCheckDist)
        .field("rayMask", &A::rayMask)
        .field("velFactor", &A::velFactor)
        .field("visibleDelay", &A::visibleDelay)
        .field("objectPoolIndex", &A::objectPoolIndex)
        .field("damageAddAmt", &A::damageAddAmt)
        .field("hit", &A::hit)
        .field("falling", &A::falling)
        .field("AmmoPickupComponent", &A::AmmoPickupComponent)
        .op("InitializeProjectile", &A::InitializeProjectile);
});

CameraControl* Link() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->object().get_component<CameraControl>() : nullptr;
}

} // namespace

void ArrowObject::awake() {
    myBoxCol = get_component<eng::BoxCollider>();
    // The size and scale are kept before any hit alters them; InitializeProjectile restores both
    // from here.
    if (myBoxCol) initialColSize = myBoxCol->size;
    scale = transform().local_scale;
    if (!AmmoPickupComponent) AmmoPickupComponent = get_component<AmmoPickup>();
}

void ArrowObject::SetVisible(bool visible) {
    for (auto& c : object().components())
        if (auto* r = dynamic_cast<eng::MeshRenderer*>(c.get())) r->set_enabled(visible);
    for (eng::SceneObject* child : object().children())
        if (auto* r = child->get_component<eng::MeshRenderer>()) r->set_enabled(visible);
}

// Puts a used arrow back into launch state: pickup off, hidden, collider at its first size and a
// trigger, body dynamic and tag neutral. `startTime` then drives the delay before it shows.
void ArrowObject::InitializeProjectile() {
    hit = falling = false;
    if (AmmoPickupComponent) AmmoPickupComponent->set_enabled(false);
    SetVisible(false);
    if (myBoxCol) {
        myBoxCol->set_size(initialColSize);
        myBoxCol->set_is_trigger(true);
    }
    transform().local_scale = scale;
    if (auto* rb = get_component<eng::Rigidbody>()) rb->is_kinematic = false;
    object().set_tag("Untagged");
    // An arrow last stuck in something may still hang under its holder. The world pose is read
    // before the parent changes and written back after, so the launch position and direction
    // survive the move.
    if (AzuObjectPool::instance && object().parent() != &AzuObjectPool::instance->object()) {
        const glm::vec3 at = transform().position();
        const glm::quat rot = transform().rotation();
        object().set_parent(&AzuObjectPool::instance->object());
        transform().set_position(at);
        transform().set_rotation(rot);
    }
    startTime = static_cast<float>(eng::time().now);
}

void ArrowObject::update() {
    const float now = static_cast<float>(eng::time().now);
    if (!hit && now - startTime >= visibleDelay) SetVisible(true);
    if (!hit) {
        eng::RaycastHit info;
        // The probe grows with `velFactor`: at the default distance, 0 gives 0.4 m and 1 gives 1.6
        // m, so a faster arrow looks further ahead.
        const float reach = hitCheckDist * (1.f + 3.f * velFactor);
        if (eng::physics().raycast(transform().position(), transform().forward(), info, reach, rayMask,
                                   eng::QueryTriggers::ignore)) {
            HitTarget(info);
            // HitTarget leaves `hit` false for the player's capsule and for other arrows, and then
            // the arrow keeps flying.
            if (hit) return;
        }
        if (!falling)
            if (auto* rb = get_component<eng::Rigidbody>()) {
                const glm::vec3 v = rb->velocity();
                // Without the threshold a body at rest would give look_at a target equal to its
                // own position, which has no direction.
                if (glm::length(v) > 0.01f) transform().look_at(transform().position() + v);
            }
        return;
    }
    // Fall does not touch `hitTime`, so an arrow that dropped is still recycled `waitDuration`
    // seconds after its impact.
    if (now - hitTime >= waitDuration) {
        if (AzuObjectPool::instance)
            AzuObjectPool::instance->RecyclePooledObj(objectPoolIndex, &object());
        else
            object().set_active(false);
        return;
    }
    if (!falling && (!hitCol || !hitCol->is_active_and_enabled())) Fall();
}

void ArrowObject::Fall() {
    falling = true;
    // The world pose is saved because detaching from the holder changes what the local pose means.
    // `hit` stays true, so update neither probes nor steers the falling arrow.
    const glm::vec3 at = transform().position();
    const glm::quat rot = transform().rotation();
    object().set_parent(nullptr);
    transform().set_position(at);
    transform().set_rotation(rot);
    if (auto* rb = get_component<eng::Rigidbody>()) rb->is_kinematic = false;
    if (myBoxCol) myBoxCol->set_is_trigger(false);
    object().set_tag("Usable");
}

void ArrowObject::HitTarget(const eng::RaycastHit& hitInfo) {
    if (!hitInfo.collider || !hitInfo.object) return;
    CameraControl* link = Link();
    // Both refusals come before any state is changed, so a rejected contact leaves the flight as
    // it was.
    if (link && link->playerObj && hitInfo.collider == link->playerObj->get_component<eng::CapsuleCollider>())
        return;
    if (hitInfo.object->get_component<ArrowObject>()) return;

    auto* rb = get_component<eng::Rigidbody>();
    if (rb) {
        rb->set_velocity(glm::vec3(0.f));
        rb->is_kinematic = true;
    }
    object().set_tag("Usable");
    // Doubled across but not along the shaft, and always from the first size, so repeated hits
    // cannot keep enlarging it.
    if (myBoxCol) myBoxCol->set_size({initialColSize.x * 2.f, initialColSize.y * 2.f, initialColSize.z});
    if (AmmoPickupComponent) AmmoPickupComponent->set_enabled(true);
    transform().set_position(hitInfo.point);
    hitCol = hitInfo.collider;

    eng::Rigidbody* struck =
        hitInfo.rigidbody ? hitInfo.rigidbody : hitInfo.object->get_component_in_parent<eng::Rigidbody>();
    // Only a body moved by physics takes the impulse. A kinematic one, or a collider with no body,
    // gets the holder instead.
    if (struck && !struck->is_kinematic) {
        struck->add_force_at_position(transform().forward() * force, hitInfo.point, eng::ForceMode::impulse);
    } else {
        // Stuck to what it hit, through an empty holder so the target's scale leaves it alone.
        eng::SceneObject* holder = object().scene().create_object("Arrow Holder", hitInfo.object);
        holder->transform().set_position(hitInfo.point);
        emptyObject = holder;
        const glm::quat rot = transform().rotation();
        object().set_parent(holder);
        transform().set_position(hitInfo.point);
        transform().set_rotation(rot);
        // The holder outlasts the arrow's own wait by a second, 31 s against 30 s by default, so
        // it is still there when update hands the arrow back.
        object().scene().destroy(*holder, waitDuration + 1.f);
    }

    const float total = damage + damageAddAmt;
    eng::Camera* cam = eng::Camera::main();
    const glm::vec3 camPos = cam ? cam->transform().position() : transform().position();
    const bool damaged = WeaponBehavior::DamageByLayer(*hitInfo.object, total, transform().forward(), camPos,
                                                       &transform(), false);
    if (damaged && link && link->playerObj)
        if (auto* player = link->playerObj->get_component<FPSPlayer>()) player->UpdateHitTime();
    if (damaged && hitInfo.object->layer() == 13) {
        // Out of the body's middle towards where it went in, so it shows on the surface.
        const glm::vec3 centre = hitInfo.object->transform().position();
        const glm::vec3 out = hitInfo.point - centre;
        const float len = glm::length(out);
        // Places the arrow 0.15 from the centre along the line to the hit: centre x 0 and hit x
        // 0.3 give x 0.15. A hit at the very centre has no direction, and dividing by its length
        // would fail, so the arrow stays put.
        if (len > 1e-4f) transform().set_position(centre + out / len * 0.15f);
    }
    if (link && link->weaponObj)
        if (auto* effects = link->weaponObj->get_component<WeaponEffects>())
            effects->ImpactEffects(hitInfo.collider, hitInfo.point, false, true, hitInfo.normal);
    // `hitTime` is stamped along with `hit`, because update measures the wait from it as soon as
    // the flag is up.
    hitTime = static_cast<float>(eng::time().now);
    hit = true;
}
