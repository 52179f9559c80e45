#pragma once
// The player's hit points: the one entry point through which anything in a mission hurts
// the player. Armour picked for the mission absorbs hits (the first one starts its
// countdown); a player below 1 hit point is dead, ignores further damage, and hands over to
// the mission manager's game over one second later.
//
// Movement, healing, slow motion, zoom and the reticle join it with their own components.
#include "engine/core/Component.h"

class GP_manager;
class WeaponEffects;
class CameraControl;

class FPSPlayer : public eng::Component {
public:
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    float hitPoints = 100;
    float maximumHitPoints = 200;
    bool showHpUnderZero = true;
    bool invulnerable = false;
    float timeLastDamaged = 0;
    eng::Ref<GP_manager> Ob_GPmanaer;

    void ApplyDamage(float damage);
    void ApplyDamage(float damage, eng::Ref<eng::SceneObject> attacker, bool isMeleeAttack);
    void Die();
    void gameover();

    void start() override;
};
