/*
 * Passes hits on a body part to the character's shared CharacterDamage, reached through the AI
 * reference, and compares hit points before and after to learn whether this hit killed. Only
 * player hits are scaled and checked this way; a kill without an explosion can play the head-shot
 * sound, start slow motion and report the zone to the mission manager. Separately, contacts
 * between body parts of characters with enabled AI are switched off pair by pair.
 */
#include "game/enemies/LocationDamage.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/mission/GP_manager.h"

#include <glm/geometric.hpp>

#include <cstdio>

namespace {

const eng::ComponentRegistration<LocationDamage> reg("LocationDamage", [](auto& t) {
    t.field("AIComponent", &LocationDamage::AIComponent)
        .field("damageMultiplier", &LocationDamage::damageMultiplier)
        .field("damageForce", &LocationDamage::damageForce)
        .field("headShot", &LocationDamage::headShot)
        .field("headShotState", &LocationDamage::headShotState)
        .field("sloMoKillChance", &LocationDamage::sloMoKillChance)
        .field("sloMoTime", &LocationDamage::sloMoTime)
        .field("ShotArea", &LocationDamage::ShotArea)
        .field("Ob_GPmanaer", &LocationDamage::Ob_GPmanaer);
});

} // namespace

void LocationDamage::on_enable() {
    Ob_GPmanaer = CharacterDamage::FindMissionManager();
    // Cleared on each enable, so a character that is switched on again can play its head-shot
    // sound once more.
    headShotState = false;
    myTransform = &object();
    thisRigidBody = get_component<eng::Rigidbody>();
}

void LocationDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                 eng::Transform* attacker, bool isPlayer, bool isExplosion) {
    // Either link can be missing, the AI or its CharacterDamage; the hit is then dropped with a
    // console message.
    CharacterDamage* character = AIComponent ? AIComponent->CharacterDamageComponent.get() : nullptr;
    if (!character) {
        std::printf(
            "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script "
            "component, please set reference in inspector.\n");
        return;
    }
    // Damage from anything but the player goes on unscaled, yet still carries this part's body and
    // force for the push.
    if (!isPlayer) {
        character->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion,
                               thisRigidBody.get(), damageForce);
        return;
    }
    // Only the hit that kills counts its zone: later hits on the body count nothing again.
    const bool wasAlive = character->hitPoints > 0.f;
    // A hit of 30 on a zone with multiplier 2.5 is passed on as 75.
    character->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion,
                           thisRigidBody.get(), damageForce);
    // Valid only because the call above has already updated hitPoints: going from 60 to 0 or below
    // counts, while a hit on a character already at 0 does not.
    const bool dead = wasAlive && character->hitPoints <= 0.f;
    if (!headShot.path.empty() && !headShotState && dead && !isExplosion &&
        glm::distance(transform().position(), attackerPos) < 500000.f) {
        // The head-shot sting plays whatever the sound setting.
        PlayAudioAtPos::PlayClipAt(headShot, transform().position(), 0.6f, 0.f, 1.f, 1.f, 500.f);
        // A chance of 0 rules slow motion out even if the random value is exactly 0.
        if (sloMoKillChance > 0.f && eng::random().value() <= sloMoKillChance)
            CharacterDamage::StartSlowMotion(sloMoTime);
        headShotState = true;
    }
    // An explosion is never a head shot, whatever part it reached.
    if (dead && !isExplosion && Ob_GPmanaer) Ob_GPmanaer->SaveTotalHeadShoot(ShotArea);
}

// Both sides must be body parts whose AI is enabled. From this contact on, just these two
// colliders ignore each other; other pairs are handled when they first touch.
void LocationDamage::on_collision_enter(const eng::Collision& collision) {
    if (!AIComponent || !AIComponent->enabled() || !collision.collider || !collision.this_collider) return;
    LocationDamage* other = collision.collider->get_component<LocationDamage>();
    if (!other || !other->AIComponent || !other->AIComponent->enabled()) return;
    eng::Engine::current().physics().ignore_collision(*collision.this_collider, *collision.collider);
}
