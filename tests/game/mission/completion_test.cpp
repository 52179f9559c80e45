// Kill accounting, the completion and its two-second window, the single ending of an
// attempt, the unlock of the next mission and the rating prompt.
#include "MissionFixture.h"

#include "engine/ads/AdSdk.h"
#include "game/mission/GP_animation.h"
#include "game/player/FPSPlayer.h"

#include <functional>

namespace {

// The ninth and tenth kills bracket the goal of ten, and the waits of 1.9 s and 2.1 s bracket the
// two-second window. The unlock is written at the start of that window, the payment only at its
// end.
TEST_F(MissionTest, TenthKillCompletesTheMissionTwoSecondsLaterAndPays32) {
    Play(Mission1);
    GP_manager& m = gp();
    for (int i = 0; i < 9; ++i)
        ReportKill();
    EXPECT_EQ(TextOf(m.GPMain.TxtKill), "9/10");
    EXPECT_FALSE(store().has_key("Total_unlock_levels"));
    ReportKill();
    EXPECT_EQ(TextOf(m.GPMain.TxtKill), "10/10");
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 2); // saved at the completing kill

    Seconds(1.9f);
    EXPECT_FALSE(Shown(m.GPGameCompleted.Gamecompleted));
    EXPECT_EQ(store().get_int("TotalDoller"), 0);
    Seconds(0.2f);
    EXPECT_TRUE(Shown(m.GPGameCompleted.Gamecompleted));
    EXPECT_FALSE(Shown(m.GPGameOver.GameOver));
    EXPECT_FALSE(Shown(m.GPMain.Menu));
    // Ten kills at 2 each plus the fixed 12 make 32.
    EXPECT_EQ(TextOf(m.GPGameCompleted.TxtCash), "+32");
    EXPECT_EQ(store().get_int("TotalDoller"), 32);
    EXPECT_EQ(store().get_int("TotalMedal"), 0);
    EXPECT_TRUE(PlayerPref::IsGameOver);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_TRUE(engine().ads().banner_visible());
    // The store began empty, so the total played equals this attempt's timer. Comparing with the
    // timer is exact enough because game time has stopped.
    EXPECT_NEAR(store().get_float("Total Time Played"), GP_manager::timer, 1e-4f);
    EXPECT_EQ(store().get_int("Total Enemies Kills In All Missions"), 10);
    EXPECT_EQ(store().get_int("Total Enemies Kills By Weapon M1911"), 10); // the primary gun in hand
    EXPECT_EQ(store().get_int("Total Enemies Kill In Mission1"), 10);
}

// However an attempt is ended, and however often, it ends once: one panel, one payment.
TEST_F(MissionTest, AnAttemptEndsOnceWhateverReachesAnEnding) {
    // `play` drives a freshly started mission to its ending or endings, `complete` tells which of
    // the two panels must win, and `cash` is the whole balance expected afterwards.
    struct Case {
        const char* name;
        std::function<void(MissionTest&, GP_manager&)> play;
        bool complete;
        int cash;
    };
    // The fixture is passed in because ReportKill raises the shared kill count before it tells the
    // manager; calling the manager alone would report a kill without counting it.
    auto kills = [](MissionTest& t, int n) {
        for (int i = 0; i < n; ++i)
            t.ReportKill();
    };
    const Case cases[] = {
        {"kills reported on through the two seconds before the panel",
         [&](MissionTest& t, GP_manager&) {
             // The kills at 0.5 s and 1.5 s fall inside the window, so they must neither restart
             // it nor add an ending. They do count towards the pay, which is worked out when the
             // panel appears: 12 * 2 + 12 = 36.
             kills(t, 10);
             t.Seconds(0.5f);
             kills(t, 1);
             t.Seconds(1.f);
             kills(t, 1);
         },
         true, 12 * 2 + 12},
        {"a kill reported after the player fell",
         [&](MissionTest& t, GP_manager&) {
             // The player dies one kill short of the goal. The tenth kill is still paid for, 10 *
             // 2 + 12 = 32, but it can no longer complete the mission or unlock the next one.
             kills(t, 9);
             t.On<FPSPlayer>("FPS Player").ApplyDamage(150);
             kills(t, 1);
         },
         false, 10 * 2 + 12},
        {"time-out and the player's death in the same second",
         [&](MissionTest& t, GP_manager& m) {
             // The death lands between two time-outs, so the test covers repeats from the same
             // source as well as from different ones. Without kills the pay is the bare 12.
             m.Timeover(glm::vec3(0.f));
             t.On<FPSPlayer>("FPS Player").gameover();
             m.Timeover(glm::vec3(0.f));
         },
         false, 12},
        {"the game over asked for twice",
         [&](MissionTest&, GP_manager& m) {
             m.GameOver();
             m.GameOver();
         },
         false, 12},
        {"a completion after the game over",
         [&](MissionTest&, GP_manager& m) {
             m.GameOver();
             m.GameCompleted();
         },
         false, 12},
        {"a time-out inside the two seconds before the complete panel",
         [&](MissionTest& t, GP_manager& m) {
             // Once the completing kill is in, the completion is settled: a time-out halfway
             // through the window does not turn it into a failure.
             kills(t, 10);
             t.Seconds(1.f);
             m.Timeover(glm::vec3(0.f));
         },
         true, 10 * 2 + 12},
        {"a hostage's game over inside the two seconds before the complete panel",
         [&](MissionTest& t, GP_manager& m) {
             kills(t, 10);
             t.Seconds(1.f);
             m.GameOver();
         },
         true, 10 * 2 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Play(Mission1);
        // The manager is fetched after Play because it belongs to the scene just loaded; a
        // reference kept from the previous case would be stale.
        GP_manager& m = gp();
        c.play(*this, m);
        // Three seconds cover both the two-second wait of a completion and the one-second wait of
        // a death or time-out.
        Seconds(3);
        EXPECT_EQ(Shown(m.GPGameCompleted.Gamecompleted), c.complete);
        EXPECT_EQ(Shown(m.GPGameOver.GameOver), !c.complete);
        EXPECT_EQ(store().get_int("TotalDoller"), c.cash);
        // An unlock count that was never saved reads as 0, which is what a failed attempt must
        // leave.
        EXPECT_EQ(store().get_int("Total_unlock_levels"), c.complete ? 2 : 0);
        // Let time run again, as a stray button might: nothing more is shown or paid.
        engine().time().scale = 1;
        Seconds(4);
        EXPECT_EQ(Shown(m.GPGameCompleted.Gamecompleted), c.complete);
        EXPECT_EQ(Shown(m.GPGameOver.GameOver), !c.complete);
        EXPECT_EQ(store().get_int("TotalDoller"), c.cash);
        EXPECT_EQ(PlayerPref::TotalDoller, c.cash);
    }
}

// The balance starts at 100 to show that the pay is added and does not replace it: 112 after no
// kills, 136 after twelve.
TEST_F(MissionTest, FailedAttemptWithoutKillsPays12AndTwelveKillsPay36) {
    for (int n : {0, 12}) {
        SCOPED_TRACE(n);
        TearDown();
        SetUp();
        store().set_int("TotalDoller", 100);
        Play(Mission1);
        // The count is set directly, without reporting kills, so that twelve of them do not
        // complete the mission before the game over.
        PlayerPref::KillEnemy = n;
        gp().GameOver();
        EXPECT_EQ(TextOf(gp().GPGameOver.Cash), n == 0 ? "+12" : "+36");
        EXPECT_EQ(store().get_int("TotalDoller"), 100 + n * 2 + 12);
    }
}

// Completing mission n offers n + 1 as the new count, and the larger value is kept. Mission 2 with
// 2 unlocked gives 3, but replayed with 4 unlocked it leaves 4.
TEST_F(MissionTest, CompletionRaisesTheUnlockCountOnlyPastTheMissionPlayed) {
    struct Case {
        int mission, unlockedBefore, unlockedAfter;
    };
    const Case cases[] = {{1, 0, 2}, {2, 2, 3}, {2, 4, 4}, {5, 5, 6}, {3, 6, 6}};
    // One scene serves all cases, since each overwrites both values that the save reads.
    Play(Mission1);
    for (const Case& c : cases) {
        store().set_int("Total_unlock_levels", c.unlockedBefore);
        PlayerPref::MissionNo = c.mission;
        gp().ratesusandlevelcompletesave();
        EXPECT_EQ(store().get_int("Total_unlock_levels"), c.unlockedAfter)
            << "mission " << c.mission << " with " << c.unlockedBefore << " unlocked";
    }
}

TEST_F(MissionTest, RatingPromptFollowsACompletionOnlyOnlineAndUntilRated) {
    struct Case {
        const char* name;
        bool offline;
        int isRate;
        bool prompt;
    };
    const Case cases[] = {{"online, not rated", false, 0, true},
                          {"online, rated", false, 1, false},
                          {"offline", true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        config.offline = c.offline;
        store().set_int("IsRate", c.isRate);
        Play(Mission1);
        // Setting the count to ten and reporting once completes the mission with a single call.
        PlayerPref::KillEnemy = 10;
        gp().KillEnemy();
        Seconds(2.5f);
        EXPECT_FLOAT_EQ(TimeScale(), 0.f); // the complete panel stopped game time at 2 s
        EXPECT_FALSE(Shown(Find("/Canvas/Notices/EnjoyingWindow")));
        // Game time is already stopped here, so the prompt has to be timed by real time or it
        // would not appear.
        Seconds(0.5f); // 2.7 s of real time after the kill
        EXPECT_EQ(Shown(Find("/Canvas/Notices/EnjoyingWindow")), c.prompt);
    }
}

// Closing the first window leaves the player unrated, while choosing to rate stores the flag that
// silences later prompts.
TEST_F(MissionTest, RatingButtons) {
    Play(Mission1);
    GP_manager& m = gp();
    auto& enjoying = On<eng::AnimatedPanel>("/Canvas/Notices/EnjoyingWindow");
    auto& rate = On<eng::AnimatedPanel>("/Canvas/Notices/RateusWindow");
    enjoying.move_in();
    m.EnjoyingWindow_out();
    EXPECT_FALSE(enjoying.shown);
    EXPECT_EQ(store().get_int("IsRate"), 0); // asked again after the next completion
    rate.move_in();
    m.RateUs("ignored");
    EXPECT_FALSE(rate.shown);
    EXPECT_EQ(store().get_int("IsRate"), 1);
}

TEST_F(MissionTest, ExtraTasksMustAllBeDoneBeforeTheKillsComplete) {
    // The mission number and its enemy count are set by hand before loading, because the test
    // enters the scene without going through the menu.
    PlayerPref::MissionNo = 3;
    PlayerPref::TotalEnemy = 8;
    Play(Mission3);
    GP_manager& m = gp();
    Seconds(11); // the task banner shown at the start has gone again
    // This must hold before the kills, or the banner left from the start could pass for the
    // reminder.
    ASSERT_FALSE(Shown(Find("/Canvas/TaskBanner/TargetTask")));

    for (int i = 0; i < 8; ++i)
        ReportKill();
    EXPECT_TRUE(Shown(Find("/Canvas/TaskBanner/TargetTask"))); // the reminder
    EXPECT_FALSE(store().has_key("Total_unlock_levels"));

    // The first of two tasks is not enough: all eight enemies are dead, yet three seconds later
    // there is still no complete panel.
    ++PlayerPref::ExtraTask_achivement;
    m.CheckMissionCompleteCondition();
    Seconds(3);
    EXPECT_FALSE(Shown(m.GPGameCompleted.Gamecompleted));

    // The notice is put up on purpose just before the completion, so that its disappearance below
    // proves something.
    On<GP_animation>("GP_Manager").ExtraTaskCompleteShow("Diffuse Bomb  2/2");
    ++PlayerPref::ExtraTask_achivement;
    m.CheckMissionCompleteCondition();
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 4);
    EXPECT_FALSE(
        On<eng::AnimatedPanel>("/Canvas/TaskBanner/ExtraTaskComplete").shown); // hidden at completion
    Seconds(2.1f);
    EXPECT_TRUE(Shown(m.GPGameCompleted.Gamecompleted));
    EXPECT_EQ(store().get_int("TotalDoller"), 8 * 2 + 12);
}

// With one task done the player already knows about them, so the last kill brings no reminder. The
// completion still waits for the second task.
TEST_F(MissionTest, OneTaskDoneBeforeTheLastKillShowsNoReminder) {
    PlayerPref::MissionNo = 3;
    PlayerPref::TotalEnemy = 8;
    Play(Mission3);
    Seconds(11);
    PlayerPref::ExtraTask_achivement = 1;
    for (int i = 0; i < 8; ++i)
        ReportKill();
    EXPECT_FALSE(Shown(Find("/Canvas/TaskBanner/TargetTask")));
    Seconds(3);
    EXPECT_FALSE(Shown(gp().GPGameCompleted.Gamecompleted));
    PlayerPref::ExtraTask_achivement = 2;
    gp().CheckMissionCompleteCondition();
    Seconds(2.1f);
    EXPECT_TRUE(Shown(gp().GPGameCompleted.Gamecompleted));
}

// The per-mission figure is a best result, while the overall and per-weapon figures are running
// sums. Three kills leave the best at 7 but lift the sum from 40 to 43.
TEST_F(MissionTest, KillStatisticsKeepTheBestCountAndCreditTheWeaponInHand) {
    store().set_int("Total Enemies Kill In Mission1", 7);
    store().set_int("Total Enemies Kills In All Missions", 40);
    Play(Mission1);
    // The name becomes part of the store key, so it is set before the first kill is reported.
    PlayerPref::CurrentWeaponName = "Desert Eagle";
    for (int i = 0; i < 3; ++i)
        ReportKill();
    EXPECT_EQ(store().get_int("Total Enemies Kill In Mission1"), 7); // a weaker attempt lowers nothing
    EXPECT_EQ(store().get_int("Total Enemies Kills In All Missions"), 43);
    EXPECT_EQ(store().get_int("Total Enemies Kills By Weapon Desert Eagle"), 3);
    EXPECT_FALSE(store().has_key("Total Enemies Kill In Mission 1"));
    // Six more make nine in this attempt, which finally beats the stored 7.
    for (int i = 0; i < 6; ++i)
        ReportKill();
    EXPECT_EQ(store().get_int("Total Enemies Kill In Mission1"), 9);
}

// The hit zone's name is appended to "Total " to form the store key, so each zone has its own
// counter.
TEST_F(MissionTest, KillingHitsCountByHitZoneAndHeadShotsShowTheirNotice) {
    Play(Mission1);
    GP_manager& m = gp();
    auto& notice = On<eng::AnimatedPanel>("/Canvas/Notices/HeadShoot");
    m.SaveTotalHeadShoot("BodyHit");
    EXPECT_EQ(store().get_int("Total BodyHit"), 1);
    EXPECT_FALSE(Shown(Find("/Canvas/Notices/HeadShoot")));
    m.SaveTotalHeadShoot("HeadShot");
    EXPECT_EQ(store().get_int("Total HeadShot"), 1);
    EXPECT_TRUE(notice.shown);
    Seconds(1);
    m.SaveTotalHeadShoot("HeadShot"); // a second head shot a second later shows it again
    EXPECT_EQ(store().get_int("Total HeadShot"), 2);
    Seconds(1.5f); // the first notice's close, 2 s after it
    EXPECT_FALSE(notice.shown);
    EXPECT_EQ(store().get_int("Total BodyHit"), 1);
}

// The completion adds the attempt's time to the saved 100 s. Going home afterwards, even twice,
// must not add it again.
TEST_F(MissionTest, TimePlayedIsAddedOnceForCompletionThenHome) {
    store().set_float("Total Time Played", 100.f);
    Play(Mission1);
    Seconds(3);
    for (int i = 0; i < 10; ++i)
        ReportKill();
    Seconds(2.1f);
    ASSERT_TRUE(Shown(gp().GPGameCompleted.Gamecompleted));
    const float attempt = GP_manager::timer;
    EXPECT_NEAR(store().get_float("Total Time Played"), 100.f + attempt, 1e-3f);
    gp().Home();
    gp().Home(); // a double tap
    // Home only starts the change of scene; the loading has to finish before the active index can
    // be checked.
    FinishLoading();
    EXPECT_EQ(engine().scenes().active_index(), 0);
    EXPECT_NEAR(store().get_float("Total Time Played"), 100.f + attempt, 1e-3f);
    EXPECT_NEAR(PlayerPref::TotalTimePlayed, 100.f + attempt, 1e-3f);
}

} // namespace
