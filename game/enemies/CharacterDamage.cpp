/*
 * Takes a character from its first hit to a body on the ground. ApplyDamage lowers the hit points,
 * may turn the brain on the attacker, and on the killing hit chooses Die, which swaps in a
 * replacement body, or RagDollDie, which releases the character's own bones. The ragdoll path is
 * spread over time: RagDollDie raises ragdollActive and starts RagdollImpulse, and update then
 * calls SwitchToPhysical. Both paths share Unregister, and their pushes read the last hit from
 * attackerPos2, attackDir2 and explosionCheck. on_enable has to run first, since it collects the
 * bones that decide the path.
 */
#include "game/enemies/CharacterDamage.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/minimap/MinimapMarker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/AI.h"
#include "game/enemies/FacingtoCanera.h"
#include "game/enemies/NPCAttack.h"
#include "game/enemies/NPCRegistry.h"
#include "game/enemies/NPCSpawner.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/enemies/RemoveBody.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/GP_manager.h"
#include "game/mission/Hostage.h"
#include "game/mission/PlayerPref.h"
#include "game/mission/WeaponPickup.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <glm/geometric.hpp>

namespace {

const eng::RecordRegistration<DieAction> actionReg("DieAction", [](auto& t) {
    t.field("target", &DieAction::target).field("message", &DieAction::message);
});

const eng::ComponentRegistration<CharacterDamage> reg("CharacterDamage", [](auto& t) {
    t.field("onDie", &CharacterDamage::onDie)
        .field("AIComponent", &CharacterDamage::AIComponent)
        .field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent)
        .field("hitPoints", &CharacterDamage::hitPoints)
        .field("initialHitPoints", &CharacterDamage::initialHitPoints)
        .field("attackForce", &CharacterDamage::attackForce)
        .field("gunItem", &CharacterDamage::gunItem)
        .field("gunObj", &CharacterDamage::gunObj)
        .field("gunInst", &CharacterDamage::gunInst)
        .field("bodies", &CharacterDamage::bodies)
        .field("ragdollActive", &CharacterDamage::ragdollActive)
        .field("ragdollState", &CharacterDamage::ragdollState)
        .field("deadReplacement", &CharacterDamage::deadReplacement)
        .field("dead", &CharacterDamage::dead)
        .field("dieSound", &CharacterDamage::dieSound)
        .field("notParent", &CharacterDamage::notParent)
        .field("removeBody", &CharacterDamage::removeBody)
        .field("bodyStayTime", &CharacterDamage::bodyStayTime)
        .field("gunStayTime", &CharacterDamage::gunStayTime)
        .field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance)
        .field("sloMoBackstab", &CharacterDamage::sloMoBackstab)
        .field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime)
        .field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime)
        .field("attackerPos2", &CharacterDamage::attackerPos2)
        .field("attackDir2", &CharacterDamage::attackDir2)
        .field("explosionCheck", &CharacterDamage::explosionCheck)
        .field("raymask", &CharacterDamage::raymask)
        .field("Ob_GPmanaer", &CharacterDamage::Ob_GPmanaer)
        .field("MiniMap", &CharacterDamage::MiniMap)
        .field("DoNotUsetRegdoll", &CharacterDamage::DoNotUsetRegdoll)
        .field("Hostage", &CharacterDamage::Hostage)
        .field("MMIcon", &CharacterDamage::MMIcon)
        .op("Die", &CharacterDamage::Die);
});

// Copies the pose of `from`'s children onto the children of `to` with the same names.
void CopyTransformsRecurse(eng::SceneObject& from, eng::SceneObject& to) {
    // Matching is by name, level by level. A child without a counterpart keeps its own pose, and
    // so does everything below it; scale is not copied.
    for (eng::SceneObject* child : to.children()) {
        eng::SceneObject* match = from.find_child(child->name());
        if (!match) continue;
        child->transform().local_position = match->transform().local_position;
        child->transform().local_rotation = match->transform().local_rotation;
        CopyTransformsRecurse(*match, *child);
    }
}

} // namespace

GP_manager* CharacterDamage::FindMissionManager() {
    // Without this flag the manager stays null, and kills are counted in PlayerPref only.
    if (!PlayerPref::is_apply_chang) return nullptr;
    eng::SceneObject* manager = eng::Engine::current().find("GP_Manager");
    return manager ? manager->get_component<GP_manager>() : nullptr;
}

void CharacterDamage::StartSlowMotion(float seconds) {
    eng::SceneObject* player = eng::Engine::current().find("FPS Player");
    if (FPSPlayer* fps = player ? player->get_component<FPSPlayer>() : nullptr)
        fps->ActivateBulletTime(seconds);
}

void CharacterDamage::on_enable() {
    Ob_GPmanaer = FindMissionManager();
    myTransform = &object();
    RemoveBodyComponent = get_component<RemoveBody>();
    if (!AIComponent) AIComponent = get_component<AI>();
    // Removal is held off while the character lives; SetRemoval switches it on at death.
    if (removeBody && RemoveBodyComponent) RemoveBodyComponent->set_enabled(false);
    // This is the reference for the 65 % rule in ApplyDamage, so hitPoints must hold its full
    // value before the component is enabled.
    initialHitPoints = hitPoints;
    // Bones are the bodies of the model as it stands; an inactive template below the
    // character (the pickup it drops) is not one.
    std::vector<eng::Rigidbody*> found;
    object().get_components_in_children(found, true);
    bodies.clear();
    for (eng::Rigidbody* rb : found) {
        bool shown = true;
        // The walk stops below the character, so its own active flag does not count, but one
        // inactive object in between excludes the body.
        for (const eng::SceneObject* o = &rb->object(); o && o != &object(); o = o->parent())
            shown &= o->active_self();
        if (shown) bodies.emplace_back(rb);
    }
    healthBar_ = nullptr;
    if (eng::SceneObject* bar = object().find_path("powerbar/redbar")) {
        healthBar_ = bar->get_component<FacingtoCanera>();
        if (healthBar_) healthBar_->TotalPoint = hitPoints;
    }
    SetHealthBar(hitPoints);
}

void CharacterDamage::SetHealthBar(float value) {
    if (healthBar_) healthBar_->SetValue(value);
}

void CharacterDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                  eng::Transform* attacker, bool isPlayer, bool isExplosion,
                                  eng::Rigidbody* hitBody, float bodyForce) {
    SetHealthBar(hitPoints);
    // A dead character ignores further hits, so the death steps below run once even when several
    // pellets land together.
    if (hitPoints <= 0.f) return;
    AI* brain = AIComponent.get();
    const float now = static_cast<float>(eng::time().now);

    // Retaliation, once per episode, against whoever brought the character below 65 %.
    if (brain && !brain->damaged && !brain->huntPlayer && initialHitPoints > 0.f &&
        hitPoints / initialHitPoints < 0.65f && attacker && !isExplosion) {
        // The player's shots name the weapon (or a projectile) as the attacker: anything that
        // belongs to the player's body counts as the player.
        const eng::SceneObject* player = brain->playerTransform.get();
        const eng::SceneObject* from = &attacker->object();
        // Without a player the walk simply runs out at null, and the test below fails.
        while (from && from != player)
            from = from->parent();
        if (player && from == player) {
            // When friendly fire is ignored, damaged stays false too, so a later hit from another
            // faction can still provoke the character.
            if (!brain->ignoreFriendlyFire) {
                brain->target = brain->playerTransform;
                brain->targetEyeHeight = brain->PlayerChestHeight();
                brain->playerAttacked = true;
                // The player has no AI component, so a brain left from an earlier target must not
                // stay paired with the new one.
                brain->TargetAIComponent = nullptr;
                brain->damaged = true;
            }
        } else if (AI* other = attacker->object().get_component<AI>();
                   other && other != brain && other->factionNum != brain->factionNum) {
            brain->target = &attacker->object();
            brain->TargetAIComponent = other;
            brain->targetEyeHeight = other->eyeHeight;
            brain->damaged = true;
        }
    }

    // The damage comes off only after the retaliation test. From 100 points, a shot for 40 leaves
    // 60 without a reaction; the next shot finds a ratio of 0.6 and triggers it. A hit that kills
    // at its plain amount also skips the backstab branch and its slow motion.
    if (hitPoints - damage <= 0.f) {
        hitPoints = 0.f;
    } else {
        bool melee = false;
        if (brain && brain->playerIsBehind) {
            WeaponBehavior* weapon = brain->PlayerWeaponsComponent
                                         ? brain->PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.get()
                                         : nullptr;
            melee = weapon && (weapon->meleeSwingDelay > 0.f || weapon->meleeActive);
        }
        if (melee) {
            // From 100 points, a backstab for 5 takes 160 and leaves −60, which is set to zero
            // further down.
            hitPoints -= 32.f * damage;
            if (sloMoBackstab) StartSlowMotion(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
            if (brain) brain->power = static_cast<int>(hitPoints);
        }
    }
    // These are stored before the death branch because PushDeadBody and RagdollImpulse take their
    // direction from them.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (brain) brain->attackedTime = now;

    if (hitPoints > 0.f) return;
    hitPoints = 0.f; // a backstab may have gone below zero

    // Hit points are already zero here, so an action that damages this character again returns
    // early from ApplyDamage.
    for (const DieAction& action : onDie)
        if (action.target && !action.message.empty()) action.target->send_message(action.message);
    if (brain) brain->StopVoice();
    // The extra test for a chance above zero matters when the random draw is exactly 0, which
    // would otherwise pass with a chance of 0.
    if (isPlayer && eng::random().value() <= sloMoDeathChance && sloMoDeathChance > 0.f)
        StartSlowMotion(sloMoDeathTime);
    // A ragdoll needs at least two bodies; with fewer, update would never release them.
    if (bodies.size() < 2 || DoNotUsetRegdoll)
        Die();
    else if (!ragdollActive)
        RagDollDie(hitBody, bodyForce);

    if (PlayerPref::is_apply_chang && MMIcon) {
        MMIcon->hide();
        eng::SceneObject& markerObj = MMIcon->object();
        // A marker on a separate object goes one second after hiding. One on the character itself
        // must not be destroyed this way, as that would take the body with it.
        if (&markerObj != &object() && !object().destroying()) markerObj.scene().destroy(markerObj, 1.f);
        MMIcon->remove();
        MMIcon = nullptr;
    }
    // Die may already have asked for this object's destruction, so the steps from here on rely on
    // destroy being deferred.
    object().set_name("Deadbody");
    PlayerPref::KillEnemy += 1;
    if (Ob_GPmanaer) Ob_GPmanaer->KillEnemy();
    SetHealthBar(hitPoints);
    // The member Hostage hides the class of the same name, hence the leading colons.
    if (Hostage)
        if (auto* hostage = Hostage->get_component<::Hostage>()) hostage->Rescue_hostage();
}

void CharacterDamage::Unregister() {
    // The sound is played at a position rather than from the character, which may be about to be
    // destroyed. It comes before the brain check, so characters without an AI are heard too.
    if (dieSound.path.size() && PlayerPref::IsSoundOn)
        PlayAudioAtPos::PlayClipAt(dieSound, transform().position(), 1.f, 1.f, 1.f, 1.f, 500.f);
    AI* brain = AIComponent.get();
    if (!brain) return;
    if (brain->NPCRegistryComponent) brain->NPCRegistryComponent->UnregisterNPC(brain);
    if (brain->spawned && brain->NPCSpawnerComponent) brain->NPCSpawnerComponent->UnregisterSpawnedNPC(brain);
}

void CharacterDamage::Die() {
    // Die is also registered as an operation and can be reached without ApplyDamage, so it clears
    // the hit points itself.
    hitPoints = 0.f;
    SetHealthBar(0.f);
    Unregister();
    AI* brain = AIComponent.get();
    if (brain) {
        if (brain->agent && brain->agent->enabled()) brain->agent->stop();
        brain->stop_all_routines();
    }
    // Without a replacement the character's object stays in the scene, with its brain's routines
    // stopped.
    if (!deadReplacement) return;
    // Arrows stuck in the character drop to the ground as pickups, and pooled marks go home,
    // rather than dying with the body they are parented to.
    FreePooledObjects(object());

    eng::SceneObject* body = eng::instantiate(*deadReplacement);
    if (!body) return;
    dead = body;
    body->transform().set_position(transform().position());
    body->transform().set_rotation(transform().rotation());
    body->set_active(true);
    // From here the component refers to the new body's removal, since this object is about to go
    // and SetRemoval must configure the one that remains.
    RemoveBodyComponent = body->get_component<RemoveBody>();
    CopyTransformsRecurse(object(), *body);

    // The player's capsule is exempted from every collider of the body, so a corpse does not block
    // the way.
    if (brain && brain->FPSWalker && brain->FPSWalker->capsule) {
        std::vector<eng::Collider*> cols;
        body->get_components_in_children(cols, true);
        for (eng::Collider* c : cols)
            eng::Engine::current().physics().ignore_collision(*c, *brain->FPSWalker->capsule);
    }
    // The push reads this object's position and the copied pose, so it belongs after the copying
    // and before the destruction.
    PushDeadBody();
    SetRemoval(RemoveBodyComponent.get());
    // With notParent set and a parent present, the parent is destroyed and takes this object with
    // it.
    eng::SceneObject* doomed = notParent && object().parent() ? object().parent() : &object();
    doomed->scene().destroy(*doomed);
}

void CharacterDamage::PushDeadBody() {
    if (!dead) return;
    eng::PhysicsWorld& physics = eng::Engine::current().physics();
    const glm::vec3 up(0.f, 1.f, 0.f);
    eng::RaycastHit hit;
    // Blasts deliver a zero direction, which cannot be cast along; they go straight to the
    // distance-based push below. When the cast finds a body, that one alone is pushed.
    if (glm::length(attackDir2) > 0.f &&
        physics.sphere_cast(attackerPos2, 0.2f, attackDir2, hit, 750.f, raymask) && hit.rigidbody &&
        attackDir2.x != 0.f) {
        hit.rigidbody->add_force(attackDir2 * 10.f, eng::ForceMode::impulse);
        return;
    }
    std::vector<eng::Rigidbody*> deadBodies;
    dead->get_components_in_children(deadBodies, true);
    const glm::vec3 here = transform().position();
    for (eng::Rigidbody* rb : deadBodies) {
        if (!explosionCheck) {
            // A shot that missed in the cast moves just the chest, directly away from the
            // attacker, while an explosion moves every body.
            if (rb->object().name() != "Chest") continue;
            const glm::vec3 d = here - attackerPos2;
            if (glm::length(d) > 0.f) rb->add_force(glm::normalize(d) * 10.f, eng::ForceMode::impulse);
        } else {
            // Lowering the origin by 2.5 m adds lift: a blast 5 m away at the same height pushes
            // along (5, 2.5), about 27 degrees upwards.
            const glm::vec3 d = here - (attackerPos2 - 2.5f * up);
            if (glm::length(d) > 0.f)
                rb->add_force(glm::normalize(d) * eng::random().range(4.5f, 7.5f), eng::ForceMode::impulse);
        }
    }
}

void CharacterDamage::SetRemoval(RemoveBody* removal) {
    if (!removal) return;
    if (removeBody) {
        // The stay time is written before enabling, so code that runs on enabling already sees it.
        removal->bodyStayTime = bodyStayTime;
        removal->set_enabled(true);
    } else {
        removal->set_enabled(false);
    }
}

void CharacterDamage::RagDollDie(eng::Rigidbody* hitBody, float) {
    Unregister();
    AI* brain = AIComponent.get();
    if (brain) {
        // Animation has to let go of the bones before physics moves them, or both would write the
        // same transforms.
        if (brain->AnimationComponent) brain->AnimationComponent->set_enabled(false);
        if (brain->AnimatorComponent) brain->AnimatorComponent->set_enabled(false);
    }
    ragdollActive = true;
    if (NPCAttack* weapon = get_component<NPCAttack>()) {
        if (weapon->muzzleFlash) weapon->muzzleFlash->set_enabled(false);
        weapon->set_enabled(false);
    }
    if (brain) {
        brain->stop_all_routines();
        // An enabled agent would go on steering the root while the bones fall.
        if (brain->agent) brain->agent->set_enabled(false);
        brain->set_enabled(false);
    }
    // The routine belongs to this component, not to the brain, whose routines have just been
    // stopped.
    start_routine("RagdollImpulse", RagdollImpulse(hitBody));
    SetRemoval(RemoveBodyComponent.get());
}

eng::Routine CharacterDamage::RagdollImpulse(eng::Ref<eng::Rigidbody> hitBody) {
    // The wait gives update a chance to release the bones first, because a kinematic body does not
    // respond to forces.
    co_await eng::wait_seconds(0.02f);
    if (!explosionCheck) {
        // The hit bone is pushed along the shot; a death through the root pushes nothing.
        if (hitBody) hitBody->add_force(attackDir2 * attackForce, eng::ForceMode::impulse);
        co_return;
    }
    // The origin is lowered as in PushDeadBody. Each bone draws its own strength, so the limbs fly
    // apart unevenly instead of moving as one block.
    const glm::vec3 from = attackerPos2 - glm::vec3(0.f, 2.5f, 0.f);
    const glm::vec3 d = transform().position() - from;
    if (glm::length(d) <= 0.f) co_return;
    for (auto& bone : bodies)
        if (bone)
            bone->add_force(glm::normalize(d) * eng::random().range(2.5f, 4.5f), eng::ForceMode::impulse);
}

void CharacterDamage::update() {
    if (bodies.size() < 2) return;
    // ragdollActive is the wanted state and ragdollState tells whether the bones are pinned for
    // animation. The first update of a living character pins them and sets ragdollState; later
    // updates then return at once until death. Clearing ragdollActive after a fall pins them
    // again, shows the held gun and removes the dropped one.
    if (!ragdollActive) {
        if (ragdollState) return;
        for (auto& bone : bodies)
            if (bone) bone->is_kinematic = true;
        if (gunObj) {
            gunObj->set_active(true);
            if (gunInst) gunInst->scene().destroy(*gunInst);
            gunInst = nullptr;
        }
        ragdollState = true;
        return;
    }
    if (ragdollState) SwitchToPhysical();
}

void CharacterDamage::SwitchToPhysical() {
    AI* brain = AIComponent.get();
    if (brain && brain->AnimationComponent) {
        brain->AnimationComponent->stop();
        brain->AnimationComponent->set_enabled(false);
    }
    if (brain && brain->AnimatorComponent) brain->AnimatorComponent->set_enabled(false);
    eng::PhysicsWorld& physics = eng::Engine::current().physics();
    std::vector<eng::Collider*> cols;
    object().get_components_in_children(cols, true);
    eng::CapsuleCollider* playerCapsule =
        brain && brain->FPSWalker && brain->playerObj && brain->playerObj->active_in_hierarchy()
            ? brain->FPSWalker->capsule.get()
            : nullptr;
    // The false argument turns collision between the character's own colliders back on, so limbs
    // can rest on each other. Each pair is visited once: 11 colliders give 55 pairs.
    for (size_t i = 0; i < cols.size(); ++i) {
        for (size_t j = i + 1; j < cols.size(); ++j)
            physics.ignore_collision(*cols[i], *cols[j], false);
        if (playerCapsule) physics.ignore_collision(*cols[i], *playerCapsule);
    }
    for (auto& bone : bodies)
        if (bone) {
            bone->is_kinematic = false;
            // A sleeping body would hang in its last pose until something touched it.
            bone->wake();
        }
    if (gunObj) {
        eng::Transform& held = gunObj->transform();
        const glm::vec3 pos = held.position();
        const glm::quat rot = held.rotation();
        // The held gun is hidden rather than destroyed, because update shows it again if the
        // ragdoll is switched off.
        gunObj->set_active(false);
        if (gunItem) {
            eng::SceneObject* pickup = eng::instantiate(*gunItem);
            if (pickup) {
                pickup->transform().set_position(pos + transform().forward() * 0.35f);
                // Half turns about y and z together amount to one half turn about x, applied in
                // the held gun's own frame.
                pickup->transform().set_rotation(rot * glm::quat(glm::radians(glm::vec3(0.f, 180.f, 180.f))));
                pickup->set_active(true);
                gunInst = pickup;
                // A stay time of zero or less leaves the pickup lying. The routine runs on the
                // pickup, so it does not depend on this character still existing.
                if (gunStayTime > 0.f)
                    if (auto* wp = pickup->get_component<WeaponPickup>())
                        wp->start_routine("DestroyWeapon", wp->DestroyWeapon(gunStayTime));
            }
        }
    }
    // Clearing the flag makes update call this once per fall.
    ragdollState = false;
}
