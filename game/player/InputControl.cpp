/*
 * Polls the input system once per update and turns buttons, sticks, mouse and pad into the fields
 * other components read. `update` fills them through `ReadInputs` and then lets `AutoFireAid`
 * override the trigger, an order that matters because the read overwrites both fire fields. Use
 * and grenade actions outlast a single frame: they set their fields at once and rely on delayed
 * calls to clear them. `wait` links the use calls and blocks new taps during the pause between
 * them.
 */
#include "game/player/InputControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/FPSPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// The delayed calls in this class name their target by string, so the operation names registered
// here must stay equal to the ones passed to `invoke` and `cancel_invoke`.
const eng::ComponentRegistration<InputControl> reg("InputControl", [](auto& t) {
    t.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent)
        .field("fireHold", &InputControl::fireHold)
        .field("firePress", &InputControl::firePress)
        .field("reloadPress", &InputControl::reloadPress)
        .field("fireModePress", &InputControl::fireModePress)
        .field("jumpHold", &InputControl::jumpHold)
        .field("jumpPress", &InputControl::jumpPress)
        .field("crouchHold", &InputControl::crouchHold)
        .field("proneHold", &InputControl::proneHold)
        .field("sprintHold", &InputControl::sprintHold)
        .field("zoomHold", &InputControl::zoomHold)
        .field("zoomPress", &InputControl::zoomPress)
        .field("leanLeftHold", &InputControl::leanLeftHold)
        .field("leanRightHold", &InputControl::leanRightHold)
        .field("useHold", &InputControl::useHold)
        .field("usePress", &InputControl::usePress)
        .field("usePressUp", &InputControl::usePressUp)
        .field("toggleCameraHold", &InputControl::toggleCameraHold)
        .field("toggleCameraDown", &InputControl::toggleCameraDown)
        .field("grenadeHold", &InputControl::grenadeHold)
        .field("deadzonePress", &InputControl::deadzonePress)
        .field("meleePress", &InputControl::meleePress)
        .field("flashlightPress", &InputControl::flashlightPress)
        .field("holsterPress", &InputControl::holsterPress)
        .field("dropPress", &InputControl::dropPress)
        .field("bulletTimePress", &InputControl::bulletTimePress)
        .field("helpPress", &InputControl::helpPress)
        .field("menuPress", &InputControl::menuPress)
        .field("pausePress", &InputControl::pausePress)
        .field("selectNextPress", &InputControl::selectNextPress)
        .field("selectPrevPress", &InputControl::selectPrevPress)
        .field("selectGrenPress", &InputControl::selectGrenPress)
        .field("selectWeap1Press", &InputControl::selectWeap1Press)
        .field("selectWeap2Press", &InputControl::selectWeap2Press)
        .field("selectWeap3Press", &InputControl::selectWeap3Press)
        .field("selectWeap4Press", &InputControl::selectWeap4Press)
        .field("selectWeap5Press", &InputControl::selectWeap5Press)
        .field("selectWeap6Press", &InputControl::selectWeap6Press)
        .field("selectWeap7Press", &InputControl::selectWeap7Press)
        .field("selectWeap8Press", &InputControl::selectWeap8Press)
        .field("selectWeap9Press", &InputControl::selectWeap9Press)
        .field("selectWeap0Press", &InputControl::selectWeap0Press)
        .field("mouseWheel", &InputControl::mouseWheel)
        .field("leftHold", &InputControl::leftHold)
        .field("rightHold", &InputControl::rightHold)
        .field("forwardHold", &InputControl::forwardHold)
        .field("backHold", &InputControl::backHold)
        .field("moveXButton", &InputControl::moveXButton)
        .field("moveYButton", &InputControl::moveYButton)
        .field("deadzone", &InputControl::deadzone)
        .field("moveX", &InputControl::moveX)
        .field("moveY", &InputControl::moveY)
        .field("lookX", &InputControl::lookX)
        .field("lookY", &InputControl::lookY)
        .field("xboxDpadLeftHold", &InputControl::xboxDpadLeftHold)
        .field("xboxDpadRightHold", &InputControl::xboxDpadRightHold)
        .field("xboxDpadUpHold", &InputControl::xboxDpadUpHold)
        .field("xboxDpadDownHold", &InputControl::xboxDpadDownHold)
        .field("xboxDpadLeftPress", &InputControl::xboxDpadLeftPress)
        .field("xboxDpadRightPress", &InputControl::xboxDpadRightPress)
        .field("xboxDpadUpPress", &InputControl::xboxDpadUpPress)
        .field("xboxDpadDownPress", &InputControl::xboxDpadDownPress)
        .field("Ob_GPmanaer", &InputControl::Ob_GPmanaer)
        .field("range", &InputControl::range)
        .field("mainCamera", &InputControl::mainCamera)
        .field("wait", &InputControl::wait)
        .op("pickup", &InputControl::pickup)
        .op("smalldelay", &InputControl::smalldelay)
        .op("ordalay", &InputControl::ordalay)
        .op("delayfirefalse", &InputControl::delayfirefalse)
        .op("delyfiretrue", &InputControl::delyfiretrue)
        .op("grenadethrougDelay", &InputControl::grenadethrougDelay);
});

// A direction of the directional pad as a held state with a press edge.
void DpadButton(bool held, bool& hold, bool& press, bool& state) {
    hold = held;
    // The edge has to be taken before `state` is updated, or it would never be true. A direction
    // held for three frames gives a press on the first only.
    press = held && !state;
    state = held;
}

} // namespace

void InputControl::start() {
    FPSPlayerComponent = get_component<FPSPlayer>();
    // The manager is looked up only when this preference is set. If `Ob_GPmanaer` ends up empty,
    // the aid still works the trigger and just skips the crosshair colour.
    if (PlayerPref::is_apply_chang)
        if (eng::SceneObject* manager = eng::Engine::current().find("GP_Manager"))
            Ob_GPmanaer = manager->get_component<GP_manager>();
}

// Keeps the direction and remaps the length: with a dead zone of 0.15, a length of 0.575 becomes
// 0.425 / 0.85 = 0.5. The dead zone must stay below 1, because 1 would make the divisor zero. The
// result is not capped, so a stick vector longer than 1 stays longer than 1.
glm::vec2 InputControl::Condition(glm::vec2 v, float deadzone) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // The second test matters when the dead zone is 0: a centred stick would otherwise divide zero
    // by zero.
    if (length < deadzone || length <= 0.f) return glm::vec2(0.f);
    return v / length * ((length - deadzone) / (1.f - deadzone));
}

// Multiplying by the absolute value squares the size but keeps the sign: at 60 frames per second,
// 0.5 gives 0.25 and -0.5 gives -0.25. The frame time makes a held stick turn equally far per
// second at other rates.
float InputControl::AccelerateInput(float input) const {
    return eng::time().smooth_delta * 60.f * input * std::abs(input);
}

void InputControl::update() {
    // `AutoFireAid` takes its reach from the preference, so this copy makes the component's
    // `range` win over a value set there earlier.
    PlayerPref::Range_AutoFire = range;
    // Without a player, or during a restart, nothing is polled: only `fireHold` is cleared and the
    // other fields keep their last values.
    if (FPSPlayerComponent && !FPSPlayerComponent->restarting)
        ReadInputs();
    else
        fireHold = false;
    AutoFireAid();
}

void InputControl::ReadInputs() {
    eng::Input& in = eng::Engine::current().input();

    leftHold = in.held("Left");
    rightHold = in.held("Right");
    forwardHold = in.held("Forward");
    backHold = in.held("Back");
    moveInput = {in.axis("Joystick Move X"), in.axis("Joystick Move Y")};
    lookInput = {in.axis("Joystick Look X"), in.axis("Joystick Look Y")};
    // Mouse movement is read raw and later added to the look values without dead zone or
    // acceleration, which apply to the stick alone.
    const float mouseX = in.axis_raw("Mouse X");
    const float mouseY = in.axis_raw("Mouse Y");
    // An analogue trigger counts as held beyond a tenth of its travel, so slight resting pressure
    // does not fire.
    fireHold = in.axis_raw("Xbox R Trigger") > 0.1f || in.held("Fire");
    zoomHold = in.axis_raw("Xbox L Trigger") > 0.1f || in.held("Zoom");
    const float dpadX = in.axis("Xbox Dpad X");
    const float dpadY = in.axis("Xbox Dpad Y");
    mouseWheel = in.axis("Mouse Scroll Wheel");
    firePress = in.pressed("Fire");
    zoomPress = in.pressed("Zoom");
    reloadPress = in.pressed("Reload");
    fireModePress = in.pressed("Fire Mode");
    jumpHold = in.held("Jump");
    jumpPress = in.pressed("Jump");
    crouchHold = in.held("Crouch");
    proneHold = in.held("Prone");
    leanLeftHold = in.held("Lean Left");
    leanRightHold = in.held("Lean Right");
    toggleCameraHold = in.held("Toggle Camera");
    toggleCameraDown = in.pressed("Toggle Camera");
    // The press latches `grenadeHold` for 0.1 s however soon the button is let go. With no
    // grenades left it has no effect.
    if (in.pressed("Throw Grenade") && PlayerPref::TotalGrenade > 0) {
        grenadeHold = true;
        // Dropping the pending release gives a second press its full time: presses at 0 and 0.06 s
        // end the hold at 0.16 s, not at 0.1 s.
        cancel_invoke("grenadethrougDelay");
        invoke("grenadethrougDelay", 0.1f);
    }
    meleePress = in.pressed("Melee Attack");
    flashlightPress = in.pressed("Toggle Flashlight");
    holsterPress = in.pressed("Holster Weapon");
    dropPress = in.pressed("Drop Weapon");
    bulletTimePress = in.pressed("Bullet Time");
    deadzonePress = in.pressed("Toggle Deadzone Aiming");
    helpPress = in.pressed("Help");
    menuPress = in.pressed("Main Menu");
    pausePress = in.pressed("Pause");
    selectNextPress = in.pressed("Select Next Weapon");
    selectPrevPress = in.pressed("Select Previous Weapon");
    selectGrenPress = in.pressed("Select Next Grenade");
    selectWeap1Press = in.pressed("Select Weapon 1");
    selectWeap2Press = in.pressed("Select Weapon 2");
    selectWeap3Press = in.pressed("Select Weapon 3");
    selectWeap4Press = in.pressed("Select Weapon 4");
    selectWeap5Press = in.pressed("Select Weapon 5");
    selectWeap6Press = in.pressed("Select Weapon 6");
    selectWeap7Press = in.pressed("Select Weapon 7");
    selectWeap8Press = in.pressed("Select Weapon 8");
    selectWeap9Press = in.pressed("Select Weapon 9");
    selectWeap0Press = in.pressed("Select Weapon 0");
    // The desktop's use key taps the same way as the on-screen use control.
    if (in.pressed("Use")) pickup();

    // Opposite keys held together cancel out to 0.
    moveXButton = rightHold && !leftHold ? 1.f : (leftHold && !rightHold ? -1.f : 0.f);
    moveYButton = forwardHold && !backHold ? 1.f : (backHold && !forwardHold ? -1.f : 0.f);

    // Only movement gets the factor of 5; the look vector keeps its conditioned length for
    // `AccelerateInput`.
    moveInput = Condition(moveInput, deadzone) * 5.f;
    lookInput = Condition(lookInput, deadzone);
    // Measured on the stick before the clamp below, which limits each axis to 1 and would put 4.8
    // out of reach. With a dead zone of 0.15 the raw stick length needed is 0.96 * 0.85 + 0.15 =
    // 0.966.
    sprintHold = std::sqrt(moveInput.x * moveInput.x + moveInput.y * moveInput.y) >= 4.8f;
    // Keys and stick add up before the clamp, so both pushed the same way still give 1, while a
    // full key against a scaled stick value of -0.5 leaves 0.5.
    moveX = std::clamp(moveXButton + moveInput.x, -1.f, 1.f);
    moveY = std::clamp(moveYButton + moveInput.y, -1.f, 1.f);
    lookX = mouseX + AccelerateInput(lookInput.x);
    lookY = mouseY + AccelerateInput(lookInput.y);

    // Each pair of directions shares one axis and tests opposite signs, so left and right, or up
    // and down, are never held together. Each direction needs its own state flag to find its press
    // edge.
    DpadButton(dpadX < 0.f, xboxDpadLeftHold, xboxDpadLeftPress, xbdpLstate);
    DpadButton(dpadX > 0.f, xboxDpadRightHold, xboxDpadRightPress, xbdpRstate);
    DpadButton(dpadY < 0.f, xboxDpadDownHold, xboxDpadDownPress, xbdpDstate);
    DpadButton(dpadY > 0.f, xboxDpadUpHold, xboxDpadUpPress, xbdpUstate);
}

// Casts from the camera along its view, up to the preferred reach. Without a camera or a hit it
// returns early, leaving the trigger and the crosshair as they were.
void InputControl::AutoFireAid() {
    eng::Camera* cam = mainCamera ? mainCamera.get() : eng::Camera::main();
    if (!cam) return;
    const eng::Transform& t = cam->transform();
    eng::RaycastHit hit;
    if (!eng::physics().raycast(t.position(), t.forward(), hit,
                                static_cast<float>(PlayerPref::Range_AutoFire)))
        return;
    // The name comes from the top of the hit object's hierarchy, so a hit on a child part of an
    // enemy counts as the enemy itself.
    const std::string& root = hit.object->root()->name();
    if (root == "Enemy" || root == "MachineGun" || root == "Suicider") {
        const std::string& weapon = PlayerPref::CurrentWeaponName;
        // These conditions govern the trigger only; the crosshair turns red for an enemy whatever
        // the weapon or setting.
        if (weapon != "Sniper" && weapon != "Knife" && PlayerPref::AutoFire) {
            // The aid only ever sets the trigger and does not clear it, so the player's own fire
            // input survives when no enemy is in view. `firePress` is set again in each update
            // that meets the conditions, not just on the first.
            fireHold = true;
            firePress = true;
        }
        if (Ob_GPmanaer) Ob_GPmanaer->CrossHairColer_red();
    } else if (Ob_GPmanaer) {
        Ob_GPmanaer->CrossHairColer_white();
    }
}

// Starts a timed tap: the use fields go on now, `smalldelay` turns them off after 0.07 s, and
// `ordalay` allows another tap one second later, about 1.07 s after the start.
void InputControl::pickup() {
    if (!wait) return;
    useHold = true;
    usePress = true;
    invoke("smalldelay", 0.07f);
}

// Ends the tap and closes the gate in `wait`, so calls to `pickup` are ignored until `ordalay` has
// run.
void InputControl::smalldelay() {
    usePressUp = true;
    useHold = false;
    usePress = false;
    wait = false;
    invoke("ordalay", 1.f);
}

void InputControl::ordalay() {
    wait = true;
}

// Presses the trigger. The values last until the next `ReadInputs`, which replaces both with the
// polled state.
void InputControl::delayfirefalse() {
    fireHold = true;
    firePress = true;
}

// Releases the trigger, with the same short life: a fire button still held sets `fireHold` again
// at the next read.
void InputControl::delyfiretrue() {
    fireHold = false;
    firePress = false;
}

// `ReadInputs` only ever turns `grenadeHold` on, so this delayed call is what ends the throw input
// in this class.
void InputControl::grenadethrougDelay() {
    grenadeHold = false;
}
