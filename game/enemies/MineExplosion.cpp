/*
 * Settles a mine on the ground, then takes it from the first contact or damage through explosion,
 * blast and removal. The same class runs on the mine and on its trigger child: the child's
 * on_trigger_enter forwards to the parent through Mine(), and ApplyDamage works from either. Both
 * routes meet in SetOff, which starts the Detonate routine; that calls BlastVictims once and ends
 * by destroying the object. Two flags steer this: `detonated` lets a single detonation through,
 * and `triggered` must be set before SetOff, because Detonate reads it to choose when the blast
 * comes.
 */
#include "game/enemies/MineExplosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/Blast.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/MissionLinks.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

const eng::ComponentRegistration<MineExplosion> reg("MineExplosion", [](auto& t) {
    t.field("WeaponEffectsComponent", &MineExplosion::WeaponEffectsComponent)
        .field("explosionDamage", &MineExplosion::explosionDamage)
        .field("damageDelay", &MineExplosion::damageDelay)
        .field("blastForce", &MineExplosion::blastForce)
        .field("explosionFX", &MineExplosion::explosionFX)
        .field("beepFx", &MineExplosion::beepFx)
        .field("radius", &MineExplosion::radius)
        .field("isRadiusCollider", &MineExplosion::isRadiusCollider)
        .field("blastMask", &MineExplosion::blastMask)
        .field("initPosMask", &MineExplosion::initPosMask)
        .field("audioPlayed", &MineExplosion::audioPlayed)
        .field("triggered", &MineExplosion::triggered)
        .field("detonated", &MineExplosion::detonated)
        .field("inPosition", &MineExplosion::inPosition)
        .field("explodePos", &MineExplosion::explodePos)
        .field("MMIcon", &MineExplosion::MMIcon)
        .op("ApplyDamage", &MineExplosion::ApplyDamage);
});

constexpr float kSettleRay = 2.f;        // metres below the mine searched for its surface
constexpr float kBlastReach = 1.5f;      // × the trigger radius
constexpr float kRemovalDelay = 0.2f;    // seconds after the explosion, at the earliest
constexpr float kChargeHeight = 0.05f;   // metres above the mine's origin
constexpr float kSoundCheckEvery = 0.5f; // seconds between looks at the explosion sound

} // namespace

// Null when a trigger child has no parent or the parent carries no MineExplosion, so callers check
// the result.
MineExplosion* MineExplosion::Mine() {
    if (!isRadiusCollider) return this;
    eng::SceneObject* parent = object().parent();
    return parent ? parent->get_component<MineExplosion>() : nullptr;
}

// Looks at direct children and returns the first trigger sphere; solid spheres are passed over.
eng::SphereCollider* MineExplosion::TriggerSphere() const {
    for (eng::SceneObject* child : object().children())
        if (auto* sphere = child->get_component<eng::SphereCollider>())
            if (sphere->is_trigger) return sphere;
    return nullptr;
}

// The trigger child returns at once, so its own radius and inPosition are not computed; the mine's
// are the ones in use.
void MineExplosion::start() {
    if (isRadiusCollider) return;
    if (!WeaponEffectsComponent) WeaponEffectsComponent = Blast::FindWeaponEffects();
    victims_.reserve(32);
    if (eng::SphereCollider* sphere = TriggerSphere()) {
        // The sphere's size follows the largest axis of the combined scale, and abs keeps a
        // mirrored (negative) scale from shrinking it. A radius of 2 under scales (1, 1, 1) and
        // (1, 1.5, 1) gives 3.
        const glm::vec3 s =
            glm::abs(sphere->object().transform().local_scale * object().transform().local_scale);
        radius = sphere->radius * std::max({s.x, s.y, s.z});
    }
    eng::Transform& t = transform();
    const glm::vec3 up = t.up();
    eng::RaycastHit hit;
    // With no surface within reach the mine keeps its placed position and rotation, and inPosition
    // stays false.
    if (eng::physics().raycast(t.position(), -up, hit, kSettleRay, initPosMask, eng::QueryTriggers::ignore)) {
        const glm::quat turn(up, hit.normal); // the shortest turn from the mine's up to the normal
        // Multiplying from the left applies the tilt in world space after the existing rotation,
        // so the mine keeps its heading.
        t.set_rotation(turn * t.rotation());
        t.set_position(hit.point);
        inPosition = true;
    }
}

// Runs on the child. A collider off the player and character layers counts only if it has a
// rigidbody, so static scenery does not set the mine off.
void MineExplosion::on_trigger_enter(eng::Collider& other) {
    if (!isRadiusCollider || detonated || other.is_trigger) return;
    const int layer = other.object().layer();
    if (layer != Blast::PlayerLayer && layer != Blast::CharacterLayer && !other.attached_rigidbody()) return;
    MineExplosion* mine = Mine();
    if (!mine || mine->detonated) return;
    // This marks the child itself; SetOff marks the parent, which is a separate component with its
    // own flag.
    detonated = true;
    mine->triggered = true;
    mine->SetOff();
}

// The amount is ignored. Damage during the beep changes nothing, since `detonated` is already true
// by then.
void MineExplosion::ApplyDamage(float) {
    MineExplosion* mine = Mine();
    if (mine && !mine->detonated) mine->SetOff();
}

void MineExplosion::SetOff() {
    detonated = true;
    if (eng::SphereCollider* sphere = TriggerSphere()) sphere->set_enabled(false);
    start_routine("Detonate", Detonate());
}

// With a damageDelay of 0.2, a stepped-on mine explodes and blasts at 0.2 s and may go at 0.4 s;
// one set off by damage explodes at 0, blasts at 0.2 s and has no removal delay left to wait.
eng::Routine MineExplosion::Detonate() {
    if (triggered) {
        if (beepFx) beepFx->play();
        co_await eng::wait_seconds(damageDelay);
    }
    explodePos = transform().position();
    if (WeaponEffectsComponent) WeaponEffectsComponent->ExplosionEffect(explodePos);
    MissionLinks::RemoveMarker(MMIcon);
    Blast::ShowMeshes(object(), false);
    if (explosionFX) Blast::PlaySound(*explosionFX);
    audioPlayed = true;
    // Kept as a double so that the later subtraction happens at full precision before the cast to
    // float.
    const double explodedAt = eng::time().now;
    if (!triggered) co_await eng::wait_seconds(damageDelay);
    BlastVictims();
    // Removed no sooner than 0.2 s after the explosion and only after its blast, and not
    // while its explosion still sounds from it.
    const float wait = kRemovalDelay - static_cast<float>(eng::time().now - explodedAt);
    if (wait > 0) co_await eng::wait_seconds(wait);
    // Checked in half-second steps, so the object can outlast its sound by about that long.
    while (explosionFX && explosionFX->is_playing())
        co_await eng::wait_seconds(kSoundCheckEvery);
    FreePooledObjects(object()); // marks and arrows stuck to it outlive it
    object().scene().destroy(object());
}

void MineExplosion::BlastVictims() {
    eng::PhysicsWorld& physics = eng::physics();
    // Brings the physics world up to date with objects moved this frame before it is queried.
    physics.sync_transforms();
    // The charge sits just above the surface the mine lies on, so the ground it touches does
    // not count as cover.
    const glm::vec3 here = transform().position() + transform().up() * kChargeHeight;
    victims_.clear();
    physics.overlap_sphere(here, kBlastReach * radius, victims_, blastMask, eng::QueryTriggers::ignore);
    eng::RaycastHit hit;
    for (eng::Collider* victim : victims_) {
        if (Blast::InHierarchy(victim->object(), object())) continue;
        const glm::vec3 target = victim->transform().position();
        // A victim whose origin coincides with the charge is hit without a line test, as a line of
        // no length has no direction.
        if (glm::distance(target, here) > 1e-4f) {
            // The line runs to the victim's origin and must meet that victim's collider first.
            // Anything else in blastMask that it meets first is cover, and a line that meets
            // nothing also leaves the victim out.
            if (!physics.linecast(here, target, hit, blastMask, eng::QueryTriggers::ignore)) continue;
            if (hit.collider != victim) continue;
        }
        Blast::Deliver(*victim, explosionDamage, transform(), false, Blast::SceneryOrder::Mine);
        Blast::Push(*victim, blastForce, here, radius);
    }
    // The mine's colliders stay on until the victims are dealt with, then go off because the
    // object may linger while its sound plays. The trigger sphere on the child went off in SetOff.
    for (auto& c : object().components())
        if (auto* own = dynamic_cast<eng::Collider*>(c.get())) own->set_enabled(false);
}
