// Leaving a mission: replay, home and next mission, the launch from the menu, and the rule
// that nothing an attempt had scheduled follows the player into the next scene.
#include "MissionFixture.h"

#include "engine/ads/AdSdk.h"
#include "engine/ui/Button.h"
#include "game/menu/Loading.h"

namespace {

// The tenth kill meets mission 1's target of 10, the next button starts the load, and the shared
// values must already describe mission 2 before the load finishes. The second half then checks the
// scene that reads them.
TEST_F(MissionTest, NextMissionLoadsTheFollowingMissionFromTheCatalogue) {
    Play(Mission1);
    for (int i = 0; i < 10; ++i)
        ReportKill();
    // The 2.1 s carries the run past the delay between the last kill and the completion window,
    // which must be up before its button is clicked.
    Seconds(2.1f);
    ASSERT_TRUE(Shown(gp().GPGameCompleted.Gamecompleted));
    On<eng::Button>("/Canvas/Gamecompleted/BtnNext").click();
    EXPECT_FALSE(engine().ads().banner_visible());
    // From here to the unlock check nothing has loaded yet. The new scene's start draws its HUD
    // from these values, so the button has to write them first.
    EXPECT_EQ(PlayerPref::MissionNo, 2);
    EXPECT_EQ(PlayerPref::LevelNo, 2);
    EXPECT_EQ(PlayerPref::TotalEnemy, 12);
    EXPECT_EQ(PlayerPref::MissionName, "DockyardSweep");
    EXPECT_EQ(PlayerPref::MissionTask, "Clear the dockyard of all 12 hostiles");
    EXPECT_TRUE(PlayerPref::IsComeFromMenu);
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 2);
    FinishLoading();
    EXPECT_EQ(engine().scenes().active_index(), 2);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f); // until the new player starts
    engine().frame();
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_EQ(TextOf(gp().GPMain.TxtKill), "0/12");
    EXPECT_TRUE(Shown(Find("/Canvas/Briefing/LevelOneInfo"))); // mission 2 opens with the title
    // The key is not seeded here, so the 32 was earned in mission 1 and has to survive the change
    // of scene.
    EXPECT_EQ(store().get_int("TotalDoller"), 32);
}

// Skipping ahead from the pause needs no kills and still unlocks mission 2, but the stored level
// may only rise: 1 becomes 2, while 4 stays 4.
TEST_F(MissionTest, NextMissionFromThePauseUnlocksButNeverLowers) {
    struct Case {
        int unlockedBefore, unlockedAfter;
    };
    for (Case c : {Case{1, 2}, Case{4, 4}}) {
        // The first pass discards the fixture that gtest has set up, and gtest's own teardown
        // pairs with the last SetUp, so the calls stay balanced.
        TearDown();
        SetUp();
        // This must follow SetUp, which begins a fresh game, and come before the mission is
        // played.
        store().set_int("Total_unlock_levels", c.unlockedBefore);
        Play(Mission1);
        gp().Pause();
        gp().NextMission();
        FinishLoading();
        EXPECT_EQ(engine().scenes().active_index(), 2);
        EXPECT_EQ(store().get_int("Total_unlock_levels"), c.unlockedAfter) << c.unlockedBefore;
    }
}

TEST_F(MissionTest, NextMissionAfterTheLastMissionReturnsToTheMenuWithTimeRunning) {
    // Loading the scene directly bypasses the menu's launch, which otherwise fills these from the
    // catalogue, so mission 3's number and its 8 enemies are set by hand.
    PlayerPref::MissionNo = 3;
    PlayerPref::TotalEnemy = 8;
    Play(Mission3);
    // The mission's start resets this counter to 0, so it can only be set after Play. The value
    // matches mission 3's two extra tasks, leaving the 8 kills to complete the mission.
    PlayerPref::ExtraTask_achivement = 2;
    for (int i = 0; i < 8; ++i)
        ReportKill();
    Seconds(2.1f);
    ASSERT_TRUE(Shown(gp().GPGameCompleted.Gamecompleted));
    // Completing the mission has already raised the level to 4 before NextMission runs, so the
    // later check shows that the call adds nothing.
    ASSERT_EQ(store().get_int("Total_unlock_levels"), 4);
    // Kept to show that leaving after completion does not add the same playing time a second time.
    const float played = store().get_float("Total Time Played");
    gp().NextMission();
    FinishLoading();
    EXPECT_EQ(engine().scenes().active_index(), 0);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 4); // not past the campaign
    EXPECT_EQ(PlayerPref::MissionNo, 3);
    EXPECT_FLOAT_EQ(store().get_float("Total Time Played"), played);
    Seconds(5); // nothing of the mission is left to fire in the menu
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
}

// Both ways out are taken half a second into the one-second wait for the game over. The waiting
// call must go with the attempt, or it would fire in the menu or in the fresh attempt.
TEST_F(MissionTest, LeavingCancelsTheGameOverStillToCome) {
    struct Case {
        const char* name;
        void (GP_manager::*leave)();
        int scene;
    };
    const Case cases[] = {{"home", &GP_manager::Home, 0}, {"replay", &GP_manager::Replay, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Play(Mission1);
        gp().Timeover(glm::vec3(0.f)); // the game over is due a second later
        Seconds(0.5f);
        (gp().*c.leave)();
        FinishLoading();
        EXPECT_EQ(engine().scenes().active_index(), c.scene);
        // Two more seconds take the clock well past the moment the game over was due, so a call
        // that had survived would show in the checks below.
        Seconds(2);
        EXPECT_FLOAT_EQ(TimeScale(), 1.f);
        EXPECT_EQ(store().get_int("TotalDoller"), 0);
        EXPECT_FALSE(engine().ads().banner_visible());
        // After home the active scene is the menu, so the game over window is looked up only after
        // a replay.
        if (c.scene == 1) {
            EXPECT_FALSE(Shown(gp().GPGameOver.GameOver));
        }
    }
}

// The first entry shows the title because the shared state starts out as coming from the menu. The
// mission's start clears that flag, and so the replay goes directly to the task banner and the
// flying camera.
TEST_F(MissionTest, ReplaySkipsTheBriefingAndKeepsTheLaunchValues) {
    PlayerPref::MissionNo = 1;
    Load(Mission1);
    engine().frame();
    ASSERT_TRUE(Shown(Find("/Canvas/Briefing/LevelOneInfo")));
    gp().GameOver();
    On<eng::Button>("/Canvas/GameOver/BtnReplay").click();
    // Checked before the load finishes: the click itself must set time running again.
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    FinishLoading();
    engine().frame();
    EXPECT_EQ(engine().scenes().active_index(), 1);
    EXPECT_FALSE(Shown(Find("/Canvas/Briefing/LevelOneInfo")));
    EXPECT_TRUE(Shown(Find("/Canvas/TaskBanner/TargetTask")));
    EXPECT_TRUE(Shown(Find("/GP_Manager/FlyingCamera")));
    EXPECT_EQ(PlayerPref::MissionNo, 1);
    EXPECT_EQ(PlayerPref::TotalEnemy, 10);
    EXPECT_FALSE(PlayerPref::IsGameOver);
}

TEST_F(MissionTest, MenuLaunchFillsTheSharedStateFromTheCatalogue) {
    // Set to false first, so that finding it true later proves the launch wrote it.
    PlayerPref::IsComeFromMenu = false;
    Load(Menu);
    engine().frame();
    On<eng::Button>("/Canvas/MainMenu/BtnPlay").click(); // open the mission list first
    On<eng::Button>("/Canvas/MissionList/Mission3/BtnPlay").click();
    // The second request must be dropped whole. If it got through, the shared state would describe
    // mission 1 while scene 3 was loading.
    On<Loading>("Menu").LoadLevel(1); // a second tap while the first mission loads
    EXPECT_EQ(PlayerPref::MissionNo, 3);
    EXPECT_EQ(PlayerPref::LevelNo, 3);
    EXPECT_EQ(PlayerPref::TotalEnemy, 8);
    EXPECT_EQ(PlayerPref::MissionName, "SilentCountdown");
    EXPECT_EQ(PlayerPref::MissionTask, "Defuse both bombs and take down 8 guards before the clock runs out");
    EXPECT_TRUE(PlayerPref::IsComeFromMenu);
    EXPECT_TRUE(On<Loading>("Menu").is_open_scene);
    FinishLoading();
    engine().frame();
    EXPECT_EQ(engine().scenes().active_index(), 3);
    EXPECT_TRUE(Shown(Find("/Canvas/Briefing/MissionDetails"))); // the typed briefing
    EXPECT_EQ(On<eng::Text>("/Canvas/TaskBanner/TargetTask/TxtTargetTask").text, PlayerPref::MissionTask);
}

// A refused launch must neither raise the loading flag nor start a scene load, otherwise the menu
// would wait for a mission that never comes.
TEST_F(MissionTest, MenuLaunchIgnoresAMissionWithoutARowOrAScene) {
    Load(Menu);
    engine().frame();
    // 0 and -1 lie below the first mission, and 4 is one past the last.
    for (int n : {0, 4, -1}) {
        On<Loading>("Menu").LoadLevel(n);
        EXPECT_FALSE(On<Loading>("Menu").is_open_scene) << n;
        EXPECT_FALSE(engine().scenes().loading()) << n;
    }
    // Still the start value, so none of the three refused launches touched the shared mission
    // number.
    EXPECT_EQ(PlayerPref::MissionNo, 1);
}

} // namespace
