// The view: field of view by state (and never a non-positive one), the walk's footsteps,
// the landing dip and the camera riding on the body.
#include "tests/game/player/PlayerFixture.h"

#include "engine/render/Camera.h"
#include "game/player/Footsteps.h"
#include "game/player/VerticalBob.h"

namespace {

eng::Camera& WeaponCamera(PlayerTest& t) {
    return *t.Camera().find_child("Weapon Camera")->get_component<eng::Camera>();
}

TEST_F(PlayerTest, FieldOfViewByStateKeepsEveryCameraAboveItsMinimum) {
    LoadField();
    eng::Camera& main = *Camera().get_component<eng::Camera>();
    Seconds(1.f);
    EXPECT_NEAR(main.field_of_view(), 75.f, 0.01f);
    EXPECT_NEAR(WeaponCamera(*this).field_of_view(), 55.f, 0.01f);

    input().set_axis("Joystick Move Y", 1.f); // sprint
    Seconds(1.5f);
    ASSERT_TRUE(Walker().canRun);
    EXPECT_NEAR(main.field_of_view(), 85.f, 0.05f);
    Tap("Prone"); // going prone ends the run
    Seconds(1.5f);
    EXPECT_NEAR(main.field_of_view(), 75.f, 0.05f);
    input().set_axis("Joystick Move Y", 0.f);
    Tap("Prone");
    Seconds(1.f);

    // Aiming: the weapon's angle, or the scope slider's for the "Sniper".
    Arm();
    input().press("Zoom");
    Seconds(1.f);
    EXPECT_NEAR(main.field_of_view(), 55.f, 0.05f);
    PlayerPref::CurrentWeaponName = "Sniper";
    PlayerPref::Fov = 10;
    Seconds(1.f);
    EXPECT_NEAR(main.field_of_view(), 10.f, 0.05f);
    // 10 less 20 would be -10: the weapon camera stays at its smallest angle instead.
    EXPECT_GE(WeaponCamera(*this).field_of_view(), 1.f);
    EXPECT_GE(Sights().newFov, Sights().minimumFov);
    PlayerPref::Fov = 0;
    Seconds(1.f);
    EXPECT_GE(main.field_of_view(), 1.f);
    EXPECT_GE(Sights().nextFov, 1.f);
    input().release("Zoom");
}

TEST_F(PlayerTest, TheSniperScopeApproachesItsAngleWithTheFastSmoothing) {
    LoadField();
    eng::Camera& main = *Camera().get_component<eng::Camera>();
    Seconds(1.f);
    Arm();
    PlayerPref::CurrentWeaponName = "Sniper";
    PlayerPref::Fov = 10;
    input().press("Zoom");
    Seconds(0.1f);
    const float early = main.field_of_view();
    Seconds(0.4f);
    EXPECT_LT(early, 40.f); // most of the 65 degrees gone within 0.1 s
    EXPECT_NEAR(main.field_of_view(), 10.f, 0.1f);
    EXPECT_FLOAT_EQ(Sights().FovSmoothSpeed, 0.09f);
    input().release("Zoom");
}

TEST_F(PlayerTest, WalkingPlaysOneFootstepPerBobCycle) {
    LoadField();
    Seconds(0.6f);
    VerticalBob& bob = *Body().get_component<VerticalBob>();
    Footsteps& feet = *Body().get_component<Footsteps>();
    input().press("Forward");
    Seconds(0.5f); // up to speed
    const int before = bob.steps;
    const int playedBefore = feet.stepsPlayed;
    Seconds(5.2f); // bob speed 12: a cycle every 2π / 12 ≈ 0.52 s
    const int cycles = bob.steps - before;
    EXPECT_GE(cycles, 9);
    EXPECT_LE(cycles, 11);
    EXPECT_EQ(feet.stepsPlayed - playedBefore, cycles); // one clip a cycle, from the plain list
    EXPECT_EQ(feet.lastStep.path, "sounds/footstep_stone");
    input().release("Forward");
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(bob.timer, 0.f); // standing still resets the cycle
}

TEST_F(PlayerTest, LandingDipsTheWeaponDeepestHalfwayThroughItsTime) {
    LoadField();
    Seconds(1.f);
    CameraControl& cc = CamControl();
    Tap("Jump");
    while (!Walker().jumping)
        Frames(1);
    while (Walker().jumping)
        Frames(1); // airborne, then 0.1 s after touching down
    while (!cc.landState)
        Frames(1);
    const float start = cc.landStartTime;
    float deepest = 0.f, deepestAt = 0.f;
    while (Now() < start + 0.5f) {
        Frames(1);
        if (cc.landValue < deepest) {
            deepest = cc.landValue;
            deepestAt = Now() - start;
        }
    }
    EXPECT_NEAR(deepest, -20.f * 0.175f, 0.4f);
    EXPECT_NEAR(deepestAt, 0.175f, 0.04f);
    EXPECT_FLOAT_EQ(cc.landValue, 0.f);
    EXPECT_FLOAT_EQ(cc.gunDown, 0.f);
}

TEST_F(PlayerTest, TheCameraRidesAtEyeHeightAndSinksWithTheStance) {
    LoadField();
    Seconds(1.f);
    const float standing = Camera().transform().position().y - Position().y;
    EXPECT_NEAR(standing, 0.89f, 0.03f);
    Tap("Crouch");
    Seconds(1.5f);
    const float crouched = Camera().transform().position().y - Position().y;
    EXPECT_NEAR(crouched, 0.45f, 0.03f);
    // The eye over the floor: the crouched body itself sits lower too.
    EXPECT_LT(Camera().transform().position().y, 1.89f - 0.6f);
}

} // namespace
