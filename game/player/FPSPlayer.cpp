/*
 * Keeps the player's health, hunger and thirst and runs the frame's pause, slow motion, zoom,
 * reticle and use action. start() gathers the components and builds the screen objects that later
 * methods write to. update() has a fixed order: the time scale is settled before the timed steps,
 * zoom before the reticle that depends on it, and the use probe last, since it may replace the
 * reticle. Damage, healing and starvation meet in hitPoints, which goes out to the labels and the
 * GP_manager; below 1 the player is dead and Die() leads to gameover().
 */
#include "game/player/FPSPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorCorrection.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/AI.h"
#include "game/enemies/NPCRegistry.h"
#include "game/menu/MainMenu.h"
#include "game/mission/AmmoPickup.h"
#include "game/mission/GP_manager.h"
#include "game/mission/HealthPickup.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/HealthText.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/player/LevelLoadFade.h"
#include "game/player/PainFade.h"
#include "game/player/PlayerMath.h"
#include "game/player/SmoothMouseLook.h"
#include "game/player/WeaponPivot.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<FPSPlayer> reg("FPSPlayer", [](auto& t) {
    t.field("IronsightsComponent", &FPSPlayer::IronsightsComponent)
        .field("InputComponent", &FPSPlayer::InputComponent)
        .field("FPSWalkerComponent", &FPSPlayer::FPSWalkerComponent)
        .field("PlayerWeaponsComponent", &FPSPlayer::PlayerWeaponsComponent)
        .field("WeaponBehaviorComponent", &FPSPlayer::WeaponBehaviorComponent)
        .field("MouseLookComponent", &FPSPlayer::MouseLookComponent)
        .field("WeaponEffectsComponent", &FPSPlayer::WeaponEffectsComponent)
        .field("WeaponPivotComponent", &FPSPlayer::WeaponPivotComponent)
        .field("CameraControlComponent", &FPSPlayer::CameraControlComponent)
        .field("NPCRegistryComponent", &FPSPlayer::NPCRegistryComponent)
        .field("NPCMgrObj", &FPSPlayer::NPCMgrObj)
        .field("AIComponent", &FPSPlayer::AIComponent)
        .field("weaponCameraObj", &FPSPlayer::weaponCameraObj)
        .field("weaponObj", &FPSPlayer::weaponObj)
        .field("painFadeObj", &FPSPlayer::painFadeObj)
        .field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj)
        .field("healthGuiObj", &FPSPlayer::healthGuiObj)
        .field("healthGuiObjInstance", &FPSPlayer::healthGuiObjInstance)
        .field("ammoGuiObj", &FPSPlayer::ammoGuiObj)
        .field("helpGuiObj", &FPSPlayer::helpGuiObj)
        .field("helpGuiObjInstance", &FPSPlayer::helpGuiObjInstance)
        .field("CrosshairGuiObjInstance", &FPSPlayer::CrosshairGuiObjInstance)
        .field("hitmarkerGuiObjInstance", &FPSPlayer::hitmarkerGuiObjInstance)
        .field("HealthText", &FPSPlayer::HealthText)
        .field("HealthText2", &FPSPlayer::HealthText2)
        .field("crosshairSize", &FPSPlayer::crosshairSize)
        .field("oldWidth", &FPSPlayer::oldWidth)
        .field("hitTime", &FPSPlayer::hitTime)
        .field("hitMarkerState", &FPSPlayer::hitMarkerState)
        .field("removePrefabRoot", &FPSPlayer::removePrefabRoot)
        .field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("showHealth", &FPSPlayer::showHealth)
        .field("showAmmo", &FPSPlayer::showAmmo)
        .field("showHpUnderZero", &FPSPlayer::showHpUnderZero)
        .field("invulnerable", &FPSPlayer::invulnerable)
        .field("regenerateHealth", &FPSPlayer::regenerateHealth)
        .field("maxRegenHealth", &FPSPlayer::maxRegenHealth)
        .field("healthRegenDelay", &FPSPlayer::healthRegenDelay)
        .field("healthRegenRate", &FPSPlayer::healthRegenRate)
        .field("timeLastDamaged", &FPSPlayer::timeLastDamaged)
        .field("usePlayerHunger", &FPSPlayer::usePlayerHunger)
        .field("maxHungerPoints", &FPSPlayer::maxHungerPoints)
        .field("hungerInterval", &FPSPlayer::hungerInterval)
        .field("hungerPoints", &FPSPlayer::hungerPoints)
        .field("lastHungerTime", &FPSPlayer::lastHungerTime)
        .field("lastStarveTime", &FPSPlayer::lastStarveTime)
        .field("starveInterval", &FPSPlayer::starveInterval)
        .field("starveDmgAmt", &FPSPlayer::starveDmgAmt)
        .field("usePlayerThirst", &FPSPlayer::usePlayerThirst)
        .field("maxThirstPoints", &FPSPlayer::maxThirstPoints)
        .field("thirstInterval", &FPSPlayer::thirstInterval)
        .field("thirstPoints", &FPSPlayer::thirstPoints)
        .field("lastThirstTime", &FPSPlayer::lastThirstTime)
        .field("lastThirstDmgTime", &FPSPlayer::lastThirstDmgTime)
        .field("thirstDmgInterval", &FPSPlayer::thirstDmgInterval)
        .field("thirstDmgAmt", &FPSPlayer::thirstDmgAmt)
        .field("allowBulletTime", &FPSPlayer::allowBulletTime)
        .field("showHelpText", &FPSPlayer::showHelpText)
        .field("gotHitTimer", &FPSPlayer::gotHitTimer)
        .field("PainColor", &FPSPlayer::PainColor)
        .field("painTexture", &FPSPlayer::painTexture)
        .field("painFadeColor", &FPSPlayer::painFadeColor)
        .field("painScreenKickAmt", &FPSPlayer::painScreenKickAmt)
        .field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed)
        .field("sloMoMoveSpeed", &FPSPlayer::sloMoMoveSpeed)
        .field("pausedTime", &FPSPlayer::pausedTime)
        .field("bulletTimeActive", &FPSPlayer::bulletTimeActive)
        .field("backstabBtTime", &FPSPlayer::backstabBtTime)
        .field("backstabBtState", &FPSPlayer::backstabBtState)
        .field("initialFixedTime", &FPSPlayer::initialFixedTime)
        .field("usePressTime", &FPSPlayer::usePressTime)
        .field("useReleaseTime", &FPSPlayer::useReleaseTime)
        .field("useState", &FPSPlayer::useState)
        .field("pressButtonUpState", &FPSPlayer::pressButtonUpState)
        .field("objToPickup", &FPSPlayer::objToPickup)
        .field("zoomBtnState", &FPSPlayer::zoomBtnState)
        .field("zoomStopTime", &FPSPlayer::zoomStopTime)
        .field("zoomed", &FPSPlayer::zoomed)
        .field("zoomStart", &FPSPlayer::zoomStart)
        .field("zoomStartState", &FPSPlayer::zoomStartState)
        .field("zoomEnd", &FPSPlayer::zoomEnd)
        .field("zoomEndState", &FPSPlayer::zoomEndState)
        .field("zoomDelay", &FPSPlayer::zoomDelay)
        .field("dzAiming", &FPSPlayer::dzAiming)
        .field("crosshairEnabled", &FPSPlayer::crosshairEnabled)
        .field("crosshairVisibleState", &FPSPlayer::crosshairVisibleState)
        .field("crosshairTextureState", &FPSPlayer::crosshairTextureState)
        .field("useSwapReticle", &FPSPlayer::useSwapReticle)
        .field("aimingReticle", &FPSPlayer::aimingReticle)
        .field("hitmarkerReticle", &FPSPlayer::hitmarkerReticle)
        .field("pickupReticle", &FPSPlayer::pickupReticle)
        .field("swapReticle", &FPSPlayer::swapReticle)
        .field("noPickupReticle", &FPSPlayer::noPickupReticle)
        .field("pickupTex", &FPSPlayer::pickupTex)
        .field("pickupReticleColor", &FPSPlayer::pickupReticleColor)
        .field("reticleColor", &FPSPlayer::reticleColor)
        .field("hitmarkerColor", &FPSPlayer::hitmarkerColor)
        .field("rayMask", &FPSPlayer::rayMask)
        .field("reachDistance", &FPSPlayer::reachDistance)
        .field("crosshairPos", &FPSPlayer::crosshairPos)
        .field("camCrosshairPos", &FPSPlayer::camCrosshairPos)
        .field("raycastCrosshair", &FPSPlayer::raycastCrosshair)
        .field("pickUpBtnState", &FPSPlayer::pickUpBtnState)
        .field("restarting", &FPSPlayer::restarting)
        .field("canBackstab", &FPSPlayer::canBackstab)
        .field("painLittle", &FPSPlayer::painLittle)
        .field("painBig", &FPSPlayer::painBig)
        .field("painDrown", &FPSPlayer::painDrown)
        .field("gasp", &FPSPlayer::gasp)
        .field("catchBreath", &FPSPlayer::catchBreath)
        .field("die", &FPSPlayer::die)
        .field("dieDrown", &FPSPlayer::dieDrown)
        .field("jumpfx", &FPSPlayer::jumpfx)
        .field("enterBulletTimeFx", &FPSPlayer::enterBulletTimeFx)
        .field("exitBulletTimeFx", &FPSPlayer::exitBulletTimeFx)
        .field("hitMarker", &FPSPlayer::hitMarker)
        .field("otherfx", &FPSPlayer::otherfx)
        .field("hitmarkfx", &FPSPlayer::hitmarkfx)
        .field("bullettimefxstate", &FPSPlayer::bullettimefxstate)
        .field("blockParticles", &FPSPlayer::blockParticles)
        .field("blockParticlesPos", &FPSPlayer::blockParticlesPos)
        .field("blockState", &FPSPlayer::blockState)
        .field("blockAngle", &FPSPlayer::blockAngle)
        .field("moveCommandedTime", &FPSPlayer::moveCommandedTime)
        .field("menuDisplayed", &FPSPlayer::menuDisplayed)
        .field("menuTime", &FPSPlayer::menuTime)
        .field("pauseTime", &FPSPlayer::pauseTime)
        .field("paused", &FPSPlayer::paused)
        .field("MainMenuComponent", &FPSPlayer::MainMenuComponent)
        .field("Ob_GPmanaer", &FPSPlayer::Ob_GPmanaer)
        .field("reticleImage", &FPSPlayer::reticleImage)
        .field("hitmarkerImage", &FPSPlayer::hitmarkerImage)
        .op("ApplyDamage", static_cast<void (FPSPlayer::*)(float)>(&FPSPlayer::ApplyDamage))
        .op("ApplyDamageEmerald", &FPSPlayer::ApplyDamageEmerald)
        .op("HealPlayer", static_cast<void (FPSPlayer::*)(float)>(&FPSPlayer::HealPlayer))
        .op("UpdateHunger", &FPSPlayer::UpdateHunger)
        .op("UpdateThirst", &FPSPlayer::UpdateThirst)
        .op("Die", &FPSPlayer::Die)
        .op("gameover", &FPSPlayer::gameover)
        .op("RestartMap", &FPSPlayer::RestartMap)
        .op("ActivateBulletTime", &FPSPlayer::ActivateBulletTime)
        .op("UpdateHitTime", &FPSPlayer::UpdateHitTime)
        .op("UpdateReticle", &FPSPlayer::UpdateReticle)
        .op("UpdateHitmarker", &FPSPlayer::UpdateHitmarker);
});

constexpr float kGameOverDelay = 1.f;
constexpr int kReticleOrder = 50; // above the world, below the mission HUD's panels

float Now() {
    return static_cast<float>(eng::time().now);
}

// Both anchors share one point, so the sprite has no stretch of its own: ReticleFrame() sets its
// size and late_update() moves the anchors.
eng::Image* MakeSprite(eng::SceneObject& canvas, const char* name) {
    eng::SceneObject* obj = canvas.scene().create_object(name, &canvas);
    auto* rect = obj->add_component<eng::RectTransform>();
    rect->anchor_min = rect->anchor_max = {0.5f, 0.5f, 0.f};
    return obj->add_component<eng::Image>();
}

constexpr float kGroundOrderReach = 500.f; // metres: how far away allies can be sent

// The ally of faction 1 the player may command, when `hit` is one of its colliders (its body
// or a body part) and it is switched on; null for anything else.
AI* CommandableAlly(eng::SceneObject& hit) {
    // Anything off layer 13 is refused before the hierarchy is searched, which matters because the
    // probe asks on every frame that rests on an untagged object.
    if (hit.layer() != 13) return nullptr;
    AI* ai = hit.get_component_in_parent<AI>();
    return ai && ai->factionNum == 1 && ai->followOnUse && ai->enabled() ? ai : nullptr;
}

} // namespace

// Without the hunger flag a negative amount is treated as a hit and goes through ApplyDamage().
void FPSPlayer::HealPlayer(float healAmt) {
    HealPlayer(healAmt, false);
}

// ---- start-up ------------------------------------------------------------------------

void FPSPlayer::start() {
    eng::Engine& engine = eng::Engine::current();

    hitPoints = std::clamp(hitPoints, 0.f, 100.f);
    // Without this setting the manager wired in the scene stays in use. It may be null, which is
    // why each use of it is tested.
    if (PlayerPref::is_apply_chang)
        if (eng::SceneObject* manager = engine.find("GP_Manager"))
            Ob_GPmanaer = manager->get_component<GP_manager>();
    if (Ob_GPmanaer) Ob_GPmanaer->Health(hitPoints);

    // A player placed inside a spawn object steps out of it and the wrapper goes.
    if (removePrefabRoot)
        if (eng::SceneObject* wrapper = object().parent()) {
            // The list is copied because detaching a child takes it out of the wrapper's own list
            // while the loop runs.
            std::vector<eng::SceneObject*> children = wrapper->children();
            for (eng::SceneObject* child : children) {
                // The world pose is read before the child is detached and written back afterwards,
                // so the player does not shift when the wrapper's transform no longer applies.
                const glm::vec3 p = child->transform().position();
                const glm::quat r = child->transform().rotation();
                child->set_parent(nullptr);
                child->transform().set_position(p);
                child->transform().set_rotation(r);
            }
            // This must follow the loop: children still attached would be destroyed with the
            // wrapper, the player among them.
            wrapper->scene().destroy(*wrapper);
        }

    IronsightsComponent = get_component<Ironsights>();
    InputComponent = get_component<InputControl>();
    FPSWalkerComponent = get_component<FPSRigidBodyWalker>();
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::SceneObject& camObj = cam->object();
        MouseLookComponent = camObj.get_component_in_parent<SmoothMouseLook>();
        MainMenuComponent = camObj.get_component_in_parent<MainMenu>();
        CameraControlComponent = camObj.get_component<CameraControl>();
        // The weapon holder is reached only through the main camera's CameraControl, so the weapon
        // components below depend on the lookup above. Without that link they keep whatever the
        // scene wired.
        if (CameraControlComponent && CameraControlComponent->weaponObj) {
            weaponObj = CameraControlComponent->weaponObj;
            WeaponEffectsComponent = weaponObj->get_component<WeaponEffects>();
            PlayerWeaponsComponent = weaponObj->get_component<PlayerWeapons>();
            WeaponPivotComponent = weaponObj->get_component_in_parent<WeaponPivot>();
            // The pivot is looked for above the weapon holder first and below it, inactive objects
            // included, only if that fails.
            if (!WeaponPivotComponent)
                WeaponPivotComponent = weaponObj->get_component_in_children<WeaponPivot>(true);
        }
        // A camera wired in the scene is kept. Otherwise a direct child of the main camera with a
        // Camera of its own is taken; if there are several, the last one wins.
        if (!weaponCameraObj)
            for (eng::SceneObject* child : camObj.children())
                if (child != weaponObj.get() && child->get_component<eng::Camera>()) weaponCameraObj = child;
    }
    if (PlayerWeaponsComponent && !WeaponBehaviorComponent)
        WeaponBehaviorComponent = PlayerWeaponsComponent->CurrentWeaponBehaviorComponent;
    NPCMgrObj = engine.find("NPC Manager");
    if (NPCMgrObj) NPCRegistryComponent = NPCMgrObj->get_component<NPCRegistry>();
    menuDisplayed = false;

    std::vector<eng::AudioSource*> sources;
    // The first two live audio sources on the player are used and missing ones are added, so an
    // object with one source gets a second. Two are needed because otherfx and hitmarkfx are set
    // up as separate channels. A source already marked as destroyed is passed over.
    for (auto& c : object().components())
        if (auto* s = dynamic_cast<eng::AudioSource*>(c.get()); s && !s->destroyed()) sources.push_back(s);
    while (sources.size() < 2)
        sources.push_back(object().add_component<eng::AudioSource>());
    otherfx = sources[0];
    hitmarkfx = sources[1];
    // A spatial blend of zero plays the player's own sounds flat, without distance or direction.
    otherfx->spatial_blend = 0.f;
    hitmarkfx->spatial_blend = 0.f;

    // A mission is entered with time stopped by the panel that left the previous one.
    eng::Time& time = engine.time();
    time.scale = 1;
    // SlowMotion() derives the physics step from this value every frame, so it has to be taken
    // before any slowing begins.
    initialFixedTime = time.fixed_delta;
    usePressTime = 0;
    useReleaseTime = -8.f;

    eng::PhysicsWorld& physics = engine.physics();
    physics.ignore_layer_collision(11, 12);
    physics.ignore_layer_collision(12, 12);
    physics.ignore_layer_collision(8, 2);
    physics.ignore_layer_collision(8, 13);
    physics.ignore_layer_collision(8, 12);
    physics.ignore_layer_collision(8, 11);
    physics.ignore_layer_collision(8, 10);

    if (levelLoadFadeObj) {
        eng::SceneObject* fade = eng::instantiate(*levelLoadFadeObj);
        fade->set_active(true);
        if (auto* f = fade->get_component<LevelLoadFade>())
            f->FadeAndLoadLevel({0.f, 0.f, 0.f, 1.f}, 2.f, true);
        // Made now and kept inactive so that Die() only has to switch it on. The pain flash below
        // is prepared the same way for the first hit.
        deathCover_ = eng::instantiate(*levelLoadFadeObj);
        deathCover_->set_active(false);
    }
    if (painFadeObj) {
        painFlash_ = eng::instantiate(*painFadeObj);
        painFlash_->set_active(false);
    }

    if (healthGuiObj) {
        healthGuiObjInstance = eng::instantiate(*healthGuiObj);
        healthGuiObjInstance->set_active(showHealth);
    }
    if (showHelpText && helpGuiObj) {
        helpGuiObjInstance = eng::instantiate(*helpGuiObj);
        helpGuiObjInstance->set_active(true);
    }

    // The overlay reticle and hit marker, at the centre of the screen.
    eng::SceneObject* canvasObj = object().scene().create_object("Reticle");
    auto* canvas = canvasObj->add_component<eng::Canvas>();
    canvas->sort_order = kReticleOrder;
    // The overlay lies over the world view and must not take input meant for the mission's
    // buttons.
    canvas->input_enabled = false;
    reticleImage = MakeSprite(*canvasObj, "Crosshair");
    reticleImage->sprite = aimingReticle;
    hitmarkerImage = MakeSprite(*canvasObj, "Hitmarker");
    hitmarkerImage->sprite = hitmarkerReticle;
    hitmarkerImage->set_enabled(false);
    CrosshairGuiObjInstance = &reticleImage->object();
    hitmarkerGuiObjInstance = &hitmarkerImage->object();
    // The pickup icon is drawn with this alpha. The alpha of reticleColor is not used for drawing:
    // UpdateReticle() copies only its red, green and blue.
    pickupReticleColor.a = 0.5f;
    reticleColor.a = 0.f;
    if (!crosshairEnabled) {
        reticleImage->color.a = 0.f;
        hitmarkerImage->color.a = 0.f;
        if (Ob_GPmanaer) Ob_GPmanaer->CrossHairHide();
    } else {
        hitmarkerImage->color = hitmarkerColor;
        if (Ob_GPmanaer) Ob_GPmanaer->CrossHairShow();
    }

    if (healthGuiObjInstance) {
        HealthText = healthGuiObjInstance->get_component<::HealthText>();
        HealthText2.clear();
        std::vector<::HealthText*> all;
        // Labels on inactive children are collected too. ShowHealth() writes to HealthText and to
        // the entry at index 1.
        healthGuiObjInstance->get_components_in_children<::HealthText>(all, true);
        for (::HealthText* h : all)
            HealthText2.emplace_back(h);
    }
    // Comes last because the labels have to be found before the starting health can be shown on
    // them.
    ShowHealth();
}

// ---- damage and healing --------------------------------------------------------------

void FPSPlayer::ApplyDamage(float damage) {
    ApplyDamage(damage, nullptr, false);
}

// A hit passes through the stages in order: armour, the check for a dead player, the block, the
// loss of health, then flash, sound and death. Without an attacker the direction is unknown, so
// such a hit cannot be blocked.
void FPSPlayer::ApplyDamage(float damage, eng::Transform* attacker, bool isMeleeAttack) {
    if (PlayerPref::IsPickArmor) {
        // Armour absorbs the hit whole; the first absorbed hit starts its countdown.
        if (!PlayerPref::IsStartArmor) {
            if (Ob_GPmanaer) Ob_GPmanaer->StartArmor();
            PlayerPref::IsStartArmor = true;
        }
        return;
    }
    // A dead player takes no further hits, which keeps Die from being sent again by every later
    // shot.
    if (hitPoints < 1) {
        if (!showHpUnderZero) hitPoints = 0;
        return;
    }

    WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    bool blocked = false;
    // Blocking is the zoom action of some weapons: the player has to be holding the guard up, and
    // the weapon needs a defence above zero.
    if (attacker && weapon && weapon->zoomIsBlock && weapon->blockDefenseAmt > 0 && zoomed) {
        // True when the weapon stops melee attacks only and this hit is not one.
        const bool meleeOnly = weapon->onlyBlockMelee && !isMeleeAttack;
        // The guard is open for fireRate seconds after an attack begins: with an attack at 10.0
        // and a rate of 0.5, hits up to 10.5 go through.
        const bool attackedLately = Now() <= weapon->shootStartTime + weapon->fireRate;
        if (!meleeOnly && !attackedLately) {
            const glm::vec3 toAttacker = attacker->position() - transform().position();
            const float len = std::sqrt(glm::dot(toAttacker, toAttacker));
            // This is the cosine of the angle between the player's facing and the attacker: 1
            // straight ahead, 0 at the side, negative behind. A coverage of 0.5 therefore blocks
            // within 60 degrees to either side. An attacker at the very same position counts as
            // ahead, which avoids a division by zero.
            blockAngle = len > 0.f ? glm::dot(transform().forward(), toAttacker / len) : 1.f;
            if (blockAngle > weapon->blockCoverage) {
                blocked = true;
                if (otherfx && PlayerPref::IsSoundOn && !weapon->blockSound.path.empty())
                    otherfx->play_one_shot(weapon->blockSound, 1.f);
                if (blockParticles)
                    if (eng::Camera* cam = eng::Camera::main()) {
                        float distance = blockParticlesPos;
                        if (CameraControlComponent)
                            distance += CameraControlComponent->zoomDistance +
                                        CameraControlComponent->currentDistance;
                        const eng::Transform& ct = cam->transform();
                        blockParticles->transform().set_position(ct.position() + ct.forward() * distance);
                    }
                blockState = true;
                // A defence of 0.75 lets 10 of 40 points through; a defence of 1 stops the hit
                // entirely.
                damage *= 1.f - weapon->blockDefenseAmt;
            }
        }
    }

    // Restarts the wait before health regenerates, even when the hit was blocked down to nothing
    // or the player is invulnerable.
    timeLastDamaged = Now();
    if (!invulnerable) hitPoints -= damage;
    ShowHealth();
    if (Ob_GPmanaer) Ob_GPmanaer->Health(hitPoints);

    if (!blocked) {
        painFadeColor = PainColor;
        // The flash grows with the hit: 2.5 points give an alpha of 0.5, and 5 points already
        // reach 1. The damage is used after any block, but a blocked hit does not flash.
        painFadeColor.a = damage / 5.f;
        PainFlash(painFadeColor, 0.75f);
    }

    // gotHitTimer is the earliest time for the next cry, so rapid fire does not stack voices. The
    // random gap of 0.5 to 0.75 s keeps them from falling into a rhythm.
    if (Now() > gotHitTimer) {
        const bool underWater = FPSWalkerComponent && FPSWalkerComponent->holdingBreath;
        const eng::AssetRef* clip = nullptr;
        if (!underWater) {
            // The louder choice depends on the health left after this hit: 10 points that take the
            // player from 45 to 35 play painBig, although the hit itself is small. Both clips must
            // be set for either to play.
            if (!blocked && !painBig.path.empty() && !painLittle.path.empty())
                clip = (damage > 30 || hitPoints < 40) ? &painBig : &painLittle;
        } else if (!painDrown.path.empty()) {
            clip = &painDrown;
        }
        if (clip) {
            PlayClip(*clip, 1.f);
            gotHitTimer = Now() + eng::random().range(0.5f, 0.75f);
        }
    }

    // With hitCancelsBlock any hit lowers the guard, and after a blocked one blockState stays set,
    // so ZoomInput() keeps it down until the zoom button is released. Otherwise blockState is
    // cleared at once and the guard can stay up.
    if (weapon && weapon->zoomIsBlock) {
        if (weapon->hitCancelsBlock)
            zoomed = false;
        else
            blockState = false;
    }

    if (hitPoints < 1) object().send_message("Die");
}

// Takes the arguments by position: damage, attacker object, melee flag. An entry that is absent or
// of another type keeps its default of 0, null or false, so a shorter list works as a plain hit.
void FPSPlayer::ApplyDamageEmerald(eng::ValueList DamageArray) {
    float damage = 0;
    if (DamageArray.size() > 0) DamageArray[0].to_float(damage);
    eng::Transform* attacker = nullptr;
    if (DamageArray.size() > 1)
        if (auto o = DamageArray[1].as<eng::Ref<eng::SceneObject>>(); o && *o) attacker = &(*o)->transform();
    bool melee = false;
    if (DamageArray.size() > 2)
        if (auto b = DamageArray[2].as<bool>()) melee = *b;
    ApplyDamage(damage, attacker, melee);
}

// With isHungryThirsty a negative amount is taken straight from health, past armour, blocking and
// pain sounds. Without it, -5 becomes a hit of 5 points. A gain that would pass maximumHitPoints
// stops there: 95 plus 10 gives 100 when the maximum is 100. A dead player is not revived.
void FPSPlayer::HealPlayer(float healAmt, bool isHungryThirsty) {
    if (hitPoints < 1) return;
    if (hitPoints + healAmt > maximumHitPoints) {
        hitPoints = maximumHitPoints;
    } else if (healAmt >= 0 || isHungryThirsty) {
        hitPoints += healAmt;
    } else {
        ApplyDamage(-healAmt);
        return;
    }
    // Starvation can push the sum below zero, and the labels and the manager should not see that.
    // Death is not handled here; a caller that passes the hunger flag has to test for it.
    hitPoints = std::clamp(hitPoints, 0.f, 100.f);
    ShowHealth();
    if (Ob_GPmanaer) Ob_GPmanaer->Health(hitPoints);
}

void FPSPlayer::UpdateHunger(float hungerAmt) {
    if (hitPoints < 1) return;
    // Positive amounts make the player hungrier and negative ones feed. Either way the interval
    // starts afresh, so a meal also delays the next point of hunger.
    hungerPoints = std::clamp(hungerPoints + hungerAmt, 0.f, maxHungerPoints);
    lastHungerTime = Now();
}

void FPSPlayer::UpdateThirst(float thirstAmt) {
    if (hitPoints < 1) return;
    thirstPoints = std::clamp(thirstPoints + thirstAmt, 0.f, maxThirstPoints);
    lastThirstTime = Now();
}

float FPSPlayer::RoundedHealth(float hp) {
    return std::nearbyint(hp); // the default rounding mode takes halves to even
}

// The limits are tested on the exact value, not on the rounded one that is shown: 25.4 reads as 25
// but is still yellow, because it lies above 25.
eng::Color FPSPlayer::HealthColor(float hp) const {
    if (hp <= 25.f) return eng::Color::red();
    if (hp <= 40.f) return eng::Color{1.f, 0.92f, 0.016f, 1.f};
    return HealthText ? HealthText->textColor : eng::Color::white();
}

void FPSPlayer::ShowHealth() {
    const float shown = RoundedHealth(hitPoints);
    const eng::Color color = HealthColor(hitPoints);
    if (HealthText) {
        HealthText->healthGui = shown;
        HealthText->Show(color);
    }
    if (HealthText2.size() > 1 && HealthText2[1]) {
        HealthText2[1]->healthGui = shown;
        HealthText2[1]->Show(color);
    }
}

void FPSPlayer::PainFlash(eng::Color color, float length) {
    // A new hit restarts the flash at its own strength rather than stacking another copy.
    if (!painFlash_ && painFadeObj) painFlash_ = eng::instantiate(*painFadeObj);
    if (!painFlash_) return;
    painFlash_->set_active(true);
    if (auto* fade = painFlash_->get_component<PainFade>()) fade->FadeIn(color, painTexture, length);
}

void FPSPlayer::PlayClip(const eng::AssetRef& clip, float volume) {
    // The sound setting is tested here once for the clips that go through this method, so callers
    // need not ask.
    if (!otherfx || clip.path.empty() || !PlayerPref::IsSoundOn) return;
    otherfx->play_one_shot(clip, volume);
}

// ---- death and restart -----------------------------------------------------------------

void FPSPlayer::Die() {
    // With the flag cleared, SlowMotion() brings the time scale back to normal over the next
    // frames.
    bulletTimeActive = false;
    const bool drowned = FPSWalkerComponent && FPSWalkerComponent->drowning;
    PlayClip(drowned ? dieDrown : die, 1.f);
    if (FPSWalkerComponent) {
        // Clearing the input stops a body that was walking when it died from carrying on.
        FPSWalkerComponent->inputX = 0;
        FPSWalkerComponent->inputY = 0;
        FPSWalkerComponent->cancelSprint = true;
    }
    PlayerPref::IsGameOver = true;
    // The death's cover: a copy of the fade, left for the game-over screen to show over.
    if (!deathCover_ && levelLoadFadeObj) deathCover_ = eng::instantiate(*levelLoadFadeObj);
    if (deathCover_) deathCover_->set_active(true);
    invoke("gameover", kGameOverDelay);
}

void FPSPlayer::gameover() {
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* effect = cam->get_component<eng::ColorCorrection>()) effect->set_enabled(true);
    if (Ob_GPmanaer) Ob_GPmanaer->GameOver();
}

void FPSPlayer::RestartMap() {
    // A restart chosen from a stopped or slowed game must not hand that time scale on to the fade.
    eng::time().scale = 1;
    if (levelLoadFadeObj) {
        eng::SceneObject* fade = eng::instantiate(*levelLoadFadeObj);
        fade->set_active(true);
        if (auto* f = fade->get_component<LevelLoadFade>())
            f->FadeAndLoadLevel({0.f, 0.f, 0.f, 1.f}, 2.f, false);
    }
    // From here on SlowMotion() leaves the time scale alone, so the 1 set above stays.
    restarting = true;
    if (FPSWalkerComponent) {
        FPSWalkerComponent->inputX = 0;
        FPSWalkerComponent->inputY = 0;
        FPSWalkerComponent->cancelSprint = true;
    }
    if (WeaponBehaviorComponent) WeaponBehaviorComponent->shooting = false;
}

// ---- slow motion -------------------------------------------------------------------------

void FPSPlayer::ActivateBulletTime(float duration) {
    if (bulletTimeActive) return; // a running slow motion is neither extended nor restarted
    start_routine("BulletTimeRoutine", BulletTimeRoutine(duration));
}

// The flag is the only control: Die() or the slow-motion key can clear it, and the loop then ends
// at its next check. Checking every 0.1 s means the effect may outlast its duration by about that
// much.
eng::Routine FPSPlayer::BulletTimeRoutine(float duration) {
    bulletTimeActive = true;
    const float started = Now();
    while (bulletTimeActive) {
        co_await eng::wait_seconds(0.1f);
        if (Now() > started + duration) bulletTimeActive = false;
    }
}

void FPSPlayer::SlowMotion() {
    if (!allowBulletTime) return;
    eng::Time& time = eng::time();
    if (InputComponent && InputComponent->bulletTimePress) {
        bulletTimeActive = !bulletTimeActive;
        // The floor of 1 keeps a low sloMoMoveSpeed from making the player slower than the slow
        // motion already does.
        if (FPSWalkerComponent)
            FPSWalkerComponent->moveSpeedMult = bulletTimeActive ? std::max(1.f, sloMoMoveSpeed) : 1.f;
    }
    // Sounds drop in pitch along with the game's speed and return with it.
    if (otherfx) otherfx->pitch = time.scale;
    if (hitmarkfx) hitmarkfx->pitch = time.scale;
    // A scale of zero means the pause or the menu has stopped the game. Going on would move the
    // scale towards its target and set the game running again.
    if (time.scale <= 0.f || restarting) return;

    // The physics step shrinks with the scale: 0.02 s at half speed becomes 0.01 s, which keeps
    // slowed motion as finely stepped as normal motion.
    time.fixed_delta = initialFixedTime * time.scale;
    const float step = 3.f * time.delta;
    if (bulletTimeActive) {
        // bullettimefxstate remembers which side was last announced, so the entering and leaving
        // sounds play once per change and not on every frame.
        if (!bullettimefxstate) {
            PlayClip(enterBulletTimeFx, 1.f);
            bullettimefxstate = true;
        }
        time.scale = PlayerMath::MoveTowards(time.scale, bulletTimeSpeed, step);
    } else {
        if (bullettimefxstate) {
            PlayClip(exitBulletTimeFx, 1.f);
            if (FPSWalkerComponent) FPSWalkerComponent->moveSpeedMult = 1.f;
            bullettimefxstate = false;
        }
        // A scale within 0.05 of normal, such as 0.96, jumps to exactly 1, and so does one above
        // it.
        if (1.f - std::abs(time.scale) > 0.05f)
            time.scale = PlayerMath::MoveTowards(time.scale, 1.f, step);
        else
            time.scale = 1.f;
    }
}

// ---- the frame -------------------------------------------------------------------------

void FPSPlayer::PauseAndMenuInputs() {
    if (!InputComponent) return;
    eng::Time& time = eng::time();
    // Menu and pause each remember the scale they stopped, and closing the menu leaves a paused
    // game stopped. Paused at 0.5, pauseTime holds 0.5; opening the menu stores 0 in menuTime;
    // closing it changes nothing, and ending the pause restores 0.5.
    if (InputComponent->menuPress) {
        menuDisplayed = !menuDisplayed;
        if (MainMenuComponent && MainMenuComponent->useMainMenu)
            MainMenuComponent->set_enabled(menuDisplayed);
        if (menuDisplayed) {
            menuTime = time.scale;
            time.scale = 0;
        } else if (!paused) {
            time.scale = menuTime;
        }
    }
    // Ignored while the menu is open, since the scale is then zero and would be stored as the one
    // to return to.
    if (InputComponent->pausePress && !menuDisplayed) {
        if (!paused) {
            pauseTime = time.scale;
            time.scale = 0;
            paused = true;
        } else {
            time.scale = pauseTime;
            paused = false;
        }
    }
}

void FPSPlayer::Regeneration() {
    // healthRegenRate is in points per second of game time. Any recent damage, hunger included,
    // holds this back for healthRegenDelay.
    if (regenerateHealth && hitPoints < maxRegenHealth && Now() > timeLastDamaged + healthRegenDelay)
        HealPlayer(healthRegenRate * eng::time().delta, false);
}

void FPSPlayer::HungerAndThirst() {
    const float now = Now();
    if (usePlayerHunger) {
        // UpdateHunger() stamps lastHungerTime, which starts the next interval, so one point is
        // added per hungerInterval.
        if (now > lastHungerTime + hungerInterval) UpdateHunger(1);
        if (hungerPoints >= maxHungerPoints && now > lastStarveTime + starveInterval && hitPoints > 0) {
            // The amount is added to health, so starveDmgAmt has to be negative to hurt.
            HealPlayer(starveDmgAmt, true);
            PainFlash(PainColor, 0.75f);
            if (hitPoints < 1) object().send_message("Die");
            // Counts as damage for Regeneration(), so a starving player does not heal between two
            // losses.
            timeLastDamaged = lastStarveTime = now;
        }
    }
    // Thirst follows the same scheme with its own points and timers, so both can drain health at
    // the same time.
    if (usePlayerThirst) {
        if (now > lastThirstTime + thirstInterval) UpdateThirst(1);
        if (thirstPoints >= maxThirstPoints && now > lastThirstDmgTime + thirstDmgInterval && hitPoints > 0) {
            HealPlayer(thirstDmgAmt, true);
            PainFlash(PainColor, 0.75f);
            if (hitPoints < 1) Die();
            timeLastDamaged = lastThirstDmgTime = now;
        }
    }
}

bool FPSPlayer::ReloadingNow() const {
    return IronsightsComponent && IronsightsComponent->reloading;
}

// Turns the zoom button into the zoomed state, working on the edges of a hold. The first held
// frame flips zoomed; the release then decides, by how long the hold lasted, whether it stays
// flipped.
void FPSPlayer::ZoomInput() {
    if (!InputComponent) return;
    const float now = Now();
    WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    const bool crawling = walker && walker->proneMove;
    const bool hidden = walker && walker->hideWeapon;
    // A reload, a prone crawl, a hidden weapon or a broken guard ends the hold just as letting go
    // does. If the button is still down when the obstacle passes, that counts as a new press and
    // flips the zoom again.
    const bool held = InputComponent->zoomHold && weapon && weapon->canZoom && !blockState &&
                      !ReloadingNow() && !crawling && !hidden;
    if (held) {
        // The two state flags make each branch act once per hold, on its first frame only.
        if (!zoomStartState) {
            zoomStart = now;
            zoomStartState = true;
            zoomEndState = false;
            zoomed = !zoomed;
            if (Ob_GPmanaer && PlayerPref::CurrentWeaponName == "Sniper") {
                if (zoomed) {
                    Ob_GPmanaer->Zoom_in1();
                    Ob_GPmanaer->CrossHairHide();
                } else {
                    Ob_GPmanaer->Zoom_out();
                }
                if (Ob_GPmanaer->GPMain.crossHair1) Ob_GPmanaer->GPMain.crossHair1->set_active(false);
            }
        }
    } else {
        // A guard broken by a hit can be raised again only after the button has been let go.
        if (!InputComponent->zoomHold) blockState = false;
        if (!zoomEndState) {
            // With a zoomDelay of 0.4, a press of 0.3 s leaves the zoom on and one of 0.6 s ends
            // it. The limit is multiplied by the time scale because the clock itself runs slower
            // in slow motion.
            zoomEnd = now;
            zoomEndState = true;
            zoomStartState = false;
            // A long hold zooms only while held; a short tap leaves the toggle in place.
            if (now - zoomStart > zoomDelay * eng::time().scale) zoomed = false;
        }
    }
    // Crawling overrides a zoom that a short tap left switched on.
    if (crawling) {
        zoomEndState = true;
        zoomStartState = false;
        zoomed = false;
    }
    // zoomBtnState lets zoomStopTime be written once, on the first frame without zoom, so it marks
    // when the zoom ended and does not follow the clock.
    if (zoomed) {
        zoomBtnState = false;
    } else if (!zoomBtnState) {
        zoomStopTime = now;
        zoomBtnState = true;
    }
}

// Starts the 0.3 s during which UpdateHitmarker() shows the marker.
void FPSPlayer::UpdateHitTime() {
    hitTime = Now();
    hitMarkerState = false;
}

// True shows the aiming reticle, false the icon in pickupTex, which has to be set before the call.
void FPSPlayer::UpdateReticle(bool reticleType) {
    if (!reticleImage) return;
    if (reticleType) {
        reticleImage->sprite = aimingReticle;
        // The aiming reticle keeps the alpha that ReticleFrame() wrote earlier in the frame.
        reticleImage->color =
            eng::Color{reticleColor.r, reticleColor.g, reticleColor.b, reticleImage->color.a};
        crosshairTextureState = false;
    } else {
        reticleImage->sprite = pickupTex;
        // This replaces the alpha as well. As UseProbe() runs after ReticleFrame(), the pickup
        // icon is visible even when the aiming reticle is fully clear, for instance without a
        // weapon in hand.
        reticleImage->color = pickupReticleColor;
        crosshairTextureState = true;
    }
}

void FPSPlayer::UpdateHitmarker() {
    if (!hitmarkerImage) return;
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    const bool melee = weapon && (weapon->meleeSwingDelay > 0 || weapon->meleeActive);
    // Melee weapons get no marker, whether they only swing or are in the middle of a melee strike.
    hitmarkerImage->set_enabled(Now() - hitTime < 0.3f && !melee);
}

void FPSPlayer::ReticleFrame() {
    if (!reticleImage) return;
    const float width = static_cast<float>(eng::Engine::current().renderer().width());
    if (width != oldWidth) {
        // The sprites are resized only when the screen width changes. A crosshairSize of 0.05
        // gives 0.05 * 1280 = 64 units.
        oldWidth = width;
        // The canvas scales its reference width to the screen, so a fraction of the screen
        // is the same fraction of the reference width.
        const float side = crosshairSize * 1280.f;
        for (eng::Image* img : {reticleImage.get(), hitmarkerImage.get()})
            if (img)
                if (auto* rect = img->get_component<eng::RectTransform>())
                    rect->size_delta = {side, side, 0.f};
    }
    UpdateHitmarker();

    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    const bool thirdPerson = CameraControlComponent && CameraControlComponent->thirdPersonActive;
    const bool melee = weapon && weapon->meleeSwingDelay > 0;
    // The zoomed view hides the reticle only for weapons that do not ask to keep it; melee, bare
    // hands and the third-person view keep it as well.
    const bool hideForZoom =
        zoomed && weapon && !weapon->showZoomedCrosshair && !melee && !weapon->unarmed && !thirdPerson;
    if (ReloadingNow() || hideForZoom) {
        crosshairVisibleState = false;
        // Every hidden frame pushes this time ahead, so the reticle returns 0.2 s after the reload
        // or zoom has ended and does not flicker in a short gap.
        crosshairShowTime_ = Now() + 0.2f;
    } else if (Now() >= crosshairShowTime_) {
        crosshairVisibleState = true;
    }
    reticleImage->set_enabled(crosshairVisibleState);

    // Without a weapon in hand there is nothing to aim: the reticles stay clear.
    const bool aimable = weapon && weapon->showAimingCrosshair && !weapon->unarmed;
    float alpha = 0.f;
    // The reticle is fainter, 0.25 instead of 0.5, while the view is turned by the dead zone.
    if (crosshairEnabled && aimable)
        alpha = WeaponPivotComponent && WeaponPivotComponent->deadzoneLooking ? 0.25f : 0.5f;
    reticleImage->color.a = alpha;
    // The HUD's crosshair follows the same condition as the overlay reticle.
    if (Ob_GPmanaer) {
        if (crosshairEnabled && aimable)
            Ob_GPmanaer->CrossHairShow();
        else
            Ob_GPmanaer->CrossHairHide();
    }
}

// Casts one ray from the view and lets its result decide everything about the use button: taking
// supplies, using objects, ordering an ally or sending allies to a place. The edge of the button
// press is worked out before the result is used, and pickUpBtnState is updated at the very end.
void FPSPlayer::UseProbe() {
    if (!InputComponent) return;
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    eng::Camera* cam = eng::Camera::main();
    const float now = Now();
    const bool useHold = InputComponent->useHold;

    // What is under the reticle within reach this frame.
    eng::RaycastHit hit;
    bool got = false;
    glm::vec3 lookOrigin(0.f), lookDir(0.f, 0.f, 1.f);
    if (cam) {
        const eng::Transform& ct = cam->transform();
        lookDir = weapon ? weapon->weaponLookDirection : ct.forward();
        // A look direction of almost zero length cannot aim a ray, so the camera's forward
        // direction stands in.
        if (!weapon || glm::dot(lookDir, lookDir) < 1e-6f) lookDir = ct.forward();
        lookOrigin = ct.position();
        glm::vec3 origin = lookOrigin;
        const bool thirdPerson = CameraControlComponent && CameraControlComponent->thirdPersonActive;
        // The third-person camera stands behind the player, so the ray starts further on, past the
        // body. With both distances at 1.45 m that is 1.45 + 1.45 + 0.5 = 3.4 m ahead of the
        // camera.
        if (thirdPerson)
            origin += lookDir *
                      (CameraControlComponent->zoomDistance + CameraControlComponent->currentDistance + 0.5f);
        const float reach = reachDistance + (walker ? walker->playerHeightMod : 0.f);
        got = eng::physics().raycast(origin, lookDir, hit, reach, rayMask);
        if (thirdPerson) lookDir = ct.forward(); // the ground order aims with the camera
    }

    // Press and release bookkeeping.
    if (useHold && !useHoldPrev_) {
        usePressTime = now;
        // The object under the reticle at the moment of the press is remembered, so sliding onto
        // another object afterwards does not use that one.
        objToPickup = got ? hit.object : nullptr;
    } else if (!useHold && useHoldPrev_) {
        useReleaseTime = now;
    }
    useHoldPrev_ = useHold;

    const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
    const bool lastReload = weapon && weapon->lastReload;
    const bool running = walker && walker->canRun && walker->sprintActive && walker->inputY != 0;
    const bool holding = walker && walker->holdingObject;
    const bool sprintRecent = walker && now - walker->sprintStopTime <= 0.4f;
    // Nothing can be used while the hands are busy, during a run, or until 0.4 s after it. The
    // reticle is not updated on such frames and keeps its last look.
    if (!ReloadingNow() && !lastReload && !switching && !holding && !running && !sprintRecent) {
        if (got) {
            canBackstab = false; // characters that can be stabbed from behind join with the enemies
            // Ammunition and health are taken as soon as the reticle rests on them.
            // (A switched-off one, such as an arrow still in flight, is not there to take.)
            auto* ammo = hit.object->get_component_in_parent<AmmoPickup>();
            auto* health = hit.object->get_component_in_parent<HealthPickup>();
            // Ammunition comes before health: if an object offers both, only the ammunition is
            // taken this frame. No key press is needed.
            if (ammo && ammo->enabled())
                ammo->PickUpItem();
            else if (health && health->enabled())
                health->PickUpItem(eng::Ref<eng::SceneObject>(&object()));
            if (hit.object->tag() == "Usable") {
                // A press counts for 0.4 s on the object it began on. A tap made just before the
                // hands are free is therefore still honoured if the reticle has stayed on the same
                // object.
                if (pickUpBtnState && now - usePressTime < 0.4f && objToPickup == hit.object) {
                    eng::SceneObject& target = *hit.object;
                    // Both messages travel up from the collider that was hit, so the script may
                    // sit on a parent. Sending the two lets items and switches share one tag.
                    target.send_message_upwards("PickUpItem",
                                                eng::Value(eng::Ref<eng::SceneObject>(&object())));
                    target.send_message_upwards("ActivateObject");
                    pickUpBtnState = false;
                    if (walker) walker->cancelSprint = true;
                    // Moves the press far into the past, so that the same press cannot use the
                    // object a second time once the button is up.
                    usePressTime = -8.f;
                    objToPickup = nullptr;
                }
                // Tested again because the use above clears it: an object that was just used shows
                // no icon on this frame.
                if (pickUpBtnState) {
                    pickupTex = pickupReticle;
                    UpdateReticle(false);
                }
            } else if (AI* ally = CommandableAlly(*hit.object)) {
                AIComponent = ally;
                pickupTex = pickupReticle;
                UpdateReticle(false);
                // The button must have been up on the previous frame, so holding it gives one
                // order and not one per frame.
                if (useHold && pickUpBtnState) {
                    ally->CommandNPC();
                    pickUpBtnState = false;
                    if (walker) walker->cancelSprint = true;
                }
            } else {
                UpdateReticle(true);
            }
        } else {
            canBackstab = false;
            UpdateReticle(true);
            // Use aimed at open ground sends the following allies there. The long ray is cast
            // only while use is held, so an idle frame costs nothing.
            if (cam && useHold && now - moveCommandedTime > 0.5f && NPCRegistryComponent) {
                eng::RaycastHit ground;
                // Only layer 0 is accepted as a destination; a hit on any other layer gives no
                // order.
                if (eng::physics().raycast(lookOrigin, lookDir, ground, kGroundOrderReach, rayMask) &&
                    ground.object && ground.object->layer() == 0) {
                    NPCRegistryComponent->MoveFolowingNpcs(ground.point);
                    moveCommandedTime = now;
                }
            }
        }
    }
    // Must stay the last step: the next frame reads it to learn whether the button was up on this
    // one.
    pickUpBtnState = !useHold;
}

void FPSPlayer::update() {
    PauseAndMenuInputs();
    SlowMotion();
    if (IronsightsComponent) {
        // Sets the hold time that ZoomInput() compares on release: 0 makes any hold end with the
        // button, 999 makes practically every press a toggle, and 0.4 tells taps from holds. It is
        // read anew each frame, so a changed setting works at once.
        switch (IronsightsComponent->zoomMode) {
        case zoomType::hold:
            zoomDelay = 0.f;
            break;
        case zoomType::toggle:
            zoomDelay = 999.f;
            break;
        case zoomType::both:
            zoomDelay = 0.4f;
            break;
        }
    }
    Regeneration();
    HungerAndThirst();
    ZoomInput();
    ReticleFrame();
    UseProbe();
}

void FPSPlayer::late_update() {
    // The reticle glides towards where the view points.
    const float factor = std::clamp(eng::time().smooth_delta * 20.f * 4.f, 0.f, 1.f);
    // The share of the gap closed is 80 times the smoothed frame time, capped at 1 so that the
    // reticle cannot overshoot. A 5 ms frame closes 0.4 of it; from 12.5 ms upwards the reticle
    // lands on the target at once.
    reticleScreen_ += (crosshairPos - reticleScreen_) * factor;
    for (eng::Image* img : {reticleImage.get(), hitmarkerImage.get()})
        if (img)
            if (auto* rect = img->get_component<eng::RectTransform>()) {
                // The position is a fraction of the screen, so moving both anchors together places
                // the sprite without touching its size.
                rect->anchor_min = rect->anchor_max = {reticleScreen_.x, reticleScreen_.y, 0.f};
            }
    // This sets the marker's strength on every frame, whatever alpha hitmarkerColor has.
    if (hitmarkerImage) hitmarkerImage->color.a = crosshairEnabled ? 0.2f : 0.f;
}
