#pragma once
// A hit zone on one of a character's body-part colliders (layer 13): scales the player's
// damage by the zone and forwards it to the character's CharacterDamage. A killing player
// hit reports the zone's `ShotArea` ("HeadShot" counts as a head shot) to the mission.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <string>

namespace eng {
class Transform;
class Rigidbody;
} // namespace eng

class AI;
class GP_manager;

class LocationDamage : public eng::Component {
public:
    eng::Ref<AI> AIComponent;
    float damageMultiplier = 1.f;
    float damageForce = 2.75f;
    eng::AssetRef headShot;
    bool headShotState = false;
    float sloMoKillChance = 0.f;
    float sloMoTime = 0.9f;
    eng::Ref<eng::SceneObject> myTransform;
    eng::Ref<eng::Rigidbody> thisRigidBody;
    std::string ShotArea = "BodyHit";
    eng::Ref<GP_manager> Ob_GPmanaer;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, eng::Transform* attacker,
                     bool isPlayer, bool isExplosion);

    void on_enable() override;
    void on_collision_enter(const eng::Collision& collision) override;
};
