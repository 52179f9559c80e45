/*
 * Turns lost hit points into one delayed blast and then retires the object. ApplyDamage starts the
 * Detonate routine, which waits, shows and sounds the explosion, runs BlastVictims and hands over
 * to the CleanUp routine. The detonated flag closes ApplyDamage to a second detonation until
 * ResetExplosiveObject clears it, and audioPlayed tells CleanUp that the sound stage has passed.
 * CleanUp then either re-arms the object for its pool or destroys it.
 */
#include "game/enemies/ExplosiveObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/Blast.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/PlayerPref.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<ExplosiveObject> reg("ExplosiveObject", [](auto& t) {
    t.field("WeaponEffectsComponent", &ExplosiveObject::WeaponEffectsComponent)
        .field("hitPoints", &ExplosiveObject::hitPoints)
        .field("initialHitPoints", &ExplosiveObject::initialHitPoints)
        .field("explosionDamage", &ExplosiveObject::explosionDamage)
        .field("damageDelay", &ExplosiveObject::damageDelay)
        .field("explosionDamageAmt", &ExplosiveObject::explosionDamageAmt)
        .field("blastForce", &ExplosiveObject::blastForce)
        .field("radius", &ExplosiveObject::radius)
        .field("blastMask", &ExplosiveObject::blastMask)
        .field("obstructionMask", &ExplosiveObject::obstructionMask)
        .field("detonated", &ExplosiveObject::detonated)
        .field("audioPlayed", &ExplosiveObject::audioPlayed)
        .field("objectPoolIndex", &ExplosiveObject::objectPoolIndex)
        .field("aSource", &ExplosiveObject::aSource)
        .field("hitCollider", &ExplosiveObject::hitCollider)
        .field("hitRigidbody", &ExplosiveObject::hitRigidbody)
        .field("isGarnade", &ExplosiveObject::isGarnade)
        .op("ApplyDamage", &ExplosiveObject::ApplyDamage)
        .op("ExplosionBarral", &ExplosiveObject::ExplosionBarral)
        .op("ResetExplosiveObject", &ExplosiveObject::ResetExplosiveObject);
});

constexpr float kCleanUpEvery = 0.2f; // seconds between looks at the blast sound
constexpr float kBarrelShot = 200.f;

} // namespace

void ExplosiveObject::start() {
    if (!WeaponEffectsComponent) WeaponEffectsComponent = Blast::FindWeaponEffects();
    if (!aSource) aSource = get_component<eng::AudioSource>();
    // ResetExplosiveObject restores this value, so it has to be taken before any damage lowers
    // hitPoints.
    initialHitPoints = hitPoints;
    victims_.reserve(32);
}

void ExplosiveObject::ApplyDamage(float damage) {
    hitPoints -= damage;
    if (hitPoints > 0 || detonated) return;
    // Set before the routine starts, not when the blast happens: hits arriving during damageDelay,
    // for example from a neighbouring barrel, still lower hitPoints but start no second blast.
    detonated = true;
    start_routine("Detonate", Detonate());
}

// Deals a fixed 200, twice the default 100 hit points, so one call detonates an undamaged object
// with default settings.
void ExplosiveObject::ExplosionBarral() {
    ApplyDamage(kBarrelShot);
}

void ExplosiveObject::ResetExplosiveObject() {
    detonated = false;
    audioPlayed = false;
    hitPoints = initialHitPoints;
    Blast::ShowMeshes(object(), true);
}

eng::Routine ExplosiveObject::Detonate() {
    co_await eng::wait_seconds(damageDelay);
    const glm::vec3 here = transform().position();
    if (WeaponEffectsComponent) WeaponEffectsComponent->ExplosionEffect(here);
    // Only the meshes are hidden here; the object itself must stay alive so that its sound and the
    // CleanUp routine can run on.
    Blast::ShowMeshes(object(), false);
    if (aSource && PlayerPref::IsSoundOn) Blast::PlaySound(*aSource);
    audioPlayed = true;
    BlastVictims();
    start_routine("CleanUp", CleanUp());
}

void ExplosiveObject::BlastVictims() {
    eng::PhysicsWorld& physics = eng::physics();
    // Brings the physics world up to date with objects moved since its last step, so the overlap
    // and the rays below see current positions.
    physics.sync_transforms();
    const glm::vec3 here = transform().position();
    victims_.clear();
    physics.overlap_sphere(here, radius, victims_, blastMask, eng::QueryTriggers::ignore);
    eng::RaycastHit hit;
    for (eng::Collider* victim : victims_) {
        // The overlap also returns colliders of this explosive's own hierarchy, which must not be
        // hurt or pushed by their own blast.
        if (Blast::InHierarchy(victim->object(), object())) continue;
        const glm::vec3 target = victim->transform().position();
        const glm::vec3 toward = target - here;
        const float distance = glm::length(toward);
        // In the line of blast only when nothing stands between: the ray's first hit is the
        // victim itself. A victim whose origin is the blast point is not shielded by anything.
        if (distance > 1e-4f) {
            // The ray aims at the victim's origin, which can lie outside the sphere although its
            // collider touches it; hence a reach of twice the radius. Triggers do not block the
            // blast.
            if (!physics.raycast(here, toward, hit, 2 * radius, -1, eng::QueryTriggers::ignore)) continue;
            if (hit.collider != victim) continue;
        }
        // With the defaults of 200 damage and radius 7, a victim at 3.5 takes 200 × 0.5 = 100. An
        // origin beyond the radius is clamped to 0 and dropped by the next line, as is anything
        // under 1, which here means farther out than about 6.965.
        explosionDamageAmt = explosionDamage * std::clamp(1.f - distance / radius, 0.f, 1.f);
        if (explosionDamageAmt < 1.f) continue;
        hitCollider = victim;
        hitRigidbody = victim->attached_rigidbody();
        Blast::Deliver(*victim, explosionDamageAmt, transform(), true, Blast::SceneryOrder::Explosive);
        Blast::Push(*victim, blastForce, here, radius);
    }
    // Both references describe the victim being processed, so they are cleared once the loop is
    // over.
    hitCollider = nullptr;
    hitRigidbody = nullptr;
    // An unpooled object lingers unseen until its sound ends; switching off the colliders on it
    // keeps it from blocking anything meanwhile. A pooled one keeps them on, since it will be used
    // again.
    if (objectPoolIndex == 0)
        for (auto& c : object().components())
            if (auto* own = dynamic_cast<eng::Collider*>(c.get())) own->set_enabled(false);
}

eng::Routine ExplosiveObject::CleanUp() {
    for (;;) {
        co_await eng::wait_seconds(kCleanUpEvery);
        // With the sound setting off or no audio source nothing is playing, so the first look, 0.2
        // seconds after the blast, already ends the wait.
        if (audioPlayed && !(aSource && aSource->is_playing())) break;
    }
    if (objectPoolIndex != 0) {
        // Re-arm before handing the object back, so that the pool receives it with full hit points
        // and visible meshes.
        ResetExplosiveObject();
        if (AzuObjectPool* pool = AzuObjectPool::instance.get())
            pool->RecyclePooledObj(objectPoolIndex, &object());
        else
            object().set_active(false); // no pool in this scene: out of play until reused
        co_return;
    }
    // Bullet marks and arrows stuck to it belong to the pool; they must not go with it.
    FreePooledObjects(object());
    object().scene().destroy(object());
}
