/*
 * Builds the eye point each frame in layers: body height and lean, landing dip, third-person
 * offset, then smoothing. start() caches the player's components, and late_update() does nothing
 * without the body and its walker. LandingDip() has to run before the eye point is computed, since
 * that uses the frame's gunDown. movingTime marks a teleport for both methods: it makes the camera
 * snap and keeps the dip from the sights.
 */
#include "game/player/CameraControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/player/PlayerMath.h"
#include "game/player/SmoothMouseLook.h"
#include "game/player/VerticalBob.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<CameraControl> reg("CameraControl", [](auto& t) {
    using C = CameraControl;
    t.field("playerObj", &C::playerObj)
        .field("weaponObj", &C::weaponObj)
        .field("gun", &C::gun)
        .field("returnSpeedAmt", &C::returnSpeedAmt)
        .field("landTime", &C::landTime)
        .field("landAmt", &C::landAmt)
        .field("allowThirdPerson", &C::allowThirdPerson)
        .field("camSmoothSpeed", &C::camSmoothSpeed)
        .field("horizontalRotateSpeed", &C::horizontalRotateSpeed)
        .field("verticalRotateSpeed", &C::verticalRotateSpeed)
        .field("minZoom", &C::minZoom)
        .field("maxZoom", &C::maxZoom)
        .field("verticalMin", &C::verticalMin)
        .field("verticalMax", &C::verticalMax)
        .field("sphereSizeTpCol", &C::sphereSizeTpCol)
        .field("rayTestPadding", &C::rayTestPadding)
        .field("fpZoomHeadHeight", &C::fpZoomHeadHeight)
        .field("tpModeSwitchZoomDist", &C::tpModeSwitchZoomDist)
        .field("landState", &C::landState)
        .field("landStartTime", &C::landStartTime)
        .field("landElapsedTime", &C::landElapsedTime)
        .field("landValue", &C::landValue)
        .field("gunDown", &C::gunDown)
        .field("thirdPersonActive", &C::thirdPersonActive)
        .field("rotating", &C::rotating)
        .field("movingTime", &C::movingTime)
        .field("zoomDistance", &C::zoomDistance)
        .field("currentDistance", &C::currentDistance)
        .field("lerpSpeedAmt", &C::lerpSpeedAmt);
});

// The third-person view turns round over this long when it is switched.
constexpr float kRotateTime = 0.5f;
constexpr float kTeleportDistance = 3.f; // metres in one frame

} // namespace

void CameraControl::start() {
    if (!playerObj) return;
    walker_ = playerObj->get_component<FPSRigidBodyWalker>();
    player_ = playerObj->get_component<FPSPlayer>();
    input_ = playerObj->get_component<InputControl>();
    sights_ = playerObj->get_component<Ironsights>();
    vbob_ = playerObj->get_component<VerticalBob>();
    look_ = object().get_component_in_parent<SmoothMouseLook>();
    zoomDistance = minZoom;
}

void CameraControl::LandingDip() {
    const float now = static_cast<float>(eng::time().now);
    const float dt = eng::time().delta;
    FPSRigidBodyWalker& w = *walker_;
    // The dip starts on the first frame near the ground. It is armed again only by a frame in the
    // air more than landTime after the last landing, so small hops right after one do not restart
    // it.
    if (w.fallingDistance < 1.25f && !w.jumping) {
        if (!landState) {
            landState = true;
            landStartTime = now;
            landValue = 0.f;
        }
    } else if (landState && now - landStartTime > landTime) {
        landState = false;
    }
    landElapsedTime = now - landStartTime;
    if (landState && landElapsedTime < landTime) {
        // With landAmt 20 and landTime 0.35 the value falls for 0.175 s to about -3.5 and then
        // climbs back; the cap at zero keeps uneven frame times from lifting the view above its
        // rest height.
        if (landElapsedTime < landTime * 0.5f)
            landValue -= landAmt * dt;
        else
            landValue = std::min(0.f, landValue + landAmt * dt);
    } else {
        landValue = 0.f;
    }
    const bool aiming = player_ && player_->zoomed;
    // At -3.5 the dip is about 0.036 m, or 0.018 m while aiming.
    gunDown = landValue / (aiming ? 192.f : 96.f);
    if (sights_) sights_->jumpAmt = now - movingTime < 0.75f ? 0.f : gunDown;
}

void CameraControl::late_update() {
    if (!playerObj || !walker_) return;
    const eng::Time& time = eng::time();
    const float now = static_cast<float>(time.now);
    LandingDip();

    if (allowThirdPerson && input_ && input_->toggleCameraDown) {
        thirdPersonActive = !thirdPersonActive;
        rotating = true;
        rotateEnd_ = now + kRotateTime;
        if (look_) look_->thirdPerson = false; // the view keeps its aim either way
    }
    if (rotating && now >= rotateEnd_) rotating = false;

    const eng::Transform& body = playerObj->transform();
    const float height = vbob_ ? vbob_->dampOrg : walker_->midPos;
    glm::vec3 target = body.position() + glm::vec3(0.f, height, 0.f) + body.right() * walker_->leanPos +
                       glm::vec3(0.f, gunDown, 0.f);
    // First person is a distance of zero, so switching back pulls the camera in gradually through
    // the same path instead of cutting.
    const float zoomTarget = thirdPersonActive ? std::clamp(zoomDistance, minZoom, maxZoom) : 0.f;
    // The default returnSpeedAmt of 4 allows 8 metres per second.
    currentDistance = PlayerMath::MoveTowards(currentDistance, zoomTarget, returnSpeedAmt * 2.f * time.delta);
    if (currentDistance > 0.f) {
        // Behind the eye, pulled in where a wall stands between.
        const glm::vec3 back = -transform().forward();
        eng::RaycastHit hit;
        float distance = currentDistance;
        // The default padding of -0.5 takes 0.05 m off the hit distance: a wall met at 1 m puts
        // the camera at 0.95 m. The floor of zero keeps it from passing in front of the eye.
        if (eng::physics().sphere_cast(target, sphereSizeTpCol, back, hit, currentDistance, walker_->clipMask,
                                       eng::QueryTriggers::ignore))
            distance = std::max(0.f, hit.distance + rayTestPadding * 0.1f);
        target += back * distance;
    }

    eng::Transform& cam = transform();
    // A jump of the eye point no walk or fall could make in one frame is a teleport: the
    // view goes with it at once instead of flying after it.
    const glm::vec3 gap = target - camPos_;
    // The squares are compared, so 3 m is tested as 9. The first frame is left out because camPos_
    // holds no real position yet.
    if (placed_ && glm::dot(gap, gap) > kTeleportDistance * kTeleportDistance) movingTime = now;
    // After a teleport the camera stays locked to the eye point for 0.1 s. Clearing the velocity
    // keeps the old motion from carrying over into the new place.
    if (!placed_ || now - movingTime < 0.1f) {
        camPos_ = target;
        camVel_ = glm::vec3(0.f);
        placed_ = true;
        lerpSpeedAmt = 0.f;
    } else {
        // The smoothing time grows from zero by the frame time, so full smoothing at the default
        // 0.075 is back about 0.075 s after a snap. While it is zero the target is taken directly.
        lerpSpeedAmt = PlayerMath::MoveTowards(lerpSpeedAmt, camSmoothSpeed, time.delta);
        camPos_ = lerpSpeedAmt > 0.f
                      ? PlayerMath::SmoothDamp(camPos_, target, camVel_, lerpSpeedAmt, time.delta)
                      : target;
    }
    cam.set_position(camPos_);
}
