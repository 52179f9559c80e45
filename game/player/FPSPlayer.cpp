#include "game/player/FPSPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<FPSPlayer> reg("FPSPlayer", [](auto& t) {
    t.field("WeaponEffectsComponent", &FPSPlayer::WeaponEffectsComponent)
        .field("CameraControlComponent", &FPSPlayer::CameraControlComponent)
        .field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("showHpUnderZero", &FPSPlayer::showHpUnderZero)
        .field("invulnerable", &FPSPlayer::invulnerable)
        .field("timeLastDamaged", &FPSPlayer::timeLastDamaged)
        .field("Ob_GPmanaer", &FPSPlayer::Ob_GPmanaer)
        .op("ApplyDamage", static_cast<void (FPSPlayer::*)(float)>(&FPSPlayer::ApplyDamage))
        .op("Die", &FPSPlayer::Die)
        .op("gameover", &FPSPlayer::gameover);
});

constexpr float kGameOverDelay = 1.f;

} // namespace

void FPSPlayer::start() {
    hitPoints = std::clamp(hitPoints, 0.f, 100.f);
    if (PlayerPref::is_apply_chang)
        if (eng::SceneObject* manager = eng::Engine::current().find("GP_Manager"))
            Ob_GPmanaer = manager->get_component<GP_manager>();
    if (Ob_GPmanaer) Ob_GPmanaer->Health(hitPoints);
    if (eng::Camera* cam = eng::Camera::main()) {
        CameraControlComponent = cam->get_component<CameraControl>();
        if (CameraControlComponent && CameraControlComponent->weaponObj)
            WeaponEffectsComponent = CameraControlComponent->weaponObj->get_component<WeaponEffects>();
    }
    // A mission is entered with time stopped by the panel that left the previous one.
    eng::time().scale = 1;
}

void FPSPlayer::ApplyDamage(float damage) {
    ApplyDamage(damage, nullptr, false);
}

void FPSPlayer::ApplyDamage(float damage, eng::Ref<eng::SceneObject> /*attacker*/, bool /*isMeleeAttack*/) {
    if (PlayerPref::IsPickArmor) {
        // Armour absorbs the hit whole; the first absorbed hit starts its countdown.
        if (!PlayerPref::IsStartArmor) {
            if (Ob_GPmanaer) Ob_GPmanaer->StartArmor();
            PlayerPref::IsStartArmor = true;
        }
        return;
    }
    if (hitPoints < 1) {
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }
    timeLastDamaged = static_cast<float>(eng::time().now);
    if (!invulnerable) hitPoints -= damage;
    if (Ob_GPmanaer) Ob_GPmanaer->Health(hitPoints);
    if (hitPoints < 1) object().send_message("Die");
}

void FPSPlayer::Die() {
    PlayerPref::IsGameOver = true;
    invoke("gameover", kGameOverDelay);
}

void FPSPlayer::gameover() {
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* effect = cam->get_component<eng::ColorCorrection>()) effect->set_enabled(true);
    if (Ob_GPmanaer) Ob_GPmanaer->GameOver();
}
