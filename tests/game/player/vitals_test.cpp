// The player's hit points: armour, damage and healing limits, the health read-out, death
// and the game over, slow motion and the zoom modes.
#include "tests/game/player/PlayerFixture.h"

#include "engine/render/ColorCorrection.h"
#include "engine/ui/Text.h"
#include "game/player/HealthText.h"
#include "game/player/PainFade.h"
#include "tests/support/AllocationCounter.h"

#include <functional>

namespace {

// Pain flashes on screen now.
int Flashes(eng::Engine& engine) {
    int n = 0;
    for (eng::SceneObject* root : engine.active_scene()->roots())
        if (root->active_self() && !root->destroying())
            if (auto* fade = root->get_component<PainFade>(); fade && fade->overlay) ++n;
    return n;
}

TEST_F(PlayerTest, ArmourIgnoresHitsOnceStartedAndItsFirstHitStartsIt) {
    Load(Mission1);
    FPSPlayer& p = Player();
    p.ApplyDamage(10); // no armour: an ordinary hit, flash and all
    EXPECT_FLOAT_EQ(p.hitPoints, 90.f);
    EXPECT_EQ(Flashes(engine()), 1);
    Seconds(1.f); // the flash fades over 0.75 s and goes
    EXPECT_EQ(Flashes(engine()), 0);

    PlayerPref::IsPickArmor = true; // bought for this mission, not started
    const float damaged = p.timeLastDamaged;
    Seconds(0.5f);
    p.ApplyDamage(30);
    EXPECT_TRUE(PlayerPref::IsStartArmor);
    EXPECT_FLOAT_EQ(p.hitPoints, 90.f);
    EXPECT_FLOAT_EQ(p.timeLastDamaged, damaged);
    EXPECT_EQ(Flashes(engine()), 0);
    p.ApplyDamage(200); // started: nothing gets through
    EXPECT_FLOAT_EQ(p.hitPoints, 90.f);
    EXPECT_EQ(Flashes(engine()), 0);
    EXPECT_FALSE(PlayerPref::IsGameOver);
}

TEST_F(PlayerTest, DamageAndHealingCeilings) {
    struct Case {
        const char* name;
        float start, maximum;
        std::function<void(FPSPlayer&)> act;
        float expected;
    } cases[] = {
        {"heal past 100 stops at 100", 95, 200, [](FPSPlayer& p) { p.HealPlayer(20); }, 100},
        {"a low maximum caps the heal", 70, 80, [](FPSPlayer& p) { p.HealPlayer(20); }, 80},
        {"within the maximum", 50, 80, [](FPSPlayer& p) { p.HealPlayer(20); }, 70},
        {"the dead are not healed", 0.5f, 200, [](FPSPlayer& p) { p.HealPlayer(50); }, 0.5f},
        {"a negative heal is damage", 60, 200, [](FPSPlayer& p) { p.HealPlayer(-15); }, 45},
        {"hunger passes the negative amount straight", 60, 200, [](FPSPlayer& p) { p.HealPlayer(-5, true); },
         55},
        {"damage may go below zero", 30, 200, [](FPSPlayer& p) { p.ApplyDamage(50); }, -20},
        {"exactly what is left leaves zero", 30, 200, [](FPSPlayer& p) { p.ApplyDamage(30); }, 0},
        {"the dead take no more", 0.5f, 200, [](FPSPlayer& p) { p.ApplyDamage(30); }, 0.5f},
        {"invulnerable", 50, 200,
         [](FPSPlayer& p) {
             p.invulnerable = true;
             p.ApplyDamage(30);
         },
         50},
    };
    LoadField();
    Seconds(0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPSPlayer& p = Player();
        p.invulnerable = false;
        p.hitPoints = c.start;
        p.maximumHitPoints = c.maximum;
        c.act(p);
        EXPECT_FLOAT_EQ(p.hitPoints, c.expected);
    }
    FPSPlayer& p = Player();
    p.hitPoints = 0.5f;
    p.showHpUnderZero = false;
    p.ApplyDamage(1);
    EXPECT_FLOAT_EQ(p.hitPoints, 0.f); // a hit on the dead can tidy the read-out to 0
}

TEST_F(PlayerTest, HealthReadOutRoundsHalvesToEvenAndTurnsYellowThenRed) {
    struct Case {
        float hp;
        const char* text;
        eng::Color color;
    };
    const eng::Color yellow{1.f, 0.92f, 0.016f, 1.f};
    const Case cases[] = {{100, "100", eng::Color::white()},
                          {40.01f, "40", eng::Color::white()},
                          {40, "40", yellow},
                          {25.01f, "25", yellow},
                          {25, "25", eng::Color::red()},
                          {2.5f, "2", eng::Color::red()},
                          {1.5f, "2", eng::Color::red()},
                          {0.5f, "0", eng::Color::red()}};
    LoadField();
    FPSPlayer& p = Player();
    ASSERT_TRUE(p.HealthText);
    ASSERT_GE(p.HealthText2.size(), 2u);
    eng::Text& label = *p.HealthText->text;
    eng::Text& shadow = *p.HealthText2[1]->get_component<eng::Text>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        p.hitPoints = 100;
        p.ApplyDamage(100 - c.hp);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(shadow.text, c.text);
        EXPECT_EQ(label.color, c.color);
        p.hitPoints = 100;
    }
}

TEST_F(PlayerTest, DeathStopsTheBodyAndTheViewAndTheGameOverFollowsASecondLater) {
    Load(Mission1);
    GP_manager& m = *engine().find("GP_Manager")->get_component<GP_manager>();
    Seconds(0.6f);
    input().press("Forward");
    Seconds(0.5f);
    Player().ApplyDamage(150);
    EXPECT_TRUE(PlayerPref::IsGameOver);
    EXPECT_FLOAT_EQ(Walker().inputY, 0.f);
    Seconds(0.5f);
    // The body stops where it fell and the view sinks to the floor.
    EXPECT_FALSE(Look().enabled());
    EXPECT_NEAR(Capsule().height, 1.25f / 1.15f, 1e-4f);
    EXPECT_FLOAT_EQ(Walker().midPos, Walker().proneCamHeight);
    const glm::vec3 at = Position();
    Seconds(0.3f);
    EXPECT_NEAR(Position().z, at.z, 0.05f);
    EXPECT_FALSE(m.GPGameOver.GameOver->active_self());
    EXPECT_FALSE(Camera().get_component<eng::ColorCorrection>()->enabled());
    Seconds(0.3f);
    EXPECT_TRUE(m.GPGameOver.GameOver->active_self());
    EXPECT_TRUE(Camera().get_component<eng::ColorCorrection>()->enabled());
    input().release("Forward");
}

TEST_F(PlayerTest, SlowMotionEasesDownToItsSpeedAndBackWithoutBeingExtended) {
    LoadField();
    FPSPlayer& p = Player();
    eng::Time& time = engine().time();
    p.ActivateBulletTime(1.f);
    ASSERT_TRUE(p.bulletTimeActive);
    float last = time.scale;
    Frames(1);
    EXPECT_LT(time.scale, 1.f);
    // At most 3 per second of scaled frame time.
    EXPECT_GE(time.scale, 1.f - 3.f * (1.f / 60.f) - 1e-5f);
    while (time.scale > 0.35f && Now() < 5.f) {
        last = time.scale;
        Frames(1);
        EXPECT_LE(time.scale, last);
        EXPECT_GE(time.scale, last - 3.f * (1.f / 60.f) * last - 1e-5f);
    }
    EXPECT_FLOAT_EQ(time.scale, 0.35f);
    Frames(1); // the physics step follows the scale of the frame before
    EXPECT_NEAR(time.fixed_delta, 0.02f * 0.35f, 1e-6f);

    const float began = Now();
    p.ActivateBulletTime(10.f); // already running: neither extended nor restarted
    while (p.bulletTimeActive && Now() < began + 5.f)
        Frames(1);
    EXPECT_FALSE(p.bulletTimeActive);
    EXPECT_LT(Now(), began + 1.2f);
    while (time.scale < 1.f && Now() < began + 5.f)
        Frames(1);
    EXPECT_FLOAT_EQ(time.scale, 1.f);
    Frames(1);
    EXPECT_NEAR(time.fixed_delta, 0.02f, 1e-6f);

    // The bullet-time button toggles it and speeds the walk up while it lasts.
    Tap("Bullet Time");
    EXPECT_TRUE(p.bulletTimeActive);
    EXPECT_FLOAT_EQ(Walker().moveSpeedMult, 2.f);
    Tap("Bullet Time");
    Frames(1);
    EXPECT_FALSE(p.bulletTimeActive);
    EXPECT_FLOAT_EQ(Walker().moveSpeedMult, 1.f);
}

TEST_F(PlayerTest, ZoomModesTapHoldAndToggle) {
    struct Case {
        zoomType mode;
        float held; // seconds the zoom button is held
        bool whileHeld, afterRelease;
    } cases[] = {
        {zoomType::both, 0.2f, true, true},  // a tap toggles and stays
        {zoomType::both, 0.6f, true, false}, // a long hold zooms only while held
        {zoomType::hold, 0.2f, true, false},
        {zoomType::toggle, 0.6f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.held);
        LoadField();
        Arm();
        Sights().zoomMode = c.mode;
        Frames(1);
        input().press("Zoom");
        Seconds(c.held);
        EXPECT_EQ(Player().zoomed, c.whileHeld);
        input().release("Zoom");
        Frames(2);
        EXPECT_EQ(Player().zoomed, c.afterRelease);
    }
    // Toggle: the next press turns it off.
    Tap("Zoom");
    EXPECT_FALSE(Player().zoomed);
    // Unarmed there is nothing to aim.
    LoadField();
    Weapons().StartSelect(0);
    Frames(1);
    input().press("Zoom");
    Frames(3);
    EXPECT_FALSE(Player().zoomed);
    input().release("Zoom");
}

TEST_F(PlayerTest, TheSniperScopeGoesUpAndDownThroughTheMissionManager) {
    Load(Mission1);
    Arm();
    PlayerPref::CurrentWeaponName = "Sniper";
    Tap("Zoom");
    EXPECT_TRUE(Player().zoomed);
    EXPECT_TRUE(PlayerPref::IsZoom); // Zoom_in1
    EXPECT_EQ(PlayerPref::Fov, 25);
    Tap("Zoom");
    EXPECT_FALSE(Player().zoomed);
    EXPECT_FALSE(PlayerPref::IsZoom); // Zoom_out

    // A long hold's release leaves the scope state to the manager: no Zoom_out.
    input().press("Zoom");
    Seconds(0.6f);
    EXPECT_TRUE(PlayerPref::IsZoom);
    input().release("Zoom");
    Frames(2);
    EXPECT_FALSE(Player().zoomed);
    EXPECT_TRUE(PlayerPref::IsZoom);
}

} // namespace

// A hit in a fire fight is steady work: it flashes, shakes and redraws the health without
// touching the heap, once the scene's first delayed call has set its list up.
TEST_F(PlayerTest, ASteadyHitAllocatesNothing) {
    if (!test::allocation_counting_available()) GTEST_SKIP() << "the sanitizers own operator new";
    Load(Mission1);
    Seconds(2.f);
    Player().ApplyDamage(1.f); // warm up: the flash, the read-out and the delayed-call list
    Seconds(1.f);
    for (int i = 0; i < 3; ++i) {
        long hit = 0, frame = 0;
        {
            test::AllocationCount counter;
            Player().ApplyDamage(1.f);
            hit = counter.count();
        }
        {
            test::AllocationCount counter;
            Frames(1);
            frame = counter.count();
        }
        EXPECT_EQ(hit, 0) << "hit " << i;
        EXPECT_EQ(frame, 0) << "the frame after hit " << i;
        Seconds(0.3f);
    }
    EXPECT_LT(Player().hitPoints, 100.f); // the hits did land
}
