#pragma once
// The player's weapon effects, on the weapon holder: what a hit looks and sounds like by
// the surface it struck, bullet marks from the scene's pool, tracers, and the explosion.
//
// Surfaces go by the hit collider's object tag: "Dirt", "Metal", "Wood", "Water", "Glass",
// "Flesh", "Stone"; any other tag uses the default set. An impact object is moved to the
// hit, turned to face out of the surface and its particle system fires one burst; one of the
// surface's sounds plays there through the pooled one-shot sound. Marks are pooled objects
// (`…MarkPool` is the pool kind, −1 for none); on a body or a breakable they are stuck to
// it, so they move with it and go back to the pool with it. "Flesh", "Water", "NoHitMark",
// "PickUp" and "Usable" get none.
//
// Every object here is placed, never created, so a hit costs no allocation.
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class Collider;
class ParticleSystem;
} // namespace eng

class FPSRigidBodyWalker;
class CameraControl;

class WeaponEffects : public eng::Component {
public:
    eng::Ref<eng::SceneObject> explosion;

    // Impact particles by surface (each object carries a ParticleSystem).
    eng::Ref<eng::SceneObject> defaultImpact, dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact,
        fleshImpact, stoneImpact;
    // Pool kinds of the marks; −1: no mark.
    int dirtMarkPool = -1, metalMarkPool = -1, woodMarkPool = -1, glassMarkPool = -1, stoneMarkPool = -1;
    int dirtMeleeMarkPool = -1, metalMeleeMarkPool = -1, woodMeleeMarkPool = -1, glassMeleeMarkPool = -1,
        stoneMeleeMarkPool = -1;
    // Impact sounds by surface; melee hits use the melee list when it has any.
    std::vector<eng::AssetRef> defaultImpactSounds, dirtImpactSounds, metalImpactSounds, woodImpactSounds,
        waterImpactSounds, glassImpactSounds, fleshImpactSounds, stoneImpactSounds, meleeImpactSounds;
    float impactVolume = 1.f;
    float markOffset = 0.02f; // metres out of the surface

    eng::Ref<eng::SceneObject> playerTracerParticles, npcTracerParticles, bubbleParticles;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<CameraControl> CameraControlComponent;

    void ExplosionEffect(glm::vec3 position);
    void BulletTracers(glm::vec3 direction, glm::vec3 position, float tracerDist, float tracerDistSwim,
                       bool isPlayer);
    void ImpactEffects(eng::Collider* hitCollider, glm::vec3 point, bool NpcAttack, bool meleeAttack,
                       glm::vec3 normal);
    void BulletMarks(const eng::RaycastHit& hit, bool meleeAttack);

    // Counts of what was drawn, for the scene's diagnostics and tests.
    int impactsDrawn = 0;
    int marksPlaced = 0;
    int tracersDrawn = 0;

    void start() override;

private:
    void FindPlayer();
    std::vector<eng::Ref<eng::ParticleSystem>> explosionSystems_;
    bool explosionCollected_ = false;
};
