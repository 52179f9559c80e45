/*
 * Turns a weapon hit, shot or explosion into particles, sounds and surface marks, using objects
 * placed in the scene beforehand or taken from a pool. ImpactEffects and BulletMarks both sort the
 * struck object's tag through SurfaceOf, then pick particles and sounds, or a pool kind, for that
 * surface. Burst moves a placed object, turns it and fires its particle system, and it serves
 * impacts, tracers and bubbles alike. The explosion has its own path, because it fires a whole
 * tree of particle systems cached on first use. BulletTracers also needs the player's walker and
 * camera, which FindPlayer looks up again until both are known.
 */
#include "game/weapons/WeaponEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/scenery/BreakableObject.h"

#include <cmath>
#include <string_view>

namespace {

using E = WeaponEffects;

// Binds each string name to a member, so a renamed member can keep its old string here.
// FPSWalkerComponent and CameraControlComponent are not listed, since FindPlayer fills them at run
// time.
const eng::ComponentRegistration<WeaponEffects> reg("WeaponEffects", [](auto& t) {
    t.field("explosion", &E::explosion)
        .field("defaultImpact", &E::defaultImpact)
        .field("dirtImpact", &E::dirtImpact)
        .field("metalImpact", &E::metalImpact)
        .field("woodImpact", &E::woodImpact)
        .field("waterImpact", &E::waterImpact)
        .field("glassImpact", &E::glassImpact)
        .field("fleshImpact", &E::fleshImpact)
        .field("stoneImpact", &E::stoneImpact)
        .field("dirtMarkPool", &E::dirtMarkPool)
        .field("metalMarkPool", &E::metalMarkPool)
        .field("woodMarkPool", &E::woodMarkPool)
        .field("glassMarkPool", &E::glassMarkPool)
        .field("stoneMarkPool", &E::stoneMarkPool)
        .field("dirtMeleeMarkPool", &E::dirtMeleeMarkPool)
        .field("metalMeleeMarkPool", &E::metalMeleeMarkPool)
        .field("woodMeleeMarkPool", &E::woodMeleeMarkPool)
        .field("glassMeleeMarkPool", &E::glassMeleeMarkPool)
        .field("stoneMeleeMarkPool", &E::stoneMeleeMarkPool)
        .field("defaultImpactSounds", &E::defaultImpactSounds)
        .field("dirtImpactSounds", &E::dirtImpactSounds)
        .field("metalImpactSounds", &E::metalImpactSounds)
        .field("woodImpactSounds", &E::woodImpactSounds)
        .field("waterImpactSounds", &E::waterImpactSounds)
        .field("glassImpactSounds", &E::glassImpactSounds)
        .field("fleshImpactSounds", &E::fleshImpactSounds)
        .field("stoneImpactSounds", &E::stoneImpactSounds)
        .field("meleeImpactSounds", &E::meleeImpactSounds)
        .field("impactVolume", &E::impactVolume)
        .field("markOffset", &E::markOffset)
        .field("playerTracerParticles", &E::playerTracerParticles)
        .field("npcTracerParticles", &E::npcTracerParticles)
        .field("bubbleParticles", &E::bubbleParticles)
        .field("impactsDrawn", &E::impactsDrawn)
        .field("marksPlaced", &E::marksPlaced)
        .field("tracersDrawn", &E::tracersDrawn)
        .op("ExplosionEffect", &E::ExplosionEffect);
});

// Default covers unknown tags and a missing collider. NoMark matters to BulletMarks alone;
// ImpactEffects gives it the default particles and sounds.
enum class Surface { Default, Dirt, Metal, Wood, Water, Glass, Flesh, Stone, NoMark };

// The match is exact and case-sensitive: "Wood" gives Surface::Wood, while "wood" falls through to
// Default.
Surface SurfaceOf(std::string_view tag) {
    if (tag == "Dirt") return Surface::Dirt;
    if (tag == "Metal") return Surface::Metal;
    if (tag == "Wood") return Surface::Wood;
    if (tag == "Water") return Surface::Water;
    if (tag == "Glass") return Surface::Glass;
    if (tag == "Flesh") return Surface::Flesh;
    if (tag == "Stone") return Surface::Stone;
    if (tag == "NoHitMark" || tag == "PickUp" || tag == "Usable") return Surface::NoMark;
    return Surface::Default;
}

// A rotation whose forward (+Z) is `dir`.
glm::quat LookRotation(glm::vec3 dir) {
    const float len = glm::length(dir);
    // A direction of almost no length cannot be normalised, as the division below would give
    // infinities or NaN, so the identity rotation stands in.
    if (len < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    dir /= len;
    // The up vector must not run parallel to dir, or their cross product vanishes and no sideways
    // axis is left. A floor normal of (0, 1, 0) has |y| = 1, above 0.99, so X is used as up; a
    // wall normal of (1, 0, 0) keeps Y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 1.f, 0.f);
    return glm::quatLookAtLH(dir, up);
}

// Moves and turns the object before emitting, so the new particles start from the new pose. A
// negative count means the system's own burst size, while 0 is passed on as it is. A null object,
// or one without a ParticleSystem, emits nothing.
void Burst(eng::SceneObject* obj, glm::vec3 at, glm::quat rotation, int count = -1) {
    if (!obj) return;
    obj->transform().set_position(at);
    obj->transform().set_rotation(rotation);
    if (!obj->active_self()) obj->set_active(true);
    if (auto* ps = obj->get_component<eng::ParticleSystem>()) ps->emit(count < 0 ? ps->burst : count);
}

} // namespace

// Looks for the player early; if the camera or player is not there yet, BulletTracers tries again
// on each shot.
void WeaponEffects::start() {
    FindPlayer();
    // One particle out and back, so the first hit on each surface finds its buffers made.
    for (eng::SceneObject* obj :
         {defaultImpact.get(), dirtImpact.get(), metalImpact.get(), woodImpact.get(), waterImpact.get(),
          glassImpact.get(), fleshImpact.get(), stoneImpact.get(), playerTracerParticles.get(),
          npcTracerParticles.get(), bubbleParticles.get()})
        if (obj)
            if (auto* ps = obj->get_component<eng::ParticleSystem>()) {
                ps->emit(1);
                // Clearing straight after emitting keeps the warm-up particle from being left in
                // view.
                ps->clear();
            }
}

// Goes from the main camera to its CameraControl, and from there to the player object's walker. It
// returns early only when both references are set, so a half-finished lookup is repeated on the
// next call.
void WeaponEffects::FindPlayer() {
    if (FPSWalkerComponent && CameraControlComponent) return;
    if (eng::Camera* cam = eng::Camera::main()) {
        CameraControlComponent = cam->object().get_component<CameraControl>();
        if (CameraControlComponent && CameraControlComponent->playerObj)
            FPSWalkerComponent = CameraControlComponent->playerObj->get_component<FPSRigidBodyWalker>();
    }
}

void WeaponEffects::ExplosionEffect(glm::vec3 position) {
    // Cleared ahead of the early return, so the flag is reset even when no explosion object is
    // set.
    PlayerPref::isGarnadeThrough = false;
    if (!explosion) return;
    explosion->transform().set_position(position);
    // The search through the children runs once. A flag records it rather than an empty list, so
    // an explosion without particle systems is not searched again. Systems added under the
    // explosion later are not picked up.
    if (!explosionCollected_) {
        explosionCollected_ = true;
        std::vector<eng::ParticleSystem*> systems;
        explosion->get_components_in_children<eng::ParticleSystem>(systems, true);
        for (auto* s : systems)
            explosionSystems_.emplace_back(s);
    }
    // Each system fires its own burst size, and references that no longer hold a system are
    // skipped.
    for (auto& s : explosionSystems_)
        if (s) s->emit(s->burst);
}

// Draws one shot's trail: bubbles while the player holds breath, otherwise a tracer. The direction
// scales the offsets below as it stands, so the distances are true lengths only when it is a unit
// vector.
void WeaponEffects::BulletTracers(glm::vec3 direction, glm::vec3 position, float tracerDist,
                                  float tracerDistSwim, bool isPlayer) {
    FindPlayer();
    const bool thirdPerson = CameraControlComponent && CameraControlComponent->thirdPersonActive;
    const glm::quat facing = LookRotation(direction);
    if (FPSWalkerComponent && FPSWalkerComponent->holdingBreath) {
        if (!bubbleParticles) return;
        auto* ps = bubbleParticles->get_component<eng::ParticleSystem>();
        // The system's rate serves as the particle count, rounded to the nearest whole number: a
        // rate of 12.6 emits 13.
        Burst(bubbleParticles.get(), position - direction * tracerDistSwim, facing,
              ps ? static_cast<int>(std::lround(ps->rate)) : 1);
        ++tracersDrawn;
        return;
    }
    // In third person the player's own shots use the NPC tracer object too.
    eng::SceneObject* tracer =
        isPlayer && !thirdPerson ? playerTracerParticles.get() : npcTracerParticles.get();
    if (!tracer) return;
    // The tracer starts ahead of the given position: from (0, 0, 5) along (0, 0, 1) with
    // tracerDist 2 it starts at z = 7.
    Burst(tracer, position + direction * tracerDist, facing);
    ++tracersDrawn;
}

// Plays the particles and one sound for a hit. The unnamed bool is the header's NpcAttack, which
// has no effect here.
void WeaponEffects::ImpactEffects(eng::Collider* hitCollider, glm::vec3 point, bool, bool meleeAttack,
                                  glm::vec3 normal) {
    const Surface surface = hitCollider ? SurfaceOf(hitCollider->object().tag()) : Surface::Default;
    eng::SceneObject* impact = defaultImpact.get();
    const std::vector<eng::AssetRef>* sounds = &defaultImpactSounds;
    switch (surface) {
    case Surface::Dirt:
        impact = dirtImpact.get(), sounds = &dirtImpactSounds;
        break;
    case Surface::Metal:
        impact = metalImpact.get(), sounds = &metalImpactSounds;
        break;
    case Surface::Wood:
        impact = woodImpact.get(), sounds = &woodImpactSounds;
        break;
    case Surface::Water:
        impact = waterImpact.get(), sounds = &waterImpactSounds;
        break;
    case Surface::Glass:
        impact = glassImpact.get(), sounds = &glassImpactSounds;
        break;
    case Surface::Flesh:
        impact = fleshImpact.get(), sounds = &fleshImpactSounds;
        break;
    case Surface::Stone:
        impact = stoneImpact.get(), sounds = &stoneImpactSounds;
        break;
    // Default and NoMark keep the default object and sounds chosen above.
    default:
        break;
    }
    // A surface with no object of its own falls back to the default one. If that is unset as well,
    // Burst does nothing, though the hit is still counted.
    if (!impact) impact = defaultImpact.get();
    // Melee replaces the sounds but not the particles: a melee hit on wood throws wood particles
    // with a melee sound. This comes before the empty check, so a surface without sounds can still
    // use the melee list.
    if (meleeAttack && !meleeImpactSounds.empty()) sounds = &meleeImpactSounds;
    if (sounds->empty()) sounds = &defaultImpactSounds;
    Burst(impact, point, LookRotation(normal));
    ++impactsDrawn;
    // The list is tested again because the default list may itself be empty, and there would then
    // be no element to pick.
    if (PlayerPref::IsSoundOn && !sounds->empty()) {
        const int pick = eng::random().range(0, static_cast<int>(sounds->size()));
        PlayAudioAtPos::PlayClipAt((*sounds)[static_cast<size_t>(pick)], point, impactVolume);
    }
}

// Places one pooled mark on the struck object, or returns without counting when the surface, the
// pool kind or the pool itself gives none.
void WeaponEffects::BulletMarks(const eng::RaycastHit& hit, bool meleeAttack) {
    // Nothing sticks to an object on its way out: the mark would die with it.
    if (!hit.object || hit.object->destroying() || !AzuObjectPool::instance) return;
    int kind = -1;
    switch (SurfaceOf(hit.object->tag())) {
    case Surface::Dirt:
        kind = meleeAttack ? dirtMeleeMarkPool : dirtMarkPool;
        break;
    case Surface::Metal:
        kind = meleeAttack ? metalMeleeMarkPool : metalMarkPool;
        break;
    case Surface::Wood:
        kind = meleeAttack ? woodMeleeMarkPool : woodMarkPool;
        break;
    case Surface::Glass:
        kind = meleeAttack ? glassMeleeMarkPool : glassMarkPool;
        break;
    case Surface::Stone:
        kind = meleeAttack ? stoneMeleeMarkPool : stoneMarkPool;
        break;
    // Untagged and unknown surfaces end here too, so a mark needs one of the five tags above.
    default:
        return;
    }
    // A surface whose pool kind is left at -1 takes no mark, even though its tag is known.
    if (kind < 0) return;
    // Lifting the mark along the normal keeps it from flickering against the surface it lies on.
    // With a normal of (0, 1, 0), a hit at y = 3 and an offset of 0.02, it sits at y = 3.02.
    const glm::vec3 at = hit.point + hit.normal * markOffset;
    const glm::quat facing = LookRotation(hit.normal);
    eng::SceneObject* mark = AzuObjectPool::instance->SpawnPooledObj(kind, at, facing);
    if (!mark) return;
    // A mark rides on what can move or go away (a body, a breakable), so it follows it and
    // goes back to the pool with it; on fixed scenery it stays with the pool.
    eng::SceneObject* anchor = hit.rigidbody || hit.object->get_component<BreakableObject>()
                                   ? hit.object
                                   : &AzuObjectPool::instance->object();
    if (mark->parent() != anchor) {
        mark->set_parent(anchor);
        // The pose is written again after the parent changes, so the mark ends up at the hit
        // whatever the new parent's own transform is.
        mark->transform().set_position(at);
        mark->transform().set_rotation(facing);
    }
    ++marksPlaced;
}
