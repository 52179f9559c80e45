#pragma once
// The player's weapon inventory, on the weapon holder below the main camera. It owns the
// ordered weapon slots (`weaponOrder`: slot 0 the empty hands, slot 1 the backup weapon,
// shop gun g in slot g + 2), arms the player at start with the menu's primary and secondary
// guns, and runs every change of weapon: cycling, direct slot keys, holstering, dropping (on
// command and at death), showing the grenade and the off-hand grenade throw.
//
// A switch dips the weapon out of view for 0.2 s, then swaps; for 0.87 s after it began
// (0.37 s when returning from an off-hand throw) no further inventory input is taken.
// Within the first 2 s after a scene loads a switch completes at once.
//
// An off-hand throw that cannot start (the grenade cannot be drawn: the weapon is hidden
// while climbing or under water, or a pull is already under way) spends no stored grenade
// and leaves no pull state behind.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

#include <vector>

namespace eng {
class Animation;
class AudioSource;
} // namespace eng

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class GP_manager;
class InputControl;
class Ironsights;
class WeaponBehavior;

class PlayerWeapons : public eng::Component {
public:
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> cameraObj;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
    eng::Ref<Ironsights> IronsightsComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    eng::Ref<eng::Animation> CameraAnimationComponent;
    int firstWeapon = 0;
    int maxWeapons = 10;
    int backupWeapon = 1;
    int grenadeWeapon = 0;
    int totalWeapons = 0;
    int currentWeapon = 0;
    int currentGrenade = 0;
    std::vector<eng::Ref<eng::SceneObject>> weaponOrder;
    std::vector<eng::Ref<WeaponBehavior>> weaponBehaviors;
    std::vector<eng::Ref<eng::SceneObject>> grenadeOrder;
    eng::Ref<eng::SceneObject> ammoGuiObjInstance;
    eng::Color waterMuzzleFlashColor{0.15f, 0.3f, 0.4f, 1.f};
    float switchTime = -10.f; // game seconds when the last switch began
    float sprintSwitchTime = -10.f;
    bool switching = false;
    bool displayingGrenade = false;
    float grenDisplayTime = -10.f;
    bool sprintSwitching = false;
    bool proneMove = false;
    bool dropWeapon = false;
    bool deadDropped = false;
    eng::AssetRef changesnd;
    bool audioPaused = false;
    std::vector<eng::Ref<eng::AudioSource>> aSources;
    eng::Ref<eng::AudioSource> aSource;
    int prevWepToGrenIndex = 0;
    bool pullGrenadeState = false;
    bool grenadeThrownState = false;
    bool offhandThrowActive = false;
    eng::Ref<WeaponBehavior> GrenadeWeaponBehaviorComponent;
    float shellParentTime = 0.5f, shellDzParentTime = 0.1f, shellBtParentTime = 0.2f;
    eng::Ref<GP_manager> Ob_GPmanaer;
    float lastDropStrength = 0; // the throw strength of the last drop, for the scene's bookkeeping

    eng::Routine SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow);
    // Starts SelectWeapon as this component's routine.
    void StartSelect(int index, bool isOffhandThrow = false, bool endOffhandThrow = false);
    void DropWeapon(int index);
    void UpdateTotalWeapons();
    eng::Routine DisplayGrenadeSwitch();
    void GiveAllWeaponsAndAmmo();
    // Console and button entry points.
    void SelectSlot(int index) { StartSelect(index); }
    void DropCurrent() { DropWeapon(currentWeapon); }

    // The weapon component of slot `index`; null past the end or for an empty slot.
    WeaponBehavior* WeaponAt(int index) const;
    int SlotCount() const { return static_cast<int>(weaponOrder.size()); }

    void start() override;
    void update() override;
    void late_update() override;

private:
    bool Refused(int index, bool isOffhandThrow) const;
    void NameSlot(int index);
    void Cycle(bool forward);
    float Now() const;
    bool started_ = false;
};
