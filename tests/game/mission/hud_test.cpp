// The HUD operations the player, the weapons and the HUD buttons call: health bar, grenades,
// armour, magazine counter, crosshair and scope.
#include "MissionFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/player/FPSPlayer.h"

namespace {

// Values are held between 0 and 100, and the bar's fill is the stored number divided by 100. The
// warning is judged separately: 39.5 and 39.4 both store 39, but 39.5 rounds to 40 and stays calm
// while 39.4 rounds to 39 and warns.
TEST_F(MissionTest, HealthBarRoundsHalvesToEvenAndWarnsBelowForty) {
    struct Case {
        float health;
        int stored;
        bool warning;
        float fill;
    };
    const Case cases[] = {{39.5f, 39, false, 0.39f}, {40.5f, 40, false, 0.40f}, {39.4f, 39, true, 0.39f},
                          {150.f, 100, false, 1.f},  {-5.f, 0, true, 0.f},      {100.f, 100, false, 1.f}};
    Play(Mission1);
    GP_manager& m = gp();
    eng::SceneObject* simple = m.GPMain.powerbar->find_child("bar_simple");
    eng::SceneObject* glow = m.GPMain.powerbar->find_child("bar_glow");
    // The cases run on one scene, so they also check that the warning goes away again, as from -5
    // to 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        m.Health(c.health);
        EXPECT_EQ(PlayerPref::Health, c.stored);
        EXPECT_EQ(Shown(simple), !c.warning);
        EXPECT_EQ(Shown(glow), c.warning);
        EXPECT_EQ(Shown(m.GPMain.healthanimation), c.warning);
        EXPECT_NEAR(simple->get_component<eng::Image>()->fill_amount, c.fill, 1e-5f);
    }
}

// A count above zero is shown with a leading zero, "01", while none left is shown as a plain "0".
// The second use finds nothing to spend and leaves both the store and the shared count at 0.
TEST_F(MissionTest, GrenadeUseNeverGoesBelowZero) {
    store().set_int("TotalGarnade", 1);
    Play(Mission1);
    GP_manager& m = gp();
    EXPECT_EQ(TextOf(m.GPMain.TxtGarnade), "01");
    m.usegarnade();
    EXPECT_EQ(store().get_int("TotalGarnade"), 0);
    EXPECT_EQ(TextOf(m.GPMain.TxtGarnade), "0");
    m.usegarnade();
    EXPECT_EQ(store().get_int("TotalGarnade"), 0);
    EXPECT_EQ(PlayerPref::TotalGrenade, 0);
}

// Putting armour on spends a charge at once, but its fifteen seconds start only with the first
// hit. PlayerPref::IsPickArmor marks it as worn and IsStartArmor as running out.
TEST_F(MissionTest, ArmourAbsorbsHitsForFifteenSecondsFromItsFirstHit) {
    store().set_int("TotalArmor", 2);
    Play(Mission1);
    GP_manager& m = gp();
    auto& player = On<FPSPlayer>("FPS Player");
    m.usearmor();
    EXPECT_TRUE(PlayerPref::IsPickArmor);
    EXPECT_EQ(store().get_int("TotalArmor"), 1);
    EXPECT_EQ(TextOf(m.GPMain.TxtArmor), "01");
    EXPECT_TRUE(Shown(m.GPMain.GlowArmor));
    EXPECT_FLOAT_EQ(m.GPMain.ImgArmor->fill_amount, 1.f);
    EXPECT_TRUE(On<eng::AnimatedPanel>("/Canvas/Notices/armorEquiped").shown);
    m.usearmor(); // one charge at a time
    EXPECT_EQ(store().get_int("TotalArmor"), 1);

    Seconds(5); // armour waits for its first hit
    player.ApplyDamage(30);
    EXPECT_FLOAT_EQ(player.hitPoints, 100.f);
    EXPECT_TRUE(PlayerPref::IsStartArmor);
    // Half of the fifteen seconds have passed, so the icon should be half full. The next 7.6 s
    // bring the total to 15.1 s, just past the end.
    Seconds(7.5f);
    player.ApplyDamage(30);
    EXPECT_FLOAT_EQ(player.hitPoints, 100.f);
    EXPECT_NEAR(m.GPMain.ImgArmor->fill_amount, 0.5f, 0.02f);
    Seconds(7.6f);
    EXPECT_FALSE(PlayerPref::IsPickArmor);
    EXPECT_FALSE(PlayerPref::IsStartArmor);
    EXPECT_FALSE(Shown(m.GPMain.GlowArmor));
    EXPECT_FLOAT_EQ(m.GPMain.ImgArmor->fill_amount, 0.f);
    player.ApplyDamage(30);
    EXPECT_FLOAT_EQ(player.hitPoints, 70.f);
    EXPECT_EQ(PlayerPref::Health, 70);
}

TEST_F(MissionTest, ArmourWithNoChargesLeftChangesNothing) {
    Play(Mission1);
    gp().usearmor();
    EXPECT_FALSE(PlayerPref::IsPickArmor);
    // Even a zero is not written when there is nothing to use.
    EXPECT_FALSE(store().has_key("TotalArmor"));
    EXPECT_FALSE(Shown(gp().GPMain.GlowArmor));
}

// Hit points go from 100 to 40 to exactly 0, which already counts as death. The flag is set at
// once, while the panel waits for a second, checked at 0.9 s and 1.1 s.
TEST_F(MissionTest, PlayerDeathHandsOverToTheGameOverOneSecondLater) {
    Play(Mission1);
    auto& player = On<FPSPlayer>("FPS Player");
    PlayerPref::KillEnemy = 4;
    player.ApplyDamage(60);
    EXPECT_EQ(PlayerPref::Health, 40);
    player.ApplyDamage(40); // exactly the hit points left
    EXPECT_FLOAT_EQ(player.hitPoints, 0.f);
    EXPECT_TRUE(PlayerPref::IsGameOver);
    player.ApplyDamage(40); // the dead take no more damage
    EXPECT_FLOAT_EQ(player.hitPoints, 0.f);
    Seconds(0.9f);
    EXPECT_FALSE(Shown(gp().GPGameOver.GameOver));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(gp().GPGameOver.GameOver));
    EXPECT_EQ(store().get_int("TotalDoller"), 4 * 2 + 12);
}

// The counter redraws when either number differs from the one last drawn. Watching the magazine
// alone would miss a pickup that changes only the reserve.
TEST_F(MissionTest, MagazineCounterRedrawsWhenTheMagazineOrTheReserveChanges) {
    Play(Mission1);
    GP_manager& m = gp();
    PlayerPref::BulletLeft = 5;
    PlayerPref::Ammo = 30;
    m.Ammo();
    EXPECT_EQ(TextOf(m.GPMain.TxtAmmo), "5/30");
    PlayerPref::Ammo = 36; // a pickup tops up the reserve alone
    m.Ammo();
    EXPECT_EQ(TextOf(m.GPMain.TxtAmmo), "5/36");
    PlayerPref::BulletLeft = 4;
    m.Ammo();
    EXPECT_EQ(TextOf(m.GPMain.TxtAmmo), "4/36");
    m.GPMain.TxtAmmo->text = "stale"; // nothing changed: no redraw
    m.Ammo();
    EXPECT_EQ(TextOf(m.GPMain.TxtAmmo), "stale");
}

TEST_F(MissionTest, ScopeHidesTheControlsAndShowsItsOverlayAQuarterSecondLater) {
    Play(Mission1);
    GP_manager& m = gp();
    EXPECT_FALSE(Shown(&m.GPZoom.ZoomSlider->object())) << "the slider belongs to the scope";
    PlayerPref::IsGamePause = true; // zooming from the pause clears it through the slider
    m.Zoom_in1();
    EXPECT_TRUE(Shown(&m.GPZoom.ZoomSlider->object()));
    EXPECT_TRUE(PlayerPref::IsZoom);
    EXPECT_FALSE(PlayerPref::IsGamePause);
    EXPECT_EQ(PlayerPref::Fov, 25);
    EXPECT_FLOAT_EQ(m.GPZoom.ZoomSlider->value, 25.f);
    // Pointers are used so the loop reads the manager's own references without copying them.
    for (auto* group :
         {&m.GPZoom.MainMenu, &m.GPZoom.Jump, &m.GPZoom.garnade, &m.GPZoom.Gun, &m.GPZoom.MoveInput})
        EXPECT_FALSE(Shown(*group));
    EXPECT_FALSE(m.GPMain.crossHair1->get_component<eng::Image>()->enabled());
    EXPECT_FALSE(Shown(m.GPZoom.Zoomimage));
    Seconds(0.3f);
    EXPECT_TRUE(Shown(m.GPZoom.Zoomimage));

    // Moving the slider is what changes the field of view while zoomed; the starting 25 came from
    // Zoom_in1.
    m.GPZoom.ZoomSlider->set_value(40);
    EXPECT_EQ(PlayerPref::Fov, 40);

    m.Zoom_out();
    EXPECT_FALSE(PlayerPref::IsZoom);
    EXPECT_FALSE(Shown(m.GPZoom.Zoomimage));
    EXPECT_FALSE(Shown(&m.GPZoom.ZoomSlider->object()));
    EXPECT_TRUE(Shown(m.GPZoom.MoveInput));
    EXPECT_FLOAT_EQ(m.GPZoom.WeaponCamera->field_of_view(), 90.f);
    EXPECT_TRUE(m.GPMain.crossHair1->get_component<eng::Image>()->enabled());
}

// The overlay is due 0.25 s after zooming in, but the player zooms out at 0.1 s. By 0.6 s the late
// step would have run, and it must not have brought back the overlay or the scoped layer.
TEST_F(MissionTest, QuickZoomOutIsNotOvertakenByTheZoomInsLateOverlay) {
    Play(Mission1);
    GP_manager& m = gp();
    eng::SceneObject* gun = Find("/FPS Player/Main Camera/Weapons");
    // The gun in hand is set directly, so the zoom has an object whose layer it can switch.
    PlayerPref::CurrentGun = gun;
    m.Zoom_in1();
    Seconds(0.1f);
    m.Zoom_out();
    Seconds(0.5f);
    EXPECT_FALSE(Shown(m.GPZoom.Zoomimage));
    // Zooming out leaves the gun on layer 8 and a completed zoom-in puts it on 22. Both times the
    // child must follow, since a layer set on the parent alone would split the gun between them.
    EXPECT_EQ(gun->layer(), 8);
    EXPECT_EQ(gun->find_child("Explosion")->layer(), 8);
    m.Zoom_in1();
    Seconds(0.3f);
    EXPECT_EQ(gun->layer(), 22);
    EXPECT_EQ(gun->find_child("Explosion")->layer(), 22);
}

// The slider clears the pause flag when it moves, so this makes sure it does not clear the
// game-over flag too. The field of view still follows it.
TEST_F(MissionTest, ScopeNeverRevivesAnEndedAttempt) {
    Play(Mission1);
    gp().GameOver();
    gp().GPZoom.ZoomSlider->set_value(30);
    EXPECT_TRUE(PlayerPref::IsGameOver);
    EXPECT_EQ(PlayerPref::Fov, 30);
}

// Colour and visibility are separate: the two colour calls change only the image's tint, and the
// show and hide calls switch the object itself.
TEST_F(MissionTest, CrosshairShowsHidesAndChangesColour) {
    Play(Mission1);
    GP_manager& m = gp();
    m.CrossHairShow();
    EXPECT_TRUE(Shown(m.GPMain.crossHair1));
    m.CrossHairColer_red();
    EXPECT_EQ(m.GPMain.crossHair1->get_component<eng::Image>()->color, eng::Color::red());
    m.CrossHairColer_white();
    EXPECT_EQ(m.GPMain.crossHair1->get_component<eng::Image>()->color, eng::Color::white());
    m.CrossHairHide();
    EXPECT_FALSE(Shown(m.GPMain.crossHair1));
}

} // namespace
