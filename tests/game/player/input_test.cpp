// Input conditioning, the look's sensitivity and limits, the auto-fire aid and the use tap.
#include "tests/game/player/PlayerFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"

namespace {

TEST_F(PlayerTest, StickDeadZoneFullAxisAtAFifthAndSprintAtTheRim) {
    struct Case {
        float stick; // raw deflection forward
        float moveY;
        bool sprint;
    } cases[] = {
        {0.1f, 0.f, false},  // inside the dead zone
        {0.15f, 0.f, false}, // its edge: travel restarts at 0
        {0.2f, 0.05f / 0.85f * 5.f, false},
        {0.32f, 1.f, false}, // conditioned 0.2: already full
        {0.96f, 1.f, false}, // conditioned 0.953 × 5 = 4.76, short of 4.8
        {0.97f, 1.f, true},  // conditioned 0.965 × 5 = 4.82
        {-0.32f, -1.f, false},
    };
    LoadField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        input().set_axis("Joystick Move Y", c.stick);
        Seconds(1.f); // the axis smoothing has caught up with the raw value
        EXPECT_NEAR(Input().moveY, c.moveY, 1e-4f);
        EXPECT_EQ(Input().sprintHold, c.sprint);
        EXPECT_FLOAT_EQ(Input().moveX, 0.f);
    }
    // Buttons and the stick add up, and clamp.
    input().set_axis("Joystick Move Y", 0.32f);
    input().press("Back");
    input().press("Right");
    Seconds(1.f);
    EXPECT_NEAR(Input().moveY, 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(Input().moveX, 1.f);
    // A diagonal stick is conditioned as one vector.
    const glm::vec2 v = InputControl::Condition({0.3f, 0.3f}, 0.15f);
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), (std::sqrt(0.18f) - 0.15f) / 0.85f, 1e-5f);
    EXPECT_NEAR(v.x, v.y, 1e-6f);
}

TEST_F(PlayerTest, ScopedSensitivityFollowsTheZoomLevel) {
    struct Case {
        int fov;
        float sensitivity;
    } cases[] = {{0, 0.1f},  {4, 0.1f},  {5, 0.2f},  {8, 0.2f},  {9, 0.3f},  {13, 0.3f},
                 {14, 0.4f}, {15, 0.5f}, {16, 0.6f}, {17, 0.7f}, {18, 0.7f}, {19, 0.8f},
                 {21, 0.8f}, {22, 0.9f}, {24, 0.9f}, {25, 1.0f}};
    LoadField();
    PlayerPref::Sensitivity = 1.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(Look().sensitivityAmt, 4.f + 1.5f); // the settings' value adds to the base
    PlayerPref::IsZoom = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        PlayerPref::Fov = c.fov;
        Frames(1);
        EXPECT_FLOAT_EQ(Look().sensitivityAmt, c.sensitivity);
    }
    PlayerPref::Fov = 40; // past the table: the last value stays
    Frames(1);
    EXPECT_FLOAT_EQ(Look().sensitivityAmt, 1.0f);
}

TEST_F(PlayerTest, PitchStopsAtEightyFiveRecoilIncludedAndYawWraps) {
    LoadField();
    SmoothMouseLook& look = Look();
    input().set_axis("Mouse Y", 1.f); // 4 degrees a frame upwards
    Frames(30);
    EXPECT_FLOAT_EQ(look.rotationY, 85.f);
    EXPECT_FLOAT_EQ(look.inputY, 85.f);
    // Recoil pending: the view itself stops short so that the two together stay at 85.
    input().set_axis("Mouse Y", 0.f);
    Frames(1);
    look.recoilY = 10.f;
    Frames(1);
    EXPECT_LE(look.rotationY, 75.f + 1e-4f);
    EXPECT_LE(look.inputY, 85.f + 1e-4f);
    // A look that would carry the view past the limit by more than the kick folds the kick
    // into the view, still at the limit.
    look.sensitivity = 100.f;
    input().set_axis("Mouse Y", 1.f);
    Frames(2);
    EXPECT_FLOAT_EQ(look.recoilY, 0.f);
    EXPECT_FLOAT_EQ(look.inputY, 85.f);
    look.sensitivity = 4.f;
    Frames(30);
    const glm::vec3 f = Camera().transform().forward();
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), 85.f, 0.5f);

    input().set_axis("Mouse Y", -1.f);
    Frames(60);
    EXPECT_FLOAT_EQ(look.inputY, -85.f);
    input().set_axis("Mouse Y", 0.f);

    input().set_axis("Mouse X", 1.f); // 4 degrees a frame
    Frames(100);
    EXPECT_LT(std::abs(look.rotationX), 360.f);
    input().set_axis("Mouse X", 0.f);
    Frames(60);
    // The body turns with the view.
    const glm::vec3 cam = Camera().transform().forward();
    const glm::vec3 body = Body().transform().forward();
    EXPECT_NEAR(std::atan2(cam.x, cam.z), std::atan2(body.x, body.z), 1e-3f);
    EXPECT_NEAR(body.y, 0.f, 1e-5f);
}

TEST_F(PlayerTest, AutoFireHoldsTheTriggerOverAnEnemyAndColoursTheCrosshair) {
    Load(Mission1);
    GP_manager& m = *engine().find("GP_Manager")->get_component<GP_manager>();
    eng::Image& crosshair = *m.GPMain.crossHair1->get_component<eng::Image>();
    // The camera at (0, 1.89, 0) looks along +Z.
    eng::Scene& scene = *engine().active_scene();
    eng::SceneObject* enemy = scene.create_object("Enemy");
    enemy->transform().set_position({0.f, 1.9f, 6.f});
    eng::SceneObject* part = scene.create_object("Torso", enemy);
    part->add_component<eng::BoxCollider>()->size = {1.f, 2.f, 1.f};
    Seconds(0.5f);

    PlayerPref::CurrentWeaponName = "M4";
    Frames(1);
    EXPECT_TRUE(Input().fireHold);
    EXPECT_TRUE(Input().firePress);
    EXPECT_EQ(crosshair.color, eng::Color::red());

    for (const char* name : {"Sniper", "Knife"}) {
        SCOPED_TRACE(name);
        PlayerPref::CurrentWeaponName = name;
        crosshair.color = eng::Color::white();
        Frames(1);
        EXPECT_FALSE(Input().fireHold);
        EXPECT_EQ(crosshair.color, eng::Color::red());
    }
    PlayerPref::CurrentWeaponName = "M4";
    PlayerPref::AutoFire = false;
    Frames(1);
    EXPECT_FALSE(Input().fireHold);

    // Cover in front of the enemy: white, and the trigger stays the player's.
    PlayerPref::AutoFire = true;
    eng::SceneObject* crate = scene.create_object("Crate");
    crate->transform().set_position({0.f, 1.9f, 3.f});
    crate->add_component<eng::BoxCollider>();
    Seconds(0.1f);
    EXPECT_FALSE(Input().fireHold);
    EXPECT_EQ(crosshair.color, eng::Color::white());
}

TEST_F(PlayerTest, AUseTapIsAShortPressAndTheControlRestsForASecond) {
    LoadField();
    InputControl& in = Input();
    in.pickup();
    EXPECT_TRUE(in.useHold);
    EXPECT_TRUE(in.usePress);
    Seconds(0.1f);
    EXPECT_FALSE(in.useHold);
    EXPECT_TRUE(in.usePressUp);
    EXPECT_FALSE(in.wait);
    in.pickup(); // within the second: ignored
    EXPECT_FALSE(in.useHold);
    Seconds(1.f);
    EXPECT_TRUE(in.wait);
    in.pickup();
    EXPECT_TRUE(in.useHold);
}

// Answers the use probe's messages.
class UseReceiver : public eng::Component {
public:
    int picked = 0;
    int activated = 0;
    eng::Ref<eng::SceneObject> by;
    void PickUpItem(eng::Ref<eng::SceneObject> user) {
        ++picked;
        by = user;
    }
    void ActivateObject() { ++activated; }
};
const eng::ComponentRegistration<UseReceiver> useReceiver("UseReceiver", [](auto& t) {
    t.op("PickUpItem", &UseReceiver::PickUpItem).op("ActivateObject", &UseReceiver::ActivateObject);
});

TEST_F(PlayerTest, AUseTapOnAUsableObjectSendsItThePickUpMessageOnce) {
    LoadField({0.f, 1.f, 0.f}, R"({"name": "Crate", "tag": "Usable", "position": [0, 1.9, 1.5],
        "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}, {"type": "UseReceiver"}]})");
    Seconds(0.6f);
    auto& crate = *engine().find("Crate")->get_component<UseReceiver>();
    Input().pickup();
    Seconds(0.5f);
    EXPECT_EQ(crate.picked, 1);
    EXPECT_EQ(crate.activated, 1);
    EXPECT_EQ(crate.by.get(), &Body());
    Seconds(1.f);
    Input().pickup();
    Seconds(0.2f);
    EXPECT_EQ(crate.picked, 2);

    // Out of reach nothing answers.
    engine().find("Crate")->transform().set_position({0.f, 1.9f, 3.f});
    Seconds(1.2f);
    Input().pickup();
    Seconds(0.2f);
    EXPECT_EQ(crate.picked, 2);
}

} // namespace
