#pragma once
// Something that blows up when damaged enough: barrels and the thrown grenade. Damage comes
// in by direct calls (shots, other blasts, a grenade's fuse); once the hit points reach 0 the
// object detonates, once: `damageDelay` seconds later it flashes, sounds and hurts whatever
// lies within `radius` and in the line of blast, the damage falling off linearly from
// `explosionDamage` at the centre to nothing at the edge, and pushes their bodies. Another
// explosive in range takes that damage too, so barrels chain.
//
// A pooled explosive (`objectPoolIndex` ≠ 0, a grenade) re-arms and goes back to its pool
// once its sound has ended; any other is removed then. Distances in metres, times in seconds
// of game time.
#include "engine/core/Component.h"

#include <vector>

namespace eng {
class AudioSource;
class Collider;
class Rigidbody;
} // namespace eng

class WeaponEffects;

class ExplosiveObject : public eng::Component {
public:
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    float hitPoints = 100.f;
    float initialHitPoints = 100.f; // taken from hitPoints at start
    float explosionDamage = 200.f;
    float damageDelay = 0.2f;
    float explosionDamageAmt = 0.f; // for the victim being processed
    float blastForce = 15.f;        // per kilogram of the victim's mass
    float radius = 7.f;
    int blastMask = -1;       // layers searched for victims
    int obstructionMask = -1; // kept for the scene data; the line of blast tests every layer
    bool detonated = false;
    bool audioPlayed = false;
    int objectPoolIndex = 0; // 0: not pooled
    eng::Ref<eng::AudioSource> aSource;
    eng::Ref<eng::Collider> hitCollider;
    eng::Ref<eng::Rigidbody> hitRigidbody;
    bool isGarnade = true;

    void ApplyDamage(float damage);
    void ExplosionBarral();
    void ResetExplosiveObject();

    void start() override;

private:
    eng::Routine Detonate();
    eng::Routine CleanUp();
    void BlastVictims();

    std::vector<eng::Collider*> victims_;
};
