#pragma once
// One weapon the player can hold. For now it carries only what the player's vitals,
// movement and camera read from the weapon in hand (zoom and block rules, aiming field of
// view, poses and sway amounts, timing flags); firing, ammunition and reloading join it with
// the weapon inventory. Until then the player is unarmed and no weapon object carries it
// in the shipped scenes. Distances are metres in the weapon holder's space, angles degrees.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <vector>

class WeaponBehavior : public eng::Component {
public:
    // Zoom and block.
    bool canZoom = true;
    bool zoomIsBlock = false;
    bool canJumpZoom = false;
    bool hitCancelsBlock = true;
    float blockDefenseAmt = 0.5f;
    float blockCoverage = 0.45f;
    bool onlyBlockMelee = false;
    float zoomFOV = 55.f;
    float zoomFOVDz = 53.f;
    eng::AssetRef blockSound;

    // Timing and state read by the player.
    float fireRate = 0.097f;
    float shootStartTime = -1.f;
    float meleeSwingDelay = 0.f; // above 0: a melee weapon
    bool meleeActive = false;
    bool shooting = false;
    bool lastReload = false;
    bool unarmed = false;
    bool sprintReload = false;
    float readyTime = 0.6f;
    float startTime = 0.f;
    bool verticalWeapon = false;
    bool PistolSprintAnim = false;
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;
    glm::vec3 weaponLookDirection{0.f, 0.f, 1.f};

    // Poses (local positions of the weapon model).
    float weaponUnzoomXPosition = 0.f, weaponUnzoomYPosition = 0.f, weaponUnzoomZPosition = 0.f;
    float weaponZoomXPosition = 0.f, weaponZoomYPosition = 0.f, weaponZoomZPosition = 0.f;
    float weaponBackstabXPosition = 0.f, weaponBackstabYPosition = 0.f, weaponBackstabZPosition = 0.f;
    float weaponSprintXPosition = 0.f, weaponSprintYPosition = 0.f;
    float weaponCrouchYPosition = 0.f, weaponWalkYPosition = 0.f, crouchWalkYPosition = 0.f;

    // Sway, bob and recoil amounts.
    float idleSwayAmt = 1.f, swimIdleSwayAmt = 1.f, zoomIdleSwayAmt = 1.f;
    float walkBobAmountX = 1.f, walkBobAmountY = 1.f;
    std::vector<float> perlinBobAmts{1.f, 1.f, 1.f, 1.f, 1.f};
    float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
    float pullBackAmt = 0.f, fireHoldMult = 0.f;
    float swayAmountUnzoomed = 1.f, swayAmountZoomed = 1.f;
    float strafeSideZoom = 1.f;

    // Starts a reload when one can start and says whether it did. The weapon has no
    // magazine logic yet, so it never can.
    bool CheckForReload() { return false; }
};
