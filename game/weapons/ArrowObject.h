#pragma once
// An arrow, lent out by the scene's pool to a release-fire weapon. It flies as a dynamic
// body that turns to face where it goes and probes ahead of its tip each frame; on a hit it
// sticks (kinematic, following what it struck), deals `damage` + `damageAddAmt` by the
// damage convention, and becomes an ammunition pickup the player can collect. After
// `waitDuration` seconds stuck it goes back to the pool; if what it stuck in is switched off
// it drops to the ground instead. A full 3 s pull with the defaults deals 70.
#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>

namespace eng {
class BoxCollider;
class Collider;
} // namespace eng

class AmmoPickup;

class ArrowObject : public eng::Component {
public:
    float damage = 50.f;
    float damageAdd = 20.f;
    float force = 3.f;         // impulse on a body struck, newton-seconds
    float waitDuration = 30.f; // seconds stuck before it returns to the pool
    float hitCheckDist = 0.4f; // metres probed ahead of the tip, more when fast
    int rayMask = -1 & ~((1 << 11) | (1 << 8) | (1 << 20) | (1 << 14));
    float velFactor = 0;
    float visibleDelay = 0.05f; // seconds after launch before it shows
    int objectPoolIndex = 0;
    float damageAddAmt = 0;

    bool hit = false;
    bool falling = false;
    float hitTime = 0;
    float startTime = 0;
    eng::Ref<eng::Collider> hitCol;
    eng::Ref<eng::BoxCollider> myBoxCol;
    glm::vec3 initialColSize{0.f};
    glm::vec3 scale{1.f};
    eng::Ref<eng::SceneObject> emptyObject;
    eng::Ref<AmmoPickup> AmmoPickupComponent;

    void InitializeProjectile();
    void HitTarget(const eng::RaycastHit& hitInfo);
    // Lets go of what it stuck in and drops as a solid pickup ("Usable"), keeping its pose:
    // when its target is switched off, dies or is removed.
    void Fall();

    void awake() override;
    void update() override;

private:
    void SetVisible(bool visible);
};
