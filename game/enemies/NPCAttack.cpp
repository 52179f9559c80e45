/*
 * Fires a character's hit-scan bursts. An outside call to Fire() opens a burst with its first
 * shot, and update() then repeats Fire() until the count is reached or the target is lost.
 * FireOneShot does the work of a shot: it picks an aim point, casts the ray, delivers the damage,
 * plays the sound and raises mFlashState, which late_update turns into a brief muzzle flash.
 * shootStartTime is shared by all of them, as it times both the gap between shots and the flash.
 */
#include "game/enemies/NPCAttack.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/LocationDamage.h"
#include "game/enemies/MineExplosion.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/LeanColliderDamage.h"
#include "game/scenery/AppleFall.h"
#include "game/scenery/BreakableObject.h"
#include "game/weapons/WeaponEffects.h"

#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<NPCAttack> reg("NPCAttack", [](auto& t) {
    t.field("AIComponent", &NPCAttack::AIComponent)
        .field("WeaponEffectsComponent", &NPCAttack::WeaponEffectsComponent)
        .field("FPSWalker", &NPCAttack::FPSWalker)
        .field("playerObj", &NPCAttack::playerObj)
        .field("targetPos", &NPCAttack::targetPos)
        .field("range", &NPCAttack::range)
        .field("inaccuracy", &NPCAttack::inaccuracy)
        .field("fireRate", &NPCAttack::fireRate)
        .field("burstShots", &NPCAttack::burstShots)
        .field("randomShots", &NPCAttack::randomShots)
        .field("force", &NPCAttack::force)
        .field("damage", &NPCAttack::damage)
        .field("isMeleeAttack", &NPCAttack::isMeleeAttack)
        .field("damageAmt", &NPCAttack::damageAmt)
        .field("doneShooting", &NPCAttack::doneShooting)
        .field("shotsFired", &NPCAttack::shotsFired)
        .field("randBurstState", &NPCAttack::randBurstState)
        .field("randShotsAmt", &NPCAttack::randShotsAmt)
        .field("shooting", &NPCAttack::shooting)
        .field("reloading", &NPCAttack::reloading)
        .field("mFlashState", &NPCAttack::mFlashState)
        .field("rayOrigin", &NPCAttack::rayOrigin)
        .field("targetDir", &NPCAttack::targetDir)
        .field("hitObject", &NPCAttack::hitObject)
        .field("muzzleFlash", &NPCAttack::muzzleFlash)
        .field("firesnd", &NPCAttack::firesnd)
        .field("fireFxRandPitch", &NPCAttack::fireFxRandPitch)
        .field("aSource", &NPCAttack::aSource)
        .field("shootStartTime", &NPCAttack::shootStartTime)
        .op("Fire", &NPCAttack::Fire);
});

float Now() {
    return static_cast<float>(eng::time().now);
}

} // namespace

void NPCAttack::start() {
    // The player may wake after the characters: look again once everything is up.
    if (!playerObj) on_enable();
}

// Gathers what the weapon refers to, and may run repeatedly: start() calls it again when the
// player was not found. Links that are already set, such as AIComponent and aSource, are kept.
void NPCAttack::on_enable() {
    myTransform = &object();
    muzzleFlashTransform = muzzleFlash ? &muzzleFlash->object() : nullptr;
    if (!AIComponent) AIComponent = get_component<AI>();
    if (CameraControl* control = AI::MainCameraControl()) {
        playerObj = control->playerObj;
        if (playerObj) {
            FPSWalker = playerObj->get_component<FPSRigidBodyWalker>();
            if (auto* fps = playerObj->get_component<FPSPlayer>())
                WeaponEffectsComponent = fps->WeaponEffectsComponent;
        }
        // The effects come from the player's component first; the camera's weapon object is the
        // fallback.
        if (!WeaponEffectsComponent && control->weaponObj)
            WeaponEffectsComponent = control->weaponObj->get_component<WeaponEffects>();
    }
    if (!aSource) aSource = get_component<eng::AudioSource>();
    // Puts the last shot two intervals before time zero, so the weapon is ready at once and
    // late_update sees no fresh shot to flash for.
    shootStartTime = -2.f * fireRate;
}

void NPCAttack::on_disable() {
    // A weapon put away (a ragdoll death) stops its burst and hides its flash.
    EndBurst();
    if (muzzleFlash) muzzleFlash->set_enabled(false);
}

bool NPCAttack::TargetValid() const {
    return AIComponent && AIComponent->TargetIsValid();
}

// randShotsAmt is left alone; clearing randBurstState is what makes the next burst draw again.
void NPCAttack::EndBurst() {
    doneShooting = true;
    shotsFired = 0;
    randBurstState = false;
}

// `shooting` means that the interval of the last shot is still running. While it is set, a call
// fires nothing and at most clears the flag, so the shot itself comes with a later call. Reloading
// clears it without firing.
void NPCAttack::Fire() {
    if (reloading) {
        shooting = false;
        return;
    }
    if (!shooting) {
        FireOneShot();
        shootStartTime = Now();
        shooting = true;
        doneShooting = false;
    } else if (shootStartTime + fireRate < Now()) {
        shooting = false;
    }
}

void NPCAttack::update() {
    // Cleared here before Fire() runs, so a burst shot goes off in the same frame in which its
    // interval ends rather than one call later.
    if (shootStartTime + fireRate < Now()) shooting = false;
    // FireOneShot does the counting. With burstShots at 3 and a draw of 1 the burst ends after 4
    // shots; with both at 0 the opening shot is the whole burst, as 1 >= 0.
    if (doneShooting || shotsFired >= burstShots + randShotsAmt) {
        EndBurst();
        return;
    }
    if (!TargetValid()) {
        EndBurst();
        return;
    }
    Fire();
    // One draw per burst: the flag holds the number steady until EndBurst clears it.
    if (!randBurstState) {
        // With no extra shots configured the draw is 0, never from an empty range.
        randShotsAmt = randomShots > 0 ? eng::random().range(0, randomShots) : 0;
        randBurstState = true;
    }
}

// Needs a brain for the aim point, the eye heights and the search mask. Without one it returns
// before counting the shot, so shotsFired does not move.
void NPCAttack::FireOneShot() {
    AI* brain = AIComponent.get();
    if (!brain) return;
    const glm::vec3 me = transform().position();
    const glm::vec3 aim = brain->lastVisibleTargetPosition;
    const float d = glm::distance(me, aim);
    // An independent offset on each axis: at 0.5 the aim point moves by up to half a metre along
    // x, y and z. The spread is fixed in metres, so its angle narrows with distance.
    auto jitter = [&] {
        return glm::vec3(eng::random().range(-inaccuracy, inaccuracy),
                         eng::random().range(-inaccuracy, inaccuracy),
                         eng::random().range(-inaccuracy, inaccuracy));
    };
    // At 2.5 m or closer the shot goes exactly to the aim point, with no spread.
    if (d <= 2.5f) {
        targetPos = aim;
    } else if (brain->TargetAIComponent || !brain->TargetIsPlayerOrLean()) {
        targetPos = aim + jitter();
    } else if (FPSWalker && (FPSWalker->crouched || FPSWalker->prone)) {
        targetPos = aim + jitter();
    } else {
        const glm::vec3 up =
            brain->playerTransform ? brain->playerTransform->transform().up() : glm::vec3(0, 1, 0);
        targetPos = aim + jitter() + up * brain->targetEyeHeight;
    }
    // The ray starts at the shooter's eye height, while the tracer starts at the muzzle; both use
    // the same direction.
    rayOrigin = me + glm::vec3(0.f, brain->eyeHeight, 0.f);
    const glm::vec3 toTarget = targetPos - rayOrigin;
    const float dist = glm::length(toTarget);
    // An aim point exactly at the eyes has no direction, and dividing by zero would spoil the
    // vector, so the shooter's forward stands in.
    targetDir = dist > 0.f ? toTarget / dist : transform().forward();
    if (muzzleFlashTransform && WeaponEffectsComponent)
        WeaponEffectsComponent->BulletTracers(targetDir, muzzleFlashTransform->transform().position(), -3.f,
                                              0.f, false);

    hitObject = false;
    eng::PhysicsWorld& physics = eng::Engine::current().physics();
    const eng::RaycastHit* hit = nullptr;
    // The ray ends at the aim point, so nothing behind it is hit. Colliders in the shooter's own
    // hierarchy are passed over, since the ray starts inside or close to them.
    for (const eng::RaycastHit& h : physics.raycast_all(rayOrigin, targetDir, dist, brain->searchMask))
        if (!AI::InHierarchy(h.object, &object())) {
            hit = &h;
            break;
        }
    if (hit) {
        hitObject = true;
        // The push depends on the physics step: at a fixed step of 0.02 s the divisor is 2, so a
        // force of 20 arrives as 10.
        if (hit->rigidbody)
            hit->rigidbody->add_force_at_position(targetDir * force / (eng::time().fixed_delta * 100.f),
                                                  hit->point);
        eng::SceneObject& victim = *hit->object;
        const int layer = victim.layer();
        // No impact effect is made on the player's layers; other surfaces get one.
        if (layer != 20 && layer != 11 && WeaponEffectsComponent)
            WeaponEffectsComponent->ImpactEffects(hit->collider, hit->point, true, isMeleeAttack,
                                                  hit->normal);
        // A fresh draw for each hit between one and two times `damage`: 10 gives 10 to 20.
        damageAmt = eng::random().range(damage, 2.f * damage);
        if (layer == 11 || layer == 20) {
            if (auto* fps = victim.get_component<FPSPlayer>())
                fps->ApplyDamage(damageAmt, &transform(), isMeleeAttack);
            if (auto* lean = victim.get_component<LeanColliderDamage>()) lean->ApplyDamage(damageAmt);
        } else if (layer == 13) {
            const glm::vec3 none(0.f);
            if (auto* cd = victim.get_component<CharacterDamage>())
                cd->ApplyDamage(damageAmt, none, me, &transform(), false, false);
            if (auto* ld = victim.get_component<LocationDamage>())
                ld->ApplyDamage(damageAmt, none, me, &transform(), false, false);
        } else if (layer == 0) {
            if (auto* apple = victim.get_component<AppleFall>()) apple->ApplyDamage(damageAmt);
            if (auto* b = victim.get_component<BreakableObject>())
                b->ApplyDamage(damageAmt);
            else if (auto* e = victim.get_component<ExplosiveObject>())
                e->ApplyDamage(damageAmt);
            else if (auto* m = victim.get_component<MineExplosion>())
                m->ApplyDamage(damageAmt);
        }
    }

    if (aSource) {
        aSource->clip = firesnd;
        aSource->pitch = eng::random().range(fireFxRandPitch, 1.f);
        // A fixed loudness of 0.8 whatever the source's own volume.
        if (aSource->volume > 0.f && PlayerPref::IsSoundOn && !firesnd.path.empty())
            aSource->play_one_shot(firesnd, 0.8f / aSource->volume);
    }
    shotsFired += 1;
    mFlashState = true;
    // A shot fired while the component is disabled turns it on, because the rest of the burst and
    // the flash depend on its update and late_update.
    if (!enabled()) set_enabled(true);
}

// The flash lasts about a third of the interval, some 0.03 s at a fireRate of 0.097. mFlashState
// is used up when the flash appears, so one shot switches it on once, and the renderer is touched
// only when its state has to change.
void NPCAttack::late_update() {
    if (!muzzleFlash) return;
    if (Now() - shootStartTime < fireRate * 0.33f) {
        if (mFlashState) {
            muzzleFlash->set_enabled(true);
            mFlashState = false;
        }
    } else if (!mFlashState && muzzleFlash->enabled()) {
        muzzleFlash->set_enabled(false);
    }
}
