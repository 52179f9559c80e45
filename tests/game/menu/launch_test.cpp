// Launching a mission from its card, and the way back: the shared state the mission starts
// from, the card's progress bar, and the single launch.
#include "MenuFixture.h"

#include "engine/ui/Slider.h"
#include "game/menu/Loading.h"

namespace {

TEST_F(MenuTest, ACardLaunchesItsMissionBehindItsProgressBar) {
    store().set_int("Total_unlock_levels", 3);
    OpenMenu();
    engine().ads().load_banner(eng::BannerSize::banner, eng::BannerPosition::top);
    engine().ads().show_banner();
    Click("/Canvas/MainMenu/BtnPlay");
    Click("/Canvas/MissionList/Mission2/BtnPlay");
    EXPECT_FALSE(engine().ads().banner_visible());
    EXPECT_EQ(PlayerPref::MissionNo, 2);
    EXPECT_EQ(PlayerPref::LevelNo, 2);
    EXPECT_EQ(PlayerPref::TotalEnemy, 12);
    EXPECT_EQ(PlayerPref::MissionName, "DockyardSweep");
    EXPECT_EQ(PlayerPref::MissionTask, "Clear the dockyard of all 12 hostiles");
    EXPECT_TRUE(PlayerPref::IsComeFromMenu);
    auto& bar = On<eng::Slider>("/Canvas/MissionList/Mission2/Slider");
    EXPECT_EQ(PlayerPref::Menu_Loading.get(), &bar);
    EXPECT_TRUE(bar.object().active_self());
    EXPECT_FALSE(Find("/Canvas/MissionList/Mission1/Slider")->active_self());

    // A second launch, or a selection, while the first one loads changes nothing.
    Click("/Canvas/MissionList/Mission3/BtnPlay");
    Menu().OpenLevel(1);
    EXPECT_EQ(PlayerPref::MissionNo, 2);
    EXPECT_EQ(PlayerPref::TotalEnemy, 12);
    EXPECT_FALSE(Find("/Canvas/MissionList/Mission3/Slider")->active_self());

    Frames(2);
    EXPECT_GT(bar.value, 0.f); // the bar follows the load
    EXPECT_LT(bar.value, 1.f);
    FinishLoading();
    EXPECT_EQ(engine().scenes().active_index(), 2);
    engine().frame();
    EXPECT_EQ(PlayerPref::MissionNo, 2);
}

TEST_F(MenuTest, OpenLevelSelectsWithoutLoading) {
    OpenMenu();
    Menu().OpenLevel(3);
    EXPECT_EQ(PlayerPref::MissionNo, 3);
    EXPECT_EQ(PlayerPref::LevelNo, 3);
    EXPECT_TRUE(Find("/Canvas/MissionList/Mission3/Slider")->active_self());
    EXPECT_EQ(PlayerPref::MissionName, "SuicideFactory"); // the briefing is not taken
    engine().frame();
    EXPECT_FALSE(engine().scenes().loading());
    EXPECT_EQ(engine().scenes().active_index(), 0);
}

TEST_F(MenuTest, ALockedCardTakesTheTouchesOfItsButton) {
    OpenMenu();
    Click("/Canvas/MainMenu/BtnPlay");
    eng::SceneObject* lock = Find("/Canvas/MissionList/Mission2/Lock");
    ASSERT_TRUE(lock->active_self());
    // The lock covers the card and sits above its play button, so it is what a tap hits.
    EXPECT_NE(lock->get_component<eng::Button>(), nullptr);
    const auto& card = Find("/Canvas/MissionList/Mission2")->children();
    EXPECT_EQ(card.back(), lock);
}

TEST_F(MenuTest, TheMenuAndAMissionKeepTheTotalsInStepWithTheProfile) {
    store().set_int("TotalDoller", 100);
    OpenMenu();
    Click("/Canvas/MainMenu/BtnPlay");
    Click("/Canvas/MissionList/Mission1/BtnPlay");
    FinishLoading();
    engine().frame();
    ASSERT_EQ(engine().scenes().active_index(), 1);
    auto& gp = On<GP_manager>("GP_Manager");
    EXPECT_EQ(PlayerPref::TotalDoller, 100);
    for (int i = 1; i <= 10; ++i) {
        PlayerPref::KillEnemy = i;
        gp.KillEnemy();
    }
    Seconds(2.1f);
    ASSERT_EQ(Cash(), 132); // 10 kills pay 10 x 2 + 12
    gp.Home();
    FinishLoading();
    engine().frame();
    ASSERT_EQ(engine().scenes().active_index(), 0);
    EXPECT_EQ(TextOf(Menu().OBMenu.TxtCash), "132");
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 2);
    EXPECT_FALSE(Find("/Canvas/MissionList/Mission2/Lock")->active_self());
    EXPECT_FALSE(On<Loading>("/Menu").is_open_scene);
    // And out again: the new menu launches once more.
    Click("/Canvas/MainMenu/BtnPlay");
    Click("/Canvas/MissionList/Mission2/BtnPlay");
    EXPECT_TRUE(On<Loading>("/Menu").is_open_scene);
    FinishLoading();
    EXPECT_EQ(engine().scenes().active_index(), 2);
}

} // namespace
