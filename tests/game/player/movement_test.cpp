// The body's movement through the real physics: speeds by stance and direction, sprint and
// stamina, falls, jumps, stances under a ceiling, walls, slopes, water, ladders and
// platforms.
#include "tests/game/player/PlayerFixture.h"

#include <functional>

namespace {

struct SpeedCase {
    const char* name;
    std::function<void(PlayerTest&)> setup; // before walking
    std::vector<const char*> buttons;       // held while walking
    float target;                           // commanded horizontal speed, m/s
};

TEST_F(PlayerTest, TargetSpeedsByStanceAndDirection) {
    const SpeedCase cases[] = {
        {"forward", nullptr, {"Forward"}, 4.f},
        {"backwards", nullptr, {"Back"}, 2.4f},
        {"strafing", nullptr, {"Right"}, 3.2f},
        {"diagonal", nullptr, {"Forward", "Left"}, 4.f},
        {"crouched", [](PlayerTest& t) { t.Tap("Crouch"); }, {"Forward"}, 2.2f},
        {"prone", [](PlayerTest& t) { t.Tap("Prone"); }, {"Forward"}, 1.8f},
        {"aiming",
         [](PlayerTest& t) {
             t.Arm();
             t.input().press("Zoom");
         },
         {"Forward"},
         2.4f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadField();
        Seconds(0.6f); // the stance heights settle from half a second after the load
        if (c.setup) c.setup(*this);
        Seconds(0.6f);
        for (const char* b : c.buttons)
            input().press(b);
        Seconds(2.f);
        EXPECT_NEAR(CommandedSpeed(), c.target, 1e-3f);
        // What the body does: the push holds the speed against the ground's friction.
        EXPECT_NEAR(HorizontalSpeed(), c.target, 0.2f);
        for (const char* b : c.buttons)
            input().release(b);
        input().release("Zoom");
    }
}

TEST_F(PlayerTest, SprintEasesToNineAndLastsFiveSecondsThenWaitsThree) {
    LoadField({-150.f, 1.f, 0.f});
    Teleport({-150.f, 1.f, 0.f}, 90.f); // a long run towards +X
    input().set_axis("Joystick Move Y", 1.f);
    Seconds(1.f);
    FPSRigidBodyWalker& w = Walker();
    EXPECT_TRUE(w.sprintActive);
    EXPECT_TRUE(w.canRun);
    EXPECT_FLOAT_EQ(w.speed, 9.f);
    EXPECT_NEAR(HorizontalSpeed(), 9.f, 0.3f);

    // The run began when the stick reached its rim; it lasts 5 s of stamina.
    const float left = w.staminaForSprintAmt;
    Seconds(left - 0.2f);
    EXPECT_TRUE(w.canRun);
    EXPECT_GT(w.staminaForSprintAmt, 0.f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(w.staminaForSprintAmt, 0.f);
    EXPECT_TRUE(w.staminaDepleted);
    EXPECT_FALSE(w.canRun);
    const float stopped = w.sprintStopTime;

    // Pushing again within the 3 s wait walks; after it, the full 5 s are back at once.
    input().set_axis("Joystick Move Y", 0.f);
    Seconds(0.5f);
    input().set_axis("Joystick Move Y", 1.f);
    Seconds(1.f);
    EXPECT_FALSE(w.canRun);
    EXPECT_FLOAT_EQ(w.staminaForSprintAmt, 0.f);
    input().set_axis("Joystick Move Y", 0.f);
    while (Now() < stopped + 3.f - 0.05f)
        Frames(1);
    EXPECT_FLOAT_EQ(w.staminaForSprintAmt, 0.f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(w.staminaForSprintAmt, 5.f);
    EXPECT_FALSE(w.staminaDepleted);
    input().set_axis("Joystick Move Y", 1.f);
    Seconds(1.f);
    EXPECT_TRUE(w.canRun);
}

TEST_F(PlayerTest, FallDamageIsTwicePerMetrePastFiveAndAHalf) {
    struct Case {
        float height;
        const char* water; // a shallow pool at the foot of the ledge
        float damage;
    } cases[] = {{5.5f, nullptr, 0.f}, {5.6f, nullptr, 11.2f}, {10.f, nullptr, 20.f}, {10.f, "pool", 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.water ? " into water" : ""));
        std::string objects = Slab("Floor", {0, -0.5f, 0}, {100, 1, 100}) + ", " +
                              Slab("Ledge", {0, c.height / 2, 0}, {6, c.height, 6});
        if (c.water)
            objects += R"(, {"name": "Pool", "position": [0, 0.4, 8], "components": [
                {"type": "BoxCollider", "is_trigger": true, "size": [10, 0.8, 10]}, {"type": "WaterZone"}]})";
        LoadObjects(objects, {0.f, c.height + 1.f, 0.f});
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
        input().press("Forward");
        Seconds(3.f);
        input().release("Forward");
        Seconds(0.5f);
        EXPECT_LT(Position().y, 1.1f); // down on the floor
        EXPECT_TRUE(Walker().grounded);
        EXPECT_NEAR(Player().hitPoints, 100.f - c.damage, 1e-3f);
    }
}

TEST_F(PlayerTest, JumpsAreRefusedRightAfterLandingWhileLowAndWhileAimingWithoutJumpZoom) {
    LoadField();
    Seconds(0.6f);
    FPSRigidBodyWalker& w = Walker();

    // A jump from standing rises by about the jump height.
    const float ground = Position().y;
    input().press("Jump");
    float top = ground;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        top = std::max(top, Position().y);
        if (i == 2) input().release("Jump");
    }
    EXPECT_GT(top - ground, 1.f);
    while (!w.grounded || w.falling || w.jumping)
        Frames(1);
    const float landed = w.landStartTime;

    // Within the anti-bunny-hop time a new press does nothing.
    while (Now() < landed + 0.1f)
        Frames(1);
    input().press("Jump");
    Frames(3);
    input().release("Jump");
    Frames(1);
    EXPECT_FALSE(w.jumping);
    EXPECT_LT(Position().y, ground + 0.05f);
    while (Now() < landed + 0.5f)
        Frames(1);
    Tap("Jump");
    EXPECT_TRUE(w.jumping);
    while (!w.grounded || w.falling || w.jumping)
        Frames(1);
    Seconds(0.5f);

    // Crouched, the press stands the body up instead.
    Tap("Crouch");
    Seconds(0.5f);
    ASSERT_TRUE(w.crouched);
    Tap("Jump");
    EXPECT_FALSE(w.crouched);
    EXPECT_FALSE(w.jumping);
    Seconds(0.6f);

    // Aiming with a weapon that cannot jump while aimed.
    WeaponBehavior& weapon = Arm();
    weapon.canJumpZoom = false;
    input().press("Zoom");
    Frames(2);
    ASSERT_TRUE(Player().zoomed);
    Tap("Jump");
    EXPECT_FALSE(w.jumping);
    weapon.canJumpZoom = true;
    Tap("Jump");
    EXPECT_TRUE(w.jumping);
    input().release("Zoom");
}

TEST_F(PlayerTest, StandingUpUnderALowCeilingKeepsTheCrouch) {
    Load(ProvingGround);
    Teleport({14.f, 1.f, 16.5f}); // facing the 1.6 m ceiling over z 19..25
    Seconds(0.6f);
    Tap("Crouch");
    Seconds(0.6f);
    ASSERT_TRUE(Walker().crouched);
    EXPECT_NEAR(Capsule().height, 1.25f, 1e-4f);
    input().press("Forward");
    while (Position().z < 22.f && Now() < 20.f)
        Frames(1);
    input().release("Forward");
    Seconds(0.5f);
    ASSERT_GT(Position().z, 21.f);
    Tap("Crouch"); // try to stand
    Seconds(0.6f);
    EXPECT_TRUE(Walker().crouched);
    EXPECT_NEAR(Capsule().height, 1.25f, 1e-4f);

    // Out in the open the same press stands up.
    input().press("Forward");
    while (Position().z < 27.f && Now() < 30.f)
        Frames(1);
    input().release("Forward");
    Seconds(0.3f);
    Tap("Crouch");
    Seconds(0.6f);
    EXPECT_FALSE(Walker().crouched);
    EXPECT_NEAR(Capsule().height, 2.f, 1e-4f);
}

TEST_F(PlayerTest, AWallStopsForwardMotionAtOnceAndBackingAwayStillWorks) {
    Load(ProvingGround);
    Teleport({20.f, 1.f, 6.f}); // the wall's face is at z 9.75
    input().press("Forward");
    Seconds(2.f);
    EXPECT_LT(Position().z, 9.75f - 0.45f);
    EXPECT_FLOAT_EQ(Walker().inputY, 0.f); // forward input is cut while the wall is ahead
    EXPECT_LT(std::abs(Rb().velocity().z), 0.05f);
    input().release("Forward");
    input().press("Back");
    Seconds(0.5f);
    EXPECT_LT(Rb().velocity().z, -1.f);
    input().release("Back");
}

TEST_F(PlayerTest, ThirtyDegreesClimbsAndFiftyDoesNot) {
    Load(ProvingGround);
    Teleport({-10.f, 1.f, 17.f}); // the 30 degree ramp rises from z 20 to 4.6 m at z 28
    input().press("Forward");
    Seconds(2.5f);
    EXPECT_GT(Position().y, 3.f);
    input().release("Forward");

    Teleport({-16.f, 1.f, 18.f}); // the 50 degree ramp
    input().press("Forward");
    float highest = 0.f;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        highest = std::max(highest, Position().y);
    }
    input().release("Forward");
    EXPECT_LT(highest, 1.8f);
}

TEST_F(PlayerTest, UnderWaterTheFirstDrowningDamageComesAtFifteenSecondsThenEvery175) {
    Load(ProvingGround);
    Teleport({30.f, 1.f, 22.f}); // on the bottom of the 3.5 m pool
    FPSRigidBodyWalker& w = Walker();
    ASSERT_TRUE(w.inWater);
    ASSERT_TRUE(w.swimming);
    ASSERT_TRUE(w.holdingBreath);
    const float dive = w.diveStartTime;
    auto until = [&](float t) {
        while (Now() < dive + t)
            Frames(1);
    };
    until(9.9f);
    EXPECT_FALSE(w.drowning);
    until(10.1f);
    EXPECT_TRUE(w.drowning);
    until(14.95f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
    until(15.1f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 93.f);
    const float first = w.drownStartTime - 1.75f; // when the first damage landed
    while (Now() < first + 1.7f)
        Frames(1);
    EXPECT_FLOAT_EQ(Player().hitPoints, 93.f);
    while (Now() < first + 1.8f)
        Frames(1);
    EXPECT_FLOAT_EQ(Player().hitPoints, 86.f);
    while (Now() < first + 3.55f)
        Frames(1);
    EXPECT_FLOAT_EQ(Player().hitPoints, 79.f);

    // Out of the water with a gasp: the clock stops.
    Teleport({30.f, 1.f, 14.f});
    EXPECT_FALSE(w.holdingBreath);
    EXPECT_FALSE(w.drowning);
    Seconds(3.f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 79.f);
}

TEST_F(PlayerTest, TheLadderClimbsAndThePlatformCarries) {
    Load(ProvingGround);
    Teleport({30.f, 1.f, 17.5f}); // inside the ladder's volume, against the basin wall
    ASSERT_TRUE(Walker().climbing);
    input().press("Jump");
    Seconds(1.f);
    input().release("Jump");
    EXPECT_GT(Position().y, 2.5f);
    Frames(2); // let go of the rungs

    // Onto the moving platform (its top 0.5 m up), which shuttles 6 m along Z.
    eng::SceneObject& platform = *engine().find("MovingPlatform");
    Teleport(platform.transform().position() + glm::vec3(0.f, 1.3f, 0.f));
    Seconds(0.3f);
    ASSERT_TRUE(Walker().playerParented);
    const float offset = Position().z - platform.transform().position().z;
    float travelled = 0.f, last = platform.transform().position().z;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const float z = platform.transform().position().z;
        travelled += std::abs(z - last);
        last = z;
        EXPECT_NEAR(Position().z - z, offset, 0.15f);
    }
    EXPECT_GT(travelled, 4.f);
}

} // namespace
