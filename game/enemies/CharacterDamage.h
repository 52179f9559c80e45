#pragma once
// A character's health and death, on the character's root object (layer 13). Every damage
// source calls ApplyDamage directly; body-part colliders forward here through LocationDamage.
//
// A hit below 65 % of full health turns the character on its attacker once per episode; a
// melee hit from behind deals 32 times its damage. At 0 hit points the character dies once:
// it goes limp as a ragdoll (when the model has at least two bones) and drops its gun as a
// pickup, or it is swapped for a separate dead body. Every death counts one kill with the
// mission; a killing player hit through a body part also counts its hit zone.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {
class Transform;
class Rigidbody;
class MinimapMarker;
} // namespace eng

class AI;
class GP_manager;
class RemoveBody;
class FacingtoCanera;

// One action of the death list: a named message sent to an object.
struct DieAction {
    eng::Ref<eng::SceneObject> target;
    std::string message;
};

class CharacterDamage : public eng::Component {
public:
    std::vector<DieAction> onDie;
    eng::Ref<AI> AIComponent;
    eng::Ref<RemoveBody> RemoveBodyComponent;
    float hitPoints = 100.f;
    float initialHitPoints = 100.f;
    float attackForce = 2.75f;
    eng::Ref<eng::SceneObject> gunItem;
    eng::Ref<eng::SceneObject> gunObj;
    eng::Ref<eng::SceneObject> gunInst;
    std::vector<eng::Ref<eng::Rigidbody>> bodies;
    bool ragdollActive = false;
    bool ragdollState = false;
    eng::Ref<eng::SceneObject> deadReplacement;
    eng::Ref<eng::SceneObject> dead;
    eng::AssetRef dieSound;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 15.f;
    float gunStayTime = -1.f;
    float sloMoDeathChance = 0.f;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    glm::vec3 attackerPos2{0.f};
    glm::vec3 attackDir2{0.f};
    eng::Ref<eng::SceneObject> myTransform;
    bool explosionCheck = false;
    int raymask = 1 << 13;
    eng::Ref<GP_manager> Ob_GPmanaer;
    eng::Ref<eng::SceneObject> MiniMap;
    bool DoNotUsetRegdoll = false;
    eng::Ref<eng::SceneObject> Hostage;
    eng::Ref<eng::MinimapMarker> MMIcon;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, eng::Transform* attacker,
                     bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody = nullptr,
                     float bodyForce = 0.f);
    void Die();
    void RagDollDie(eng::Rigidbody* hitBody, float bodyForce);
    // Sets the floating health bar (if the character has one) to `value`.
    void SetHealthBar(float value);
    // Starts the player's slow motion for `seconds`.
    static void StartSlowMotion(float seconds);
    // The mission manager when the mission runs with one, else null.
    static GP_manager* FindMissionManager();

    void on_enable() override;
    void update() override;

private:
    eng::Routine RagdollImpulse(eng::Ref<eng::Rigidbody> hitBody);
    void Unregister();
    void ReleaseProjectiles();
    void PushDeadBody();
    void SetRemoval(RemoveBody* removal);
    void SwitchToPhysical();

    eng::Ref<FacingtoCanera> healthBar_;
};
