/*
 * Keeps the weapon slots, reads inventory input each frame and swaps the active weapon. Requests
 * go through StartSelect, which runs the SelectWeapon routine: it checks the request, ends any
 * reload, lets the weapon dip, then activates one slot and switches the others off. The routine
 * stamps `switchTime`, from which update derives `switching` to hold back further input. Grenades
 * borrow the same path: the previous slot is kept in `prevWepToGrenIndex` and selected again after
 * a throw or a brief display. Dropping a weapon raises `dropWeapon`, which update answers by
 * cycling on.
 */
#include "game/weapons/PlayerWeapons.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/weapons/WeaponBehavior.h"

#include <cmath>

namespace {

using P = PlayerWeapons;

const eng::ComponentRegistration<PlayerWeapons> reg("PlayerWeapons", [](auto& t) {
    t.field("playerObj", &P::playerObj)
        .field("cameraObj", &P::cameraObj)
        .field("CurrentWeaponBehaviorComponent", &P::CurrentWeaponBehaviorComponent)
        .field("firstWeapon", &P::firstWeapon)
        .field("maxWeapons", &P::maxWeapons)
        .field("backupWeapon", &P::backupWeapon)
        .field("grenadeWeapon", &P::grenadeWeapon)
        .field("totalWeapons", &P::totalWeapons)
        .field("currentWeapon", &P::currentWeapon)
        .field("currentGrenade", &P::currentGrenade)
        .field("weaponOrder", &P::weaponOrder)
        .field("grenadeOrder", &P::grenadeOrder)
        .field("waterMuzzleFlashColor", &P::waterMuzzleFlashColor)
        .field("switchTime", &P::switchTime)
        .field("sprintSwitchTime", &P::sprintSwitchTime)
        .field("switching", &P::switching)
        .field("displayingGrenade", &P::displayingGrenade)
        .field("grenDisplayTime", &P::grenDisplayTime)
        .field("sprintSwitching", &P::sprintSwitching)
        .field("dropWeapon", &P::dropWeapon)
        .field("deadDropped", &P::deadDropped)
        .field("changesnd", &P::changesnd)
        .field("prevWepToGrenIndex", &P::prevWepToGrenIndex)
        .field("pullGrenadeState", &P::pullGrenadeState)
        .field("grenadeThrownState", &P::grenadeThrownState)
        .field("offhandThrowActive", &P::offhandThrowActive)
        .field("GrenadeWeaponBehaviorComponent", &P::GrenadeWeaponBehaviorComponent)
        .field("shellParentTime", &P::shellParentTime)
        .field("shellDzParentTime", &P::shellDzParentTime)
        .field("shellBtParentTime", &P::shellBtParentTime)
        .field("lastDropStrength", &P::lastDropStrength)
        .field("Ob_GPmanaer", &P::Ob_GPmanaer)
        .op("SelectWeapon", &P::SelectSlot)
        .op("DropWeapon", &P::DropWeapon)
        .op("DropCurrent", &P::DropCurrent)
        .op("UpdateTotalWeapons", &P::UpdateTotalWeapons)
        .op("GiveAllWeaponsAndAmmo", &P::GiveAllWeaponsAndAmmo);
});

constexpr float kSwitchWindow = 0.87f; // seconds of no inventory input after a switch began
constexpr float kSprintWindow = 0.44f; // seconds after the sprint pose changed
constexpr float kLoadGrace = 2.f;      // switches complete at once this soon after a load
constexpr float kQuietAfterLoad = 1.f; // no switch sound or camera move this soon after a load
constexpr float kDipTime = 0.2f;       // the weapon dips out of view this long before the swap
constexpr float kOffhandReturn = 0.5f; // a return from an off-hand throw shortens the window by this

} // namespace

float PlayerWeapons::Now() const {
    return static_cast<float>(eng::time().now);
}

// Gives null for an index out of range, an empty slot or an object without the behaviour, so
// callers can pass unchecked indices and test only the result.
WeaponBehavior* PlayerWeapons::WeaponAt(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    const eng::Ref<eng::SceneObject>& slot = weaponOrder[static_cast<size_t>(index)];
    return slot ? slot->get_component<WeaponBehavior>() : nullptr;
}

void PlayerWeapons::start() {
    // The saved choices count from two slots further on: a `primarygun` of 0 means slot 2, and 3
    // means slot 5.
    firstWeapon = PlayerPref::primarygun + 2;
    PlayerPref::CurrentGunIndex = firstWeapon;
    if (WeaponBehavior* w = WeaponAt(PlayerPref::primarygun + 2)) w->haveWeapon = true;
    if (WeaponBehavior* w = WeaponAt(PlayerPref::secondarygun + 2)) w->haveWeapon = true;

    if (eng::Camera* cam = eng::Camera::main()) {
        if (!cameraObj) cameraObj = &cam->object();
        CameraControlComponent = cam->object().get_component<CameraControl>();
        CameraAnimationComponent = cam->object().get_component<eng::Animation>();
        if (!playerObj && CameraControlComponent) playerObj = CameraControlComponent->playerObj;
    }
    if (playerObj) {
        InputComponent = playerObj->get_component<InputControl>();
        FPSWalkerComponent = playerObj->get_component<FPSRigidBodyWalker>();
        FPSPlayerComponent = playerObj->get_component<FPSPlayer>();
        IronsightsComponent = playerObj->get_component<Ironsights>();
    }
    CurrentWeaponBehaviorComponent = WeaponAt(firstWeapon);
    std::vector<WeaponBehavior*> all;
    object().get_components_in_children<WeaponBehavior>(all, true);
    weaponBehaviors.assign(all.begin(), all.end());
    aSources.clear();
    for (auto& c : object().components())
        if (auto* s = dynamic_cast<eng::AudioSource*>(c.get()); s && !s->destroyed())
            aSources.emplace_back(s);
    // update and DropWeapon use the second source, so there must be at least two even when the
    // object brings none.
    while (aSources.size() < 2)
        aSources.emplace_back(object().add_component<eng::AudioSource>());
    if (playerObj) {
        aSource = playerObj->add_component<eng::AudioSource>();
        aSource->spatial_blend = 0.f;
        aSource->play_on_awake = false;
    }
    if (FPSPlayerComponent && FPSPlayerComponent->ammoGuiObj)
        ammoGuiObjInstance = eng::instantiate(*FPSPlayerComponent->ammoGuiObj);

    // Numbered before the grenade is looked up below, since `grenadeWeapon` is read from
    // `weaponNumber`.
    for (int i = 0; i < SlotCount(); ++i)
        if (WeaponBehavior* w = WeaponAt(i)) w->weaponNumber = i;

    currentGrenade = 0;
    if (!grenadeOrder.empty() && grenadeOrder[0]) {
        GrenadeWeaponBehaviorComponent = grenadeOrder[0]->get_component<WeaponBehavior>();
        if (GrenadeWeaponBehaviorComponent) grenadeWeapon = GrenadeWeaponBehaviorComponent->weaponNumber;
    }

    WeaponBehavior* first = WeaponAt(firstWeapon);
    StartSelect(first && first->haveWeapon ? firstWeapon : 0);

    // Must come before the count: the backup is left out of `totalWeapons`, so a total of 0 can
    // still mean that the backup is at hand.
    if (WeaponBehavior* backup = WeaponAt(backupWeapon)) {
        backup->droppable = false;
        backup->addsToTotalWeaps = false;
    }
    UpdateTotalWeapons();
    if (currentWeapon >= 0 && currentWeapon < SlotCount() &&
        weaponOrder[static_cast<size_t>(currentWeapon)]) {
        PlayerPref::CurrentWeaponName = weaponOrder[static_cast<size_t>(currentWeapon)]->name();
        PlayerPref::CurrentGun = weaponOrder[static_cast<size_t>(currentWeapon)];
    }
    if (PlayerPref::is_apply_chang)
        if (eng::SceneObject* gp = eng::Engine::current().find("GP_Manager"))
            Ob_GPmanaer = gp->get_component<GP_manager>();
    started_ = true;
}

// Counting starts at 1, so slot 0 never adds to the total, and neither does a weapon with
// `addsToTotalWeaps` off. It has to be called again whenever ownership changes.
void PlayerWeapons::UpdateTotalWeapons() {
    totalWeapons = 0;
    for (int i = 1; i < SlotCount(); ++i)
        if (WeaponBehavior* w = WeaponAt(i); w && w->haveWeapon && w->addsToTotalWeaps) ++totalWeapons;
}

// Works on the behaviours collected by start, not on `weaponOrder`, and fills `ammo` to `maxAmmo`.
void PlayerWeapons::GiveAllWeaponsAndAmmo() {
    for (auto& w : weaponBehaviors)
        if (w) {
            w->haveWeapon = true;
            w->ammo = w->maxAmmo;
        }
    UpdateTotalWeapons();
}

// The caller is not told whether the request is accepted; SelectWeapon decides that. The routine
// waits only during the dip, so stopping it cannot leave the slots half swapped.
void PlayerWeapons::StartSelect(int index, bool isOffhandThrow, bool endOffhandThrow) {
    // One switch at a time: a newer request replaces one still dipping.
    stop_routine("SelectWeapon");
    start_routine("SelectWeapon", SelectWeapon(index, isOffhandThrow, endOffhandThrow));
}

// ---- the frame ------------------------------------------------------------------------------

void PlayerWeapons::update() {
    if (!started_) return;
    const eng::Time& t = eng::time();
    const float now = Now();

    if (grenadeThrownState) {
        // The flags are cleared before the request, because Refused turns down every switch while
        // `pullGrenadeState` is set. This runs ahead of the input checks, so the previous weapon
        // comes back even when input is being ignored.
        pullGrenadeState = grenadeThrownState = offhandThrowActive = false;
        StartSelect(prevWepToGrenIndex, false, true);
    }

    InputControl* in = InputComponent.get();
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get();
    const float hp = FPSPlayerComponent ? FPSPlayerComponent->hitPoints : 100.f;
    if (hp < 1.f && offhandThrowActive) {
        // A throw cut short by death: nothing may stay pulled.
        offhandThrowActive = pullGrenadeState = false;
        if (GrenadeWeaponBehaviorComponent) GrenadeWeaponBehaviorComponent->CancelWeaponPull();
    }
    // Input is dropped without a controller, just after a load, while paused, in a sprinting jump,
    // during a switch, while firing or while carrying something. Firing stops counting once the
    // player is dead, so that a held trigger cannot hold up the death drop below.
    const bool ignore = !in || t.since_level_load() < kLoadGrace || t.scale <= 0.f ||
                        (walker && !walker->grounded && walker->sprintActive) || switching ||
                        (cur && cur->shooting && hp >= 1.f) || (walker && walker->holdingObject);
    if (!ignore) {
        WeaponBehavior* grenade = GrenadeWeaponBehaviorComponent.get();
        // Showing the grenade.
        if (in->selectGrenPress && !displayingGrenade && !grenadeOrder.empty()) {
            // Looks one place ahead with wrap-around: with three grenades, 0 leads to 1 and 2
            // leads to 0. If that one is not owned or has no ammunition, the current grenade is
            // kept and shown instead.
            const int n = static_cast<int>(grenadeOrder.size());
            const int next = currentGrenade + 1 < n ? currentGrenade + 1 : 0;
            WeaponBehavior* candidate =
                grenadeOrder[static_cast<size_t>(next)]
                    ? grenadeOrder[static_cast<size_t>(next)]->get_component<WeaponBehavior>()
                    : nullptr;
            if (candidate && candidate->haveWeapon && candidate->ammo > 0) currentGrenade = next;
            if (grenadeOrder[static_cast<size_t>(currentGrenade)])
                GrenadeWeaponBehaviorComponent =
                    grenadeOrder[static_cast<size_t>(currentGrenade)]->get_component<WeaponBehavior>();
            grenade = GrenadeWeaponBehaviorComponent.get();
            if (grenade && grenade->haveWeapon && grenade->ammo > 0) {
                grenadeWeapon = grenade->weaponNumber;
                // Saved before the switch, since SelectWeapon overwrites `currentWeapon` and
                // DisplayGrenadeSwitch needs the old slot to return to.
                prevWepToGrenIndex = currentWeapon;
                displayingGrenade = true;
                grenDisplayTime = now;
                StartSelect(grenadeWeapon, true, false);
                start_routine("DisplayGrenadeSwitch", DisplayGrenadeSwitch());
            }
        }
        // The off-hand throw.
        if (currentWeapon != grenadeWeapon && grenade && grenade->ammo > 0 && !displayingGrenade &&
            in->grenadeHold && !pullGrenadeState && !Refused(grenadeWeapon, true)) {
            if (cur) cur->CancelWeaponPull();
            offhandThrowActive = true;
            prevWepToGrenIndex = currentWeapon;
            // The request has to precede `pullGrenadeState`: with the flag already up, Refused
            // would reject the very switch that brings the grenade out.
            StartSelect(grenadeWeapon, true, false);
            pullGrenadeState = true;
            grenadeThrownState = false;
            if (Ob_GPmanaer) Ob_GPmanaer->usegarnade();
        }
        if (!sprintSwitching) {
            const bool dropPressed = in->dropPress || in->xboxDpadDownPress;
            if (dropPressed && currentWeapon != 0 && !pullGrenadeState && !(walker && walker->sprintActive) &&
                cur && cur->droppable && !cur->dropWillDupe) {
                DropWeapon(currentWeapon);
            }
            // Death forces `droppable` on so that DropWeapon's guard lets the weapon go.
            // `deadDropped` is set first because DropWeapon reads it for the throw strength and
            // the choice of slot 0, and it also keeps this from running again. If a switch is
            // under way, the drop waits for a later frame.
            if (hp < 1.f && !deadDropped) {
                if (cur) {
                    cur->droppable = true;
                    if (cur->muzzleFlash) cur->muzzleFlash->set_active(false);
                }
                deadDropped = true;
                DropWeapon(currentWeapon);
            }
            const bool thirdPerson = CameraControlComponent && CameraControlComponent->thirdPersonActive;
            if (!thirdPerson && t.scale > 0.f) {
                // A pending drop acts like a press of "next" as long as counted weapons remain.
                // With none left, DropWeapon has already picked the replacement itself.
                if (in->mouseWheel < 0.f || in->selectPrevPress || in->xboxDpadLeftPress)
                    Cycle(false);
                else if (in->mouseWheel > 0.f || in->selectNextPress || in->xboxDpadRightPress ||
                         (dropWeapon && totalWeapons != 0))
                    Cycle(true);
            }
            if (in->holsterPress) {
                if (currentWeapon != 0) StartSelect(0);
            } else {
                const bool keys[9] = {in->selectWeap1Press, in->selectWeap2Press, in->selectWeap3Press,
                                      in->selectWeap4Press, in->selectWeap5Press, in->selectWeap6Press,
                                      in->selectWeap7Press, in->selectWeap8Press, in->selectWeap9Press};
                // The lowest pressed key wins, and key 3 means slot 3. Keys beyond the last slot
                // or for the current weapon do nothing, and slot 0 has no number key.
                for (int k = 0; k < 9; ++k)
                    if (keys[k]) {
                        if (k + 1 < SlotCount() && k + 1 != currentWeapon) StartSelect(k + 1);
                        break;
                    }
            }
        }
    }

    // Derived anew from the time stamps each frame: a switch stamped at 10.0 s blocks input until
    // 10.87 s.
    switching = now < switchTime + kSwitchWindow;
    // The flag outlasts the one-second display, so the switch back is silent too: shown at 10 s,
    // returning at 11 s, cleared at 12 s.
    if (displayingGrenade && now - grenDisplayTime >= 2.f) displayingGrenade = false;
    sprintSwitching = now < sprintSwitchTime + kSprintWindow;
    // `audioPaused` records that the pause was made here, so a source paused elsewhere is not
    // resumed when time runs again.
    if (aSources.size() > 1 && aSources[1]) {
        eng::AudioSource& second = *aSources[1];
        if (t.scale <= 0.f) {
            if (second.is_playing() && !second.is_paused()) {
                second.pause();
                audioPaused = true;
            }
        } else if (audioPaused) {
            second.unpause();
            audioPaused = false;
        }
    }
}

void PlayerWeapons::late_update() {
    // The holder rides on the camera; it takes the camera's position after everything moved.
    if (cameraObj && object().parent() != cameraObj.get())
        transform().set_position(cameraObj->transform().position());
}

// Tries each other slot once, nearest first, and does nothing if none qualifies. With 10 slots,
// forward from 9 gives 0 and backward from 0 gives 9; adding `n` keeps the backward index from
// going negative. After a drop the backup is passed over, so a counted weapon is preferred.
void PlayerWeapons::Cycle(bool forward) {
    const int n = SlotCount();
    if (n < 2) return;
    const int from = currentWeapon >= 0 && currentWeapon < n ? currentWeapon : 0;
    for (int step = 1; step < n; ++step) {
        const int i = forward ? (from + step) % n : (from - step + n) % n;
        if (forward && dropWeapon && i == backupWeapon) continue;
        WeaponBehavior* w = WeaponAt(i);
        if (w && w->haveWeapon && w->cycleSelect) {
            StartSelect(i);
            return;
        }
    }
}

// ---- switching ------------------------------------------------------------------------------

void PlayerWeapons::NameSlot(int index) {
    if (index < 0 || index >= SlotCount() || !weaponOrder[static_cast<size_t>(index)]) return;
    PlayerPref::CurrentWeaponName = weaponOrder[static_cast<size_t>(index)]->name();
    PlayerPref::CurrentGun = weaponOrder[static_cast<size_t>(index)];
    PlayerPref::CurrentGunIndex = index;
}

// Slot 0 needs no ownership, because SelectWeapon clears its `haveWeapon` whenever another slot is
// chosen. An off-hand throw may use a weapon that is kept out of cycling.
bool PlayerWeapons::Refused(int index, bool isOffhandThrow) const {
    WeaponBehavior* target = WeaponAt(index);
    if (!target) return true;
    if (!target->haveWeapon && index != 0) return true;
    if (!target->cycleSelect && !isOffhandThrow) return true;
    if (FPSWalkerComponent && FPSWalkerComponent->hideWeapon) return true;
    return pullGrenadeState;
}

// Everything up to the wait happens while the old weapon is still current; the swap after it runs
// in one go. A refused request ends before the reload, the sound or `switchTime` is touched.
eng::Routine PlayerWeapons::SelectWeapon(int index, bool isOffhandThrow, bool endOffhandThrow) {
    NameSlot(index);
    if (cameraObj) CameraAnimationComponent = cameraObj->get_component<eng::Animation>();
    // Cleared even if the request is then refused, otherwise update would take the old drop as a
    // new "next" every frame.
    dropWeapon = false;
    if (Refused(index, isOffhandThrow)) co_return;
    // While a weapon is in hand slot 0 counts as not owned, which makes Cycle skip it.
    if (index != 0)
        if (WeaponBehavior* empty = WeaponAt(0)) empty->haveWeapon = false;
    if (FPSPlayerComponent) FPSPlayerComponent->zoomed = false;

    if (WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get()) {
        // Applies to a reload in progress that adds less than a full clip at a time, for example 1
        // round of 8: the weapon blends back to its neutral pose and the count of rounds loaded
        // starts over.
        if (cur->bulletsToReload != cur->bulletsPerClip && IronsightsComponent &&
            IronsightsComponent->reloading) {
            if (cur->WeaponAnimationComponent) {
                if (eng::AnimationState* s = cur->WeaponAnimationComponent->state("Neutral")) s->speed = 1.5f;
                cur->WeaponAnimationComponent->cross_fade("Neutral", 0.1f);
            }
            cur->bulletsReloaded = 0;
        }
        // The reload routine is stopped here so that it cannot go on for a weapon that is being
        // put away.
        cur->stop_routine("Reload");
        cur->reloadState = false;
    }
    if (IronsightsComponent) IronsightsComponent->reloading = false;
    switchTime = Now();

    const double sinceLoad = eng::time().since_level_load();
    if (sinceLoad > kQuietAfterLoad) {
        if (!offhandThrowActive && !displayingGrenade && PlayerPref::IsSoundOn && aSource &&
            !changesnd.path.empty())
            aSource->play_one_shot(changesnd, 1.f);
        if (CameraAnimationComponent) {
            CameraAnimationComponent->rewind("CameraSwitch");
            CameraAnimationComponent->cross_fade("CameraSwitch", 0.1f);
        }
    }
    // `sinceLoad` was read before the wait, so this test and the one after the swap agree. A
    // switch begun 1.9 s after a load skips the dip and completes at once.
    if (sinceLoad > kLoadGrace) {
        WeaponBehavior* cur = CurrentWeaponBehaviorComponent.get();
        if (IronsightsComponent)
            IronsightsComponent->switchMove = cur && cur->verticalWeapon && !isOffhandThrow ? -1.2f : -0.4f;
        co_await eng::wait_seconds(kDipTime);
    }

    for (int i = 0; i < SlotCount(); ++i) {
        eng::SceneObject* slot = weaponOrder[static_cast<size_t>(i)].get();
        if (!slot) continue;
        WeaponBehavior* w = slot->get_component<WeaponBehavior>();
        if (i == index) {
            // The shared references are pointed at the new weapon before it is activated and
            // initialised, so whatever those calls run already finds it as the current one.
            if (IronsightsComponent) {
                IronsightsComponent->gun = slot;
                IronsightsComponent->gunObj = slot;
                IronsightsComponent->WeaponBehaviorComponent = w;
            }
            if (FPSPlayerComponent) FPSPlayerComponent->WeaponBehaviorComponent = w;
            if (CameraControlComponent) CameraControlComponent->gun = slot;
            CurrentWeaponBehaviorComponent = w;
            slot->set_active(true);
            if (w) {
                if (endOffhandThrow) {
                    w->isOffhandThrow = true;
                    // Back-dates the stamp: at 10.0 s it becomes 9.5, so input opens at 10.37 s.
                    // The stamp made before the dip, 9.8, would have held it until 10.67 s.
                    switchTime = Now() - kOffhandReturn;
                }
                w->InitializeWeapon();
            }
            currentWeapon = index;
            // The weapon rises into view from below.
            slot->transform().local_position.y -= 0.3f;
            if (sinceLoad > kLoadGrace && IronsightsComponent) IronsightsComponent->switchMove = 0.f;
        } else {
            // Returning to the holder's position also undoes the 0.3 by which the weapon was
            // lowered when selected, so the offset does not build up from one switch to the next.
            slot->transform().set_position(transform().position());
            if (w) w->sprintState = true;
            slot->set_active(false);
        }
    }
}

eng::Routine PlayerWeapons::DisplayGrenadeSwitch() {
    // The second includes the 0.2 s dip of the switch that brings the grenade up, leaving about
    // 0.8 s in view.
    co_await eng::wait_seconds(1.f);
    StartSelect(prevWepToGrenIndex, false, true);
}

// Gives up ownership, throws out a pickup if there is one to make, then settles what to hold next.
// Slot 0 and weapons that are not droppable are left alone.
void PlayerWeapons::DropWeapon(int index) {
    WeaponBehavior* w = WeaponAt(index);
    if (!w || index == 0 || !w->droppable) return;
    // Ownership goes first, so that the recount below and any later Cycle no longer see this
    // weapon.
    w->haveWeapon = false;
    if (aSources.size() > 1 && aSources[1]) aSources[1]->stop();
    const float forward = FPSWalkerComponent ? FPSWalkerComponent->inputY : 0.f;
    float strength;
    if (deadDropped)
        strength = forward > 0.f ? 4.f : 2.f;
    else
        strength = forward > 0.f ? 8.f : (forward < 0.f ? 2.f : 4.f);
    lastDropStrength = strength;
    // Tells update to cycle on. A living player letting go of the backup does not raise it.
    dropWeapon = currentWeapon != 0 && (currentWeapon != backupWeapon || deadDropped);
    UpdateTotalWeapons();

    if (w->weaponDropObj && cameraObj && playerObj) {
        eng::Transform& cam = cameraObj->transform();
        // The push follows the player's heading, while the start position and rotation come from
        // the camera.
        const glm::vec3 fwd = playerObj->transform().forward();
        eng::SceneObject* drop = eng::instantiate(*w->weaponDropObj);
        drop->transform().set_position(cam.position() + fwd * 0.25f - glm::vec3(0.f, 0.25f, 0.f));
        drop->transform().set_rotation(cam.rotation());
        drop->set_active(true);
        if (auto* rb = drop->get_component<eng::Rigidbody>()) {
            rb->add_force(fwd * strength, eng::ForceMode::impulse);
            eng::Random& rng = eng::random();
            // Two separate draws choose the sign of each spin, so the drop tumbles in one of four
            // ways.
            const float spinUp = rng.value() > 0.5f ? 7.f : -7.f;
            const float spinRight = rng.value() > 0.5f ? 7.f : -7.f;
            rb->add_torque(drop->transform().up() * spinUp, eng::ForceMode::impulse);
            rb->add_torque(drop->transform().right() * spinRight, eng::ForceMode::impulse);
        }
    }

    const float hp = FPSPlayerComponent ? FPSPlayerComponent->hitPoints : 100.f;
    // Dead hands go to slot 0. With no counted weapon left, the backup is taken if it is owned and
    // health is above 1, otherwise slot 0. In the remaining cases nothing is selected here, and
    // `dropWeapon` leaves the choice to Cycle.
    if (deadDropped) {
        StartSelect(0);
    } else if (totalWeapons == 0 && currentWeapon != 0 && currentWeapon != backupWeapon) {
        WeaponBehavior* backup = WeaponAt(backupWeapon);
        StartSelect(backup && backup->haveWeapon && hp > 1.f ? backupWeapon : 0);
    }
}
