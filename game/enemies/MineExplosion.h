#pragma once
// A land mine: the mine object (solid, on layer 0, so shots and blasts reach it) and a
// child with a trigger sphere and a second MineExplosion (`isRadiusCollider` set). At start
// the mine settles onto the surface below it, turned to the surface's slope.
//
// Stepped on (the player, a character or any body entering the sphere), it beeps and blows
// up `damageDelay` seconds later with its blast at once; set off by damage (any amount), it
// blows up at once and its blast follows `damageDelay` later. The blast deals the full
// `explosionDamage` to everything within 1.5 × the sphere's radius and in the line of
// blast, without fall-off, and pushes their bodies; the armour a player has on absorbs it.
// Mine sounds play whatever the sound setting. Distances in metres, times in game seconds.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class AudioSource;
class Collider;
class SphereCollider;
} // namespace eng

class WeaponEffects;

class MineExplosion : public eng::Component {
public:
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    float explosionDamage = 200.f;
    float damageDelay = 0.2f;
    float blastForce = 15.f; // per kilogram of the victim's mass
    eng::Ref<eng::AudioSource> explosionFX;
    eng::Ref<eng::AudioSource> beepFx;
    float radius = 0.f; // of the trigger sphere, taken at start
    bool isRadiusCollider = false;
    int blastMask = -1;
    int initPosMask = -1; // what the mine may settle onto
    bool audioPlayed = false;
    bool triggered = false;
    bool detonated = false;
    bool inPosition = false;
    glm::vec3 explodePos{0.f};
    eng::Ref<eng::SceneObject> MMIcon;

    void ApplyDamage(float damage);

    void start() override;
    void on_trigger_enter(eng::Collider& other) override;

private:
    // The mine this component belongs to: itself, or for the trigger child its parent's.
    MineExplosion* Mine();
    eng::SphereCollider* TriggerSphere() const;
    void SetOff();
    eng::Routine Detonate();
    void BlastVictims();

    std::vector<eng::Collider*> victims_;
};
