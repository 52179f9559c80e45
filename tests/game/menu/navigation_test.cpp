// Moving between the menu's screens with their buttons and the device back key.
#include "MenuFixture.h"

namespace {

// Drives the menu by scene paths and the back key, then compares the controller's status string
// with the panels on show. The status is read straight after a press, while the sliding panels are
// read half a second later. Objects that don't slide, such as the gun stage and the quit window,
// are checked at once. The tests start from a freshly opened menu and share nothing but the
// fixture.
TEST_F(MenuTest, TheBackKeyReturnsFromEveryScreen) {
    struct Case {
        const char* button; // on the main screen
        const char* status;
        const char* panel;
        bool fireBack; // the back key shows the fire again
    };
    const Case cases[] = {
        {"BtnPlay", "Levelselection", "MissionList", false},
        {"BtnShop", "Shop", "Shop", false},
        {"BtnScore", "Score", "Score", true},
        {"BtnStore", "Store", "Store", true},
        {"BtnQuest", "Quest", "Quest", true},
        {"BtnSetting", "setting", "Setting", true},
    };
    OpenMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Click(std::string("/Canvas/MainMenu/") + c.button);
        EXPECT_EQ(Anim().status, c.status);
        Seconds(0.5f); // the slides end
        const std::string panel = std::string("/Canvas/") + c.panel;
        EXPECT_TRUE(Shown(panel));
        EXPECT_FALSE(Shown("/Canvas/MainMenu"));
        // With the fire forced off, finding it lit after Back shows that the back key lit it, and
        // finding it dark shows that the key left it alone.
        Find("/Canvas/Fire")->set_active(false); // whatever the screen's button did with it
        Back();
        EXPECT_EQ(Anim().status, "Menu");
        Seconds(0.5f);
        EXPECT_TRUE(Shown("/Canvas/MainMenu"));
        EXPECT_FALSE(Shown(panel));
        EXPECT_EQ(Shown("/Canvas/Fire"), c.fireBack);
        // The cases share one opened menu, so the fire is lit again before the next button.
        Find("/Canvas/Fire")->set_active(true);
    }
}

TEST_F(MenuTest, BackOnTheMainScreenOffersToQuit) {
    OpenMenu();
    EXPECT_FALSE(Shown("/Canvas/Windows/Exit_window"));
    Back();
    EXPECT_TRUE(Shown("/Canvas/Windows/Exit_window"));
    EXPECT_EQ(Anim().status, "Menu");
    EXPECT_TRUE(Shown("/Canvas/MainMenu"));
    Click("/Canvas/Windows/Exit_window/BtnNo");
    EXPECT_FALSE(Shown("/Canvas/Windows/Exit_window"));
    EXPECT_FALSE(engine().app().quit_requested());
    // No closed the window, so Back has to open it again before Yes can be clicked.
    Back();
    Click("/Canvas/Windows/Exit_window/BtnYes");
    EXPECT_TRUE(engine().app().quit_requested());
}

TEST_F(MenuTest, TheStoreOpenedFromTheShopGoesBackToTheMainScreen) {
    OpenMenu();
    Click("/Canvas/MainMenu/BtnShop");
    EXPECT_TRUE(Shown("/GunStage"));
    Seconds(0.5f);
    Click("/Canvas/Shop/BtnToStore");
    EXPECT_EQ(Anim().status, "Store");
    EXPECT_FALSE(Shown("/GunStage"));
    Seconds(0.5f);
    EXPECT_TRUE(Shown("/Canvas/Store"));
    EXPECT_FALSE(Shown("/Canvas/Shop"));
    EXPECT_FALSE(Shown("/Canvas/Fire"));
    // A single Back skips the shop, though the store was opened from there.
    Back();
    Seconds(0.5f);
    EXPECT_EQ(Anim().status, "Menu");
    EXPECT_TRUE(Shown("/Canvas/MainMenu"));
    EXPECT_FALSE(Shown("/Canvas/Store"));
    EXPECT_TRUE(Shown("/Canvas/Fire"));
}

TEST_F(MenuTest, LeavingTheShopPutsTheGunStageAwayAndRefreshesTheTotals) {
    OpenMenu();
    Click("/Canvas/MainMenu/BtnShop");
    ASSERT_TRUE(Shown("/GunStage/M1911"));
    // Only the shared field is written, not the profile, so the 77 below has to come from this
    // field.
    PlayerPref::TotalDoller = 77; // spent in the shop
    Back();
    EXPECT_FALSE(Shown("/GunStage"));
    // Checks the gun's own switch, since hiding its parent alone would also make it disappear.
    EXPECT_FALSE(Find("/GunStage/M1911")->active_self());
    EXPECT_EQ(TextOf(Menu().OBMenu.TxtCash), "77");
    EXPECT_EQ(Anim().status, "Menu");
}

} // namespace
