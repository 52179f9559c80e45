#pragma once
// A character's weapon. The brain calls Fire() once per attack; the weapon then fires a
// burst of hit-scan shots by itself, one per `fireRate` seconds, at the brain's last known
// aim point with a random spread, and delivers each hit by the collision-layer convention:
// 11 and 20 the player, 13 characters and body parts, 0 breakable and explosive scenery.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>

namespace eng {
class AudioSource;
class MeshRenderer;
} // namespace eng

class AI;
class FPSRigidBodyWalker;
class WeaponEffects;

class NPCAttack : public eng::Component {
public:
    eng::Ref<AI> AIComponent;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> myTransform;
    glm::vec3 targetPos{0.f};
    float range = 100.f;
    float inaccuracy = 0.5f;
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float force = 20.f;
    float damage = 10.f;
    bool isMeleeAttack = false;
    float damageAmt = 0.f;
    bool doneShooting = true;
    int shotsFired = 0;
    bool randBurstState = false;
    int randShotsAmt = 0;
    bool shooting = false;
    bool reloading = false;
    bool mFlashState = false;
    glm::vec3 rayOrigin{0.f};
    glm::vec3 targetDir{0.f};
    bool hitObject = false;
    eng::Ref<eng::MeshRenderer> muzzleFlash;
    eng::Ref<eng::SceneObject> muzzleFlashTransform;
    eng::AssetRef firesnd;
    float fireFxRandPitch = 0.86f;
    eng::Ref<eng::AudioSource> aSource;
    float shootStartTime = 0.f;

    void Fire();
    void FireOneShot();

    void on_enable() override;
    void start() override;
    void on_disable() override;
    void update() override;
    void late_update() override;

private:
    bool TargetValid() const;
    void EndBurst();
};
