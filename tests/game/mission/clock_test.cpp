// The mission clock (up, or down for a timed mission), the time-out, and pause and resume.
#include "MissionFixture.h"

#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/ColorCorrection.h"
#include "game/player/FPSPlayer.h"

namespace {

// Shows the clock for `elapsed` seconds of the attempt, with game time stopped so the frame
// adds nothing.
std::string ClockAt(eng::Engine& engine, GP_manager& m, float elapsed) {
    engine.time().scale = 0;
    GP_manager::timer = elapsed;
    engine.frame();
    // A missing label yields an empty string, so the comparison in the calling test fails with a
    // message instead of dereferencing null. The time scale is left at 0 for the caller.
    return m.GPMain.TxtTime ? m.GPMain.TxtTime->text : "";
}

// Seconds are cut down, not rounded: 59.9 must still read 0:59, and 119.99 must read 1:59 rather
// than 2:00.
TEST_F(MissionTest, UntimedClockCountsUpInMinutesAndWholeSeconds) {
    Play(Mission1);
    struct Case {
        float elapsed;
        const char* shown;
    };
    // The pairs sit just under and exactly on a minute, where a rounding slip would show. 65.7
    // checks the zero before a single-digit second, and 600 checks that minutes grow to two
    // digits.
    const Case cases[] = {{0.f, "0:00"},   {59.9f, "0:59"},   {60.f, "1:00"},
                          {65.7f, "1:05"}, {119.99f, "1:59"}, {600.f, "10:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(ClockAt(engine(), gp(), c.elapsed), c.shown) << c.elapsed;
}

// The clock shows 180 s minus the elapsed time, with the fraction dropped. The colour follows the
// exact time left and not the text: 169.9 leaves 10.1 s and stays white, 170 leaves 10 s and turns
// red, though both read 0:10.
TEST_F(MissionTest, TimedClockCountsDownAndTurnsRedForTheLastTenSeconds) {
    Play(Mission3);
    GP_manager& m = gp();
    EXPECT_EQ(ClockAt(engine(), m, 0.5f), "2:59"); // 179.5 s left
    EXPECT_EQ(ClockAt(engine(), m, 169.9f), "0:10");
    EXPECT_EQ(m.GPMain.TxtTime->color, eng::Color::white());
    EXPECT_EQ(ClockAt(engine(), m, 170.f), "0:10");
    EXPECT_EQ(m.GPMain.TxtTime->color, eng::Color::red());
    EXPECT_EQ(ClockAt(engine(), m, 175.f), "0:05");
    EXPECT_EQ(m.GPMain.TxtTime->color, eng::Color::red());
}

TEST_F(MissionTest, RunningOutOfTimeFailsTheMissionOnceAndPaysOnce) {
    Play(Mission3);
    GP_manager& m = gp();
    auto& player = On<FPSPlayer>("FPS Player");
    eng::SceneObject* explosion = Find("/FPS Player/Main Camera/Weapons/Explosion");
    PlayerPref::KillEnemy = 3;
    // Starting at 178 s, the next 2.5 s carry the attempt to about 180.5 s. That is half a second
    // past the time-out and half a second short of the game-over panel.
    GP_manager::timer = 178.f;
    Seconds(2.5f); // 0:00 at 180 s; the clock keeps reading 0:00 until the ending
    EXPECT_EQ(TextOf(m.GPMain.TxtTime), "0:00");
    EXPECT_LT(player.hitPoints, 1.f); // 200 damage
    EXPECT_TRUE(PlayerPref::IsGameOver);
    EXPECT_FALSE(Shown(m.GPMain.powerbar->find_child("bar_simple")));
    EXPECT_TRUE(Shown(m.GPMain.powerbar->find_child("bar_glow")));
    // The time-out moves the explosion object to the camera, so the blast goes off where the
    // player is looking from.
    const glm::vec3 blast = explosion->transform().position();
    const glm::vec3 camera = Find("/FPS Player/Main Camera")->transform().position();
    EXPECT_NEAR(blast.x, camera.x, 1e-4f);
    EXPECT_NEAR(blast.y, camera.y, 1e-4f);
    EXPECT_NEAR(blast.z, camera.z, 1e-4f);
    EXPECT_FALSE(Shown(m.GPGameOver.GameOver)); // a second after the time-out
    // Nothing is paid at the time-out itself; the money arrives together with the panel.
    EXPECT_EQ(store().get_int("TotalDoller"), 0);

    Seconds(1);
    EXPECT_TRUE(Shown(m.GPGameOver.GameOver));
    EXPECT_FALSE(Shown(m.GPMain.Menu));
    EXPECT_FALSE(Shown(m.GPMain.Minimap));
    EXPECT_FALSE(Shown(m.GPMain.FPSMenu));
    // Three kills at 2 each plus the fixed 12 make 18.
    EXPECT_EQ(TextOf(m.GPGameOver.Cash), "+18");
    EXPECT_EQ(store().get_int("TotalDoller"), 18);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(engine().audio().listener_volume(), 0.f);
    EXPECT_TRUE(engine().ads().banner_visible());
    EXPECT_TRUE(On<eng::ColorCorrection>("/FPS Player/Main Camera").enabled());
    EXPECT_TRUE(m.GPGamePause.music->is_paused());
    EXPECT_FALSE(TextOf(m.GPGameOver.Hint).empty());

    // Time-out, the player's death and the clock's repeated calls each asked for a game
    // over; whatever resumes time later, it was paid once.
    engine().time().scale = 1;
    // Three seconds outlast the one-second delay of a game over, so a second request still waiting
    // would have paid by now.
    Seconds(3);
    EXPECT_EQ(store().get_int("TotalDoller"), 18);
    EXPECT_EQ(PlayerPref::TotalDoller, 18);
}

TEST_F(MissionTest, PauseStopsTheClockAndResumeRestartsIt) {
    Play(Mission1);
    GP_manager& m = gp();
    Seconds(1);
    m.Pause();
    EXPECT_TRUE(PlayerPref::IsGamePause);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_TRUE(engine().ads().banner_visible());
    EXPECT_FLOAT_EQ(engine().audio().listener_volume(), 0.f);
    EXPECT_FALSE(TextOf(m.GPGamePause.hint).empty());
    eng::SceneObject* panel = m.GPGamePause.Pause->find_child("Panel");
    EXPECT_TRUE(Shown(panel->find_child("BOTTOM")));
    EXPECT_FALSE(Shown(panel->find_child("BOTTOM_withoutnet")));

    // The pause flag alone holds the clock, even if something lets game time run.
    const float before = GP_manager::timer;
    // Pause stops the clock in two ways, through the time scale and through the flag. Restoring
    // the scale alone leaves the flag as the only thing that can hold the timer.
    engine().time().scale = 1;
    Seconds(1);
    EXPECT_FLOAT_EQ(GP_manager::timer, before);

    m.Resume();
    EXPECT_FALSE(PlayerPref::IsGamePause);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_FALSE(engine().ads().banner_visible());
    EXPECT_FLOAT_EQ(engine().audio().listener_volume(), 1.f);
    Seconds(1);
    // The tolerance allows for the whole frames that make up the second.
    EXPECT_NEAR(GP_manager::timer, before + 1.f, 0.05f);
}

TEST_F(MissionTest, PauseWithoutAConnectionShowsTheOfflineButtons) {
    config.offline = true;
    Play(Mission1);
    gp().Pause();
    eng::SceneObject* panel = gp().GPGamePause.Pause->find_child("Panel");
    EXPECT_FALSE(Shown(panel->find_child("BOTTOM")));
    EXPECT_TRUE(Shown(panel->find_child("BOTTOM_withoutnet")));
}

// The "music" setting decides where the song continues after a pause: at 1 it starts again from
// the beginning, at 0 it goes on from the held position.
TEST_F(MissionTest, ResumeRestartsTheMusicWhenMusicIsOnAndResumesItOtherwise) {
    for (int music : {1, 0}) {
        SCOPED_TRACE(music);
        // The test framework has already run SetUp once, so each pass first undoes that and then
        // builds a fresh game. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        store().set_int("music", music);
        Play(Mission1);
        eng::AudioSource& song = *gp().GPGamePause.music;
        ASSERT_TRUE(song.is_playing()); // the scene starts its music
        Seconds(0.5f);
        gp().Pause();
        const float at = song.time;
        // The position must be well away from zero, or a restart and a resume would look the same
        // below.
        ASSERT_GT(at, 0.3f);
        Seconds(0.2f);
        EXPECT_FLOAT_EQ(song.time, at); // held while paused
        gp().Resume();
        EXPECT_TRUE(song.is_playing());
        if (music == 1)
            EXPECT_FLOAT_EQ(song.time, 0.f);
        else
            EXPECT_FLOAT_EQ(song.time, at);
    }
}

// The key acts on release, not on press. It shows the panel and stops game time, but unlike
// Pause() it sets no flag and brings up no banner.
TEST_F(MissionTest, BackKeyOpensThePausePanelWithoutThePauseFlag) {
    Play(Mission1);
    engine().input().press("Escape");
    engine().frame();
    EXPECT_FALSE(Shown(gp().GPMain.Pause));
    engine().input().release("Escape");
    engine().frame();
    EXPECT_TRUE(Shown(gp().GPMain.Pause));
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_FALSE(PlayerPref::IsGamePause);
    EXPECT_FALSE(engine().ads().banner_visible());
}

} // namespace
