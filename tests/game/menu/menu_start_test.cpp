// The menu scene as it starts: the defaults a fresh profile gets, what an existing one keeps,
// the mission list's locks and stars, the score screen and the currency counters.
#include "MenuFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/menu/ShopGuns.h"

namespace {

// Nothing is stored before the menu opens, so each value read here was put there by the menu's own
// start. The third gun is checked with has_key because a missing integer also reads 0, which would
// not tell "never written" from "written as 0".
TEST_F(MenuTest, AFreshProfileStartsWithItsDefaults) {
    OpenMenu();
    eng::ProfileStore& s = store();
    EXPECT_EQ(s.get_int("TutotialComplete"), 1);
    EXPECT_EQ(s.get_int("Total_unlock_levels"), 1);
    EXPECT_EQ(s.get_int("IsGunBuyed0"), 1);
    EXPECT_EQ(s.get_int("IsGunBuyed1"), 1);
    EXPECT_FALSE(s.has_key("IsGunBuyed2"));
    // The chosen pair is checked twice, in the profile and in the shared PlayerPref state, because
    // the start must fill both and keep them equal.
    EXPECT_EQ(s.get_int("Primary"), 0);
    EXPECT_EQ(s.get_int("Secandary"), 1);
    EXPECT_EQ(PlayerPref::primarygun, 0);
    EXPECT_EQ(PlayerPref::secondarygun, 1);
    EXPECT_EQ(PlayerPref::TotalDoller, 0);
    EXPECT_EQ(PlayerPref::TotalMedal, 0);
    EXPECT_EQ(TextOf(Menu().OBMenu.TxtCash), "0");
    EXPECT_EQ(TextOf(Menu().OBMenu.TxtMedal), "0");
    EXPECT_EQ(TextOf(Menu().OBQuest.TxtCash), "0");
    EXPECT_FLOAT_EQ(engine().audio().listener_volume(), 1.f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.get_int(ProfileKey::Star(i)), 2) << i;

    // The settings have started with the menu: all four switches on, sensitivity 1.
    for (const char* key : {"sound", "music", "autoshoot", "lowquality"})
        EXPECT_EQ(s.get_int(key), 1) << key;
    EXPECT_FLOAT_EQ(s.get_float("sensivity"), 1.f);
    EXPECT_TRUE(PlayerPref::IsSoundOn && PlayerPref::IsMusicOn && PlayerPref::AutoFire &&
                PlayerPref::IsQualityLow);
    EXPECT_FLOAT_EQ(PlayerPref::Sensitivity, 1.f);
    EXPECT_EQ(engine().renderer().quality_level(), 3);

    // Only the main screen is on show.
    EXPECT_EQ(Anim().status, "Menu");
    EXPECT_TRUE(Shown("/Canvas/MainMenu"));
    for (const char* screen : {"MissionList", "Shop", "Store", "Quest", "Score", "Setting"})
        EXPECT_FALSE(Shown(std::string("/Canvas/") + screen)) << screen;
}

// The first case leaves both keys out and the second stores them. Star keys count from 0, so "Star
// 1" belongs to the second card, Mission2. A lock outranks the stars: without stored values each
// star entry defaults to 2, yet the two locked cards show stars_0. With three levels unlocked the
// same default shows as stars_2 on the third card, and the stored 1 as stars_1 on the second.
TEST_F(MenuTest, TheMissionCardsFollowTheUnlockCountAndTheStoredStars) {
    struct Case {
        int unlocked;
        int star1; // stored "Star 1", or -1 for none
        std::vector<bool> locked;
        std::vector<const char*> stars;
    };
    const Case cases[] = {
        {-1, -1, {false, true, true}, {"sprites/stars_2.png", "sprites/stars_0.png", "sprites/stars_0.png"}},
        {3, 1, {false, false, false}, {"sprites/stars_2.png", "sprites/stars_1.png", "sprites/stars_2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        // The framework has already run SetUp once for this test, so each case tears that down
        // first and then builds its own. Without this, the keys and the scene of one case would
        // leak into the next. The framework's final TearDown matches the last SetUp.
        TearDown();
        SetUp();
        // Keys must be stored before OpenMenu, since the cards are checked straight after it with
        // no later refresh. A -1 stores nothing, which leaves the key to the menu's default.
        if (c.unlocked > 0) store().set_int("Total_unlock_levels", c.unlocked);
        if (c.star1 >= 0) store().set_int("Star 1", c.star1);
        OpenMenu();
        for (int i = 0; i < 3; ++i) {
            const std::string card = "/Canvas/MissionList/Mission" + std::to_string(i + 1);
            EXPECT_EQ(Find(card + "/Lock")->active_self(), c.locked[i]) << i;
            EXPECT_EQ(On<eng::Image>(card + "/Stars").sprite.path, c.stars[i]) << i;
            EXPECT_FALSE(Find(card + "/Slider")->active_self()) << i;
        }
        // Checked in both cases, so a locked card must show its name and task as well as an open
        // one.
        EXPECT_EQ(TextAt("/Canvas/MissionList/Mission2/LevelName"), "DockyardSweep");
        EXPECT_EQ(TextAt("/Canvas/MissionList/Mission2/TargetTask"), "Clear the dockyard of all 12 hostiles");
        if (c.star1 >= 0) {
            EXPECT_EQ(store().get_int("Star 1"), c.star1); // an existing entry is never rewritten
        }
    }
}

// The gun defaults are not filled in key by key: with "Primary" present, a missing "Secandary"
// stays missing instead of getting the 1 that a fresh profile gets.
TEST_F(MenuTest, AnExistingProfileKeepsItsChoicesAndTotals) {
    store().set_int("Primary", 4);
    store().set_int("TotalDoller", 1234);
    store().set_int("TotalMedal", 56);
    store().set_int("TotalGarnade", 3);
    store().set_int("TotalArmor", 2);
    OpenMenu();
    EXPECT_EQ(PlayerPref::primarygun, 4);
    EXPECT_EQ(PlayerPref::secondarygun, 0); // "Secandary" is missing and reads 0
    EXPECT_FALSE(store().has_key("Secandary"));
    EXPECT_EQ(PlayerPref::TotalDoller, 1234);
    EXPECT_EQ(TextOf(Menu().OBMenu.TxtCash), "1234");
    EXPECT_EQ(TextOf(Menu().OBQuest.TxtMedal), "56");
    EXPECT_EQ(MM_manager::TotalGrenade, 3);
    EXPECT_EQ(MM_manager::TotalArmor, 2);
}

// The time is shown as whole minutes and seconds, with the fraction dropped and no hours part.
// 3725.4 is 62 x 60 + 5.4 and gives 62:05, 119.7 stays at 01:59 instead of rounding up to 02:00,
// and 6000 lets the minutes grow to three digits.
TEST_F(MenuTest, TheScoreScreenShowsTheLifetimeStatistics) {
    struct Case {
        float played;
        const char* shown;
    };
    for (Case c :
         {Case{3725.4f, "62:05"}, Case{119.7f, "01:59"}, Case{0.f, "00:00"}, Case{6000.f, "100:00"}}) {
        TearDown();
        SetUp();
        store().set_int("Total Enemies Kills In All Missions", 321);
        store().set_int("Total HeadShot", 45);
        store().set_int("TotalDoller", 99);
        store().set_int("TotalMedal", 7);
        store().set_float("Total Time Played", c.played);
        OpenMenu();
        Click("/Canvas/MainMenu/BtnScore");
        EXPECT_EQ(Anim().status, "Score");
        EXPECT_EQ(TextAt("/Canvas/Score/TxtKill"), "321");
        EXPECT_EQ(TextAt("/Canvas/Score/TxtHeadshot"), "45");
        EXPECT_EQ(TextAt("/Canvas/Score/TxtCash"), "99");
        EXPECT_EQ(TextAt("/Canvas/Score/TxtMedal"), "7");
        EXPECT_EQ(TextAt("/Canvas/Score/TxtTotalTime"), c.shown) << c.played;
        EXPECT_FALSE(Shown("/Canvas/Fire")); // the score button hides the fire
    }
}

TEST_F(MenuTest, CounterAnimationsCountOverTheirDurationWithTheTick) {
    // The time per unit shrinks as the difference grows, so the duration is not monotonic. 5 takes
    // 0.1 s a unit and 6 takes 0.08; 50 lasts 1 s but 51 only 0.51, and 200 lasts 1 s but 201 only
    // 0.402. The pairs sit on both sides of these steps to catch a shifted boundary.
    for (auto [d, seconds] : {std::pair{0, 0.f},
                              {5, 0.5f},
                              {6, 0.48f},
                              {50, 1.f},
                              {51, 0.51f},
                              {200, 1.f},
                              {201, 0.402f},
                              {1000, 2.f}})
        EXPECT_NEAR(MM_manager::CounterDuration(d), seconds, 1e-4f) << d;
    // Only the size of the change counts, so spending 200 takes as long as earning it.
    EXPECT_NEAR(MM_manager::CounterDuration(-200), 1.f, 1e-4f);

    OpenMenu();
    MM_manager& m = Menu();
    auto& tick = On<eng::AudioSource>("/Sounds/Counting");
    struct Case {
        int from, to;
    };
    // Both directions differ by 200 and so last 1 s. After 0.5 s the label should be near 200, and
    // the limits of 150 and 250 leave room for frame steps. Another 0.55 s passes the end, where
    // the label must hold the exact target and the tick must have stopped.
    for (Case c : {Case{100, 300}, Case{300, 100}}) {
        SCOPED_TRACE(c.from);
        // The last argument picks the label that counts: this one drives the shop's cash text,
        // while "questmadal" below drives the quest screen's medals.
        m.animation_number(c.from, c.to, "shopCashAnaimation");
        EXPECT_TRUE(tick.is_playing());
        Seconds(0.5f);
        const int halfway = std::stoi(TextOf(m.OBWeapon.TxtTotalDaller));
        EXPECT_GT(halfway, std::min(c.from, c.to) + 50);
        EXPECT_LT(halfway, std::max(c.from, c.to) - 50);
        Seconds(0.55f);
        EXPECT_EQ(TextOf(m.OBWeapon.TxtTotalDaller), std::to_string(c.to));
        EXPECT_FALSE(tick.is_playing());
    }
    EXPECT_TRUE(Find("/Canvas/Shop/ShopCash")->active_self()); // its badge popped in

    m.animation_number(40, 40, "questmadal"); // equal values: done at once
    engine().frame();
    EXPECT_EQ(TextOf(m.OBQuest.TxtMedal), "40");
    EXPECT_FALSE(tick.is_playing());
}

TEST_F(MenuTest, TheShopsGunNamesAreTheWeaponOrder) {
    OpenMenu();
    const auto& names = Menu().OBWeapon.GunName;
    // This has to stop the test on failure, because the loop below indexes both lists with the
    // same g.
    ASSERT_EQ(names.size(), ShopGuns::Names.size());
    for (size_t g = 0; g < names.size(); ++g)
        EXPECT_EQ(names[g], ShopGuns::Names[g]) << g;
    // Every per-gun table has an entry for every gun, and the level tables one per level.
    const auto& w = Menu().OBWeapon;
    // These tables are parallel, indexed by a gun's place in the name list, so adding a gun means
    // extending every one of them.
    for (size_t n : {w.Gun.size(), w.range.size(), w.damage.size(), w.accuracy.size(), w.upgRange.size(),
                     w.upgDamage.size(), w.upgAccuracy.size(), w.IsBuyedByDoller.size(), w.GunPrice.size(),
                     w.GunPanel.size()})
        EXPECT_EQ(n, names.size());
    EXPECT_EQ(w.upgradePrice.size(), 5u);
    EXPECT_EQ(w.OtherItemPrice.size(), 5u);
    EXPECT_EQ(w.CUpdrage.size(), 5u);
    // A gun's place in the shop is not its weapon slot: index 2 maps to slot 4, so the two numbers
    // must not be interchanged.
    EXPECT_EQ(ShopGuns::WeaponSlot(2), 4);
}

} // namespace
