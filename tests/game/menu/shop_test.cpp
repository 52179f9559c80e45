// The weapon shop: buying guns with cash or medals, the lack-of-currency window, upgrades and
// their stat bonuses, and the primary and secondary choice.
#include "MenuFixture.h"

#include "engine/platform/App.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace {

// Buys, upgrades and equips guns through the shop's buttons, then checks the profile, the shared
// totals and the widgets against each other. A purchase takes three presses: the gun in the list,
// Buy, and Yes in the window. The money is read from the profile at Buy and again at Yes, which is
// why tests can set it while the shop is open. One gun index from 0 ties together the list
// buttons, the profile keys and the data arrays. Where a button or window would not let a press
// through, the handlers are called directly.
class ShopTest : public MenuTest {
public:
    // The menu with the shop open, as its button opens it.
    void OpenShop() {
        OpenMenu();
        Click("/Canvas/MainMenu/BtnShop");
        ASSERT_EQ(Anim().status, "Shop");
    }
    MM_manager::Weapon& W() { return Menu().OBWeapon; }
    bool Window(const char* name) { return Shown(std::string("/Canvas/Windows/") + name); }
    bool LackChild(const std::string& name) { return Shown("/Canvas/Windows/LOfMondy/Panel/" + name); }
    int Price(int gun) { return W().GunPrice[static_cast<size_t>(gun)]; }
    // The caller has to provide the money first. Nothing is checked here, and without enough money
    // the confirmation window doesn't open, so the caller must check the purchase itself.
    void Buy(int gun) {
        Click("/Canvas/Shop/GunList/Gun" + std::to_string(gun));
        Click("/Canvas/Shop/Buy");
        Click("/Canvas/Windows/SWantoBuyGun/BtnYes");
    }
};

TEST_F(ShopTest, OpeningTheShopShowsWhatIsOwned) {
    OpenShop();
    for (int g = 0; g < 7; ++g) {
        // An empty profile owns guns 0 and 1, which are also the primary and the secondary.
        const bool owned = g < 2;
        EXPECT_EQ(Menu().WLock[g]->active_self(), !owned) << g;
        EXPECT_EQ(Menu().WPrice[g]->active_self(), !owned) << g;
        EXPECT_EQ(TextOf(Menu().WTextPrice[g]), std::to_string(Price(g))) << g;
    }
    EXPECT_TRUE(Menu().WPrimary[0]->active_self());
    EXPECT_TRUE(Menu().WSeconary[1]->active_self());
    EXPECT_FALSE(Menu().WPrimary[1]->active_self());
    EXPECT_EQ(TextOf(W().TxtGunName), "M1911");
    EXPECT_TRUE(Shown("/GunStage/M1911"));
    EXPECT_FALSE(Shown("/Canvas/Shop/Buy"));
    EXPECT_TRUE(Shown("/Canvas/Shop/Upgrade"));
    // Exactly one level indicator is lit: the one of the gun on show.
    int lit = 0;
    for (auto& level : W().CUpdrage)
        lit += level->active_self();
    EXPECT_EQ(lit, 1);
    EXPECT_TRUE(W().CUpdrage[0]->active_self());
    EXPECT_FLOAT_EQ(W().slRange->value, 30.f);
    EXPECT_FLOAT_EQ(W().slUpgRange->value, 45.f);
}

TEST_F(ShopTest, BuyingAGunWithEnoughAndTooLittleOfItsCurrency) {
    struct Case {
        int gun;
        bool cash;
        int shortBy; // 0: exactly the price
        bool offline;
    };
    // For each currency: exactly the price, one too little with a network, and one too little
    // without.
    const Case cases[] = {
        {2, true, 0, false},  {2, true, 1, false},  {2, true, 1, true},
        {4, false, 0, false}, {4, false, 1, false}, {4, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "gun " << c.gun << " short by " << c.shortBy << " offline " << c.offline);
        TearDown();
        SetUp();
        // Set after SetUp and before the menu opens, so that the menu runs with this value
        // throughout.
        config.offline = c.offline;
        OpenShop();
        const int price = Price(c.gun);
        // Makes sure that the table's currency agrees with the game's data, since the keys and
        // widget names below are chosen by it.
        ASSERT_EQ(W().IsBuyedByDoller[c.gun].value, c.cash);
        // The totals are set in the profile behind the menu's back: the purchase reads them.
        store().set_int(c.cash ? "TotalDoller" : "TotalMedal", price - c.shortBy);
        Click("/Canvas/Shop/GunList/Gun" + std::to_string(c.gun));
        EXPECT_TRUE(Shown("/Canvas/Shop/Buy"));
        EXPECT_FALSE(Shown("/Canvas/Shop/Primary"));
        EXPECT_EQ(Shown("/Canvas/Shop/Buy/CDoller"), c.cash);
        EXPECT_EQ(TextOf(W().txtCDollerBuy), std::to_string(price));
        Click("/Canvas/Shop/Buy");
        const std::string currency = c.cash ? "Cash" : "Medal";
        if (c.shortBy > 0) {
            EXPECT_FALSE(Window("SWantoBuyGun"));
            EXPECT_TRUE(Window("LOfMondy"));
            // Exactly one of the two panels shows: the plain one with a network, the "_withoutnet"
            // one without.
            EXPECT_EQ(LackChild(currency), !c.offline);
            EXPECT_EQ(LackChild(currency + "_withoutnet"), c.offline);
            EXPECT_EQ(store().get_int("IsGunBuyed" + std::to_string(c.gun)), 0);
            EXPECT_EQ(store().get_int(c.cash ? "TotalDoller" : "TotalMedal"), price - c.shortBy);
            Click("/Canvas/Windows/LOfMondy/BtnClose");
            EXPECT_FALSE(Window("LOfMondy"));
            continue;
        }
        ASSERT_TRUE(Window("SWantoBuyGun"));
        Click("/Canvas/Windows/SWantoBuyGun/BtnYes");
        EXPECT_FALSE(Window("SWantoBuyGun"));
        EXPECT_EQ(store().get_int("IsGunBuyed" + std::to_string(c.gun)), 1);
        // The exact price was stored, so 0 shows both that an equal amount is enough and that the
        // full price was taken.
        EXPECT_EQ(store().get_int(c.cash ? "TotalDoller" : "TotalMedal"), 0);
        EXPECT_EQ(c.cash ? PlayerPref::TotalDoller : PlayerPref::TotalMedal, 0);
        EXPECT_FALSE(Menu().WLock[c.gun]->active_self());
        EXPECT_FALSE(Shown("/Canvas/Shop/Buy"));
        EXPECT_TRUE(Shown("/Canvas/Shop/Primary"));
        // The duration depends on the amount counted, and the extra 0.1 s puts the check past the
        // end of the count.
        Seconds(MM_manager::CounterDuration(price) + 0.1f); // the counter runs down to the new total
        EXPECT_EQ(TextOf(c.cash ? W().TxtTotalDaller : W().TxtTotalMedal), "0");
    }
}

TEST_F(ShopTest, AConfirmationBuysOnceAndOnlyWhatTheProfileCovers) {
    OpenShop();
    // Enough for the gun twice, so a second payment would succeed and leave 0 instead of one
    // price.
    store().set_int("TotalDoller", Price(2) * 2);
    Click("/Canvas/Shop/GunList/Gun2");
    Click("/Canvas/Shop/Buy");
    // Called directly because the first confirmation closes the window, and a click could not
    // confirm twice.
    Menu().YesBuyGun();
    Menu().YesBuyGun(); // a second confirmation of the same gun
    EXPECT_EQ(Cash(), Price(2));
    // A window opened while the cash was there, confirmed after it was spent elsewhere.
    Click("/Canvas/Shop/GunList/Gun3");
    store().set_int("TotalDoller", Price(3));
    Click("/Canvas/Shop/Buy");
    ASSERT_TRUE(Window("SWantoBuyGun"));
    // One below the price after the window has opened. The confirmation must read the total again,
    // refuse the purchase and still close the window.
    store().set_int("TotalDoller", Price(3) - 1);
    Click("/Canvas/Windows/SWantoBuyGun/BtnYes");
    EXPECT_EQ(store().get_int("IsGunBuyed3"), 0);
    EXPECT_EQ(Cash(), Price(3) - 1);
    EXPECT_FALSE(Window("SWantoBuyGun"));
}

TEST_F(ShopTest, WithoutANetworkTheVideoOfferOfThePurchaseWindowIsDimmed) {
    config.offline = true;
    OpenShop();
    // Plenty of cash, so that the purchase window opens and not the one for lack of money.
    store().set_int("TotalDoller", 99999);
    Click("/Canvas/Shop/GunList/Gun2");
    Click("/Canvas/Shop/Buy");
    ASSERT_TRUE(Window("SWantoBuyGun"));
    auto& offer = On<eng::Image>("/Canvas/Windows/SWantoBuyGun/Panel/ADS");
    EXPECT_EQ(offer.color, Menu().ColorDark);
    EXPECT_FALSE(On<eng::Button>("/Canvas/Windows/SWantoBuyGun/Panel/ADS").interactable);
    EXPECT_EQ(On<eng::Image>("/Canvas/Windows/SWantoBuyGun/Panel/ADS/icon").color, Menu().ColorLowAlpha);
}

TEST_F(ShopTest, UpgradesStoreTheirBonusesLevelByLevel) {
    OpenShop();
    // A third of the difference in whole numbers: 60 / 3 is 20, 10 / 3 is 3 and -10 / 3 is -3.
    EXPECT_EQ(Menu().upgragevalue(100, 40), 20);
    EXPECT_EQ(Menu().upgragevalue(50, 40), 3);
    EXPECT_EQ(Menu().upgragevalue(40, 50), -3); // toward zero
    store().set_int("TotalDoller", 100000);
    const auto& w = W();
    const int step = Menu().upgragevalue(w.upgRange[0], w.range[0]);
    const int dstep = Menu().upgragevalue(w.upgDamage[0], w.damage[0]);
    int spent = 0;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(Shown("/Canvas/Shop/Upgrade"));
        Click("/Canvas/Shop/Upgrade");
        ASSERT_TRUE(Window("SWantoUpgradeGun"));
        // The window previews the range that this purchase will give, before anything is stored.
        EXPECT_FLOAT_EQ(w.slBPlusRange->value, static_cast<float>(w.range[0] + level * step));
        Click("/Canvas/Windows/SWantoUpgradeGun/BtnYes");
        spent += w.upgradePrice[level];
        EXPECT_EQ(store().get_int("upgrade0"), level + 1);
        // The bonus runs one step behind the level: the first upgrade stores 0 and the fourth
        // three steps. With a range of 30 and an upgraded range of 45, a step is 5 and the stored
        // values are 0, 5, 10 and 15.
        EXPECT_EQ(store().get_int("PlusRange0"), level * step);
        EXPECT_EQ(store().get_int("PlusDamage0"), level * dstep);
        EXPECT_FLOAT_EQ(w.slRange->value, static_cast<float>(w.range[0] + level * step));
        EXPECT_TRUE(w.CUpdrage[level + 1]->active_self());
        EXPECT_FALSE(w.CUpdrage[level]->active_self());
        EXPECT_EQ(Cash(), 100000 - spent);
    }
    EXPECT_FALSE(Shown("/Canvas/Shop/Upgrade")); // level 4 is the top
    // The button is hidden at the top level, so both handlers are called directly. Neither may
    // raise the level past 4 or take more cash.
    Menu().WeaponUpgrade(1);
    Menu().YesUpdrage(1);
    EXPECT_EQ(store().get_int("upgrade0"), 4);
    EXPECT_EQ(Cash(), 100000 - spent);
    // The shop shows the bonus the next time the gun is on show.
    Click("/Canvas/Shop/GunList/Gun1");
    Click("/Canvas/Shop/GunList/Gun0");
    EXPECT_FLOAT_EQ(w.slRange->value, static_cast<float>(w.range[0] + 3 * step));
    EXPECT_FALSE(Shown("/Canvas/Shop/Upgrade"));
}

TEST_F(ShopTest, AnUpgradeWithTooLittleCashSpendsNothing) {
    OpenShop();
    // One below the first level's price, so the press opens the window for lack of money instead
    // of the confirmation.
    store().set_int("TotalDoller", W().upgradePrice[0] - 1);
    Click("/Canvas/Shop/Upgrade");
    EXPECT_FALSE(Window("SWantoUpgradeGun"));
    EXPECT_TRUE(LackChild("Cash"));
    Menu().YesUpdrage(1); // not reachable from the window, and harmless from anywhere
    EXPECT_EQ(store().get_int("upgrade0"), 0);
    EXPECT_EQ(Cash(), W().upgradePrice[0] - 1);
}

TEST_F(ShopTest, PrimaryAndSecondaryChoices) {
    // The cash is stored before the menu starts here, so the start already loads it.
    store().set_int("TotalDoller", 99999);
    OpenShop();
    Buy(2);
    ASSERT_EQ(store().get_int("IsGunBuyed2"), 1);
    Click("/Canvas/Shop/Primary");
    EXPECT_EQ(PlayerPref::primarygun, 2);
    EXPECT_EQ(store().get_int("Primary"), 2);
    // Gun 2 takes the place of gun 0 as primary, and the secondary is left as it was.
    EXPECT_EQ(PlayerPref::secondarygun, 1);
    EXPECT_TRUE(Menu().WPrimary[2]->active_self());
    EXPECT_FALSE(Menu().WPrimary[0]->active_self());
    EXPECT_TRUE(Menu().WSeconary[1]->active_self());
    // The button wears the selected sprite while the gun on show already holds that slot.
    EXPECT_EQ(On<eng::Image>("/Canvas/Shop/Primary").sprite, W().Select_Pr_Sec);

    Click("/Canvas/Shop/Primary"); // already the primary: nothing changes
    EXPECT_EQ(PlayerPref::primarygun, 2);

    // The current secondary chosen as primary: the two swap.
    Click("/Canvas/Shop/GunList/Gun1");
    Click("/Canvas/Shop/Primary");
    EXPECT_EQ(PlayerPref::primarygun, 1);
    EXPECT_EQ(PlayerPref::secondarygun, 2);
    EXPECT_EQ(store().get_int("Primary"), 1);
    EXPECT_EQ(store().get_int("Secandary"), 2);
    EXPECT_TRUE(Menu().WPrimary[1]->active_self());
    EXPECT_TRUE(Menu().WSeconary[2]->active_self());
    EXPECT_FALSE(Menu().WSeconary[1]->active_self());

    // And back through the secondary button: the current primary chosen as secondary.
    Click("/Canvas/Shop/Secondary");
    EXPECT_EQ(PlayerPref::primarygun, 2);
    EXPECT_EQ(PlayerPref::secondarygun, 1);
    EXPECT_EQ(store().get_int("Primary"), 2);
    EXPECT_EQ(store().get_int("Secandary"), 1);

    // A gun that is not owned cannot be chosen.
    Click("/Canvas/Shop/GunList/Gun5");
    // The shop hides the Primary button for a gun that isn't owned, so the handlers are called
    // directly to show that they check ownership themselves.
    Menu().Primary();
    Menu().Secondary();
    EXPECT_EQ(PlayerPref::primarygun, 2);
    EXPECT_EQ(PlayerPref::secondarygun, 1);
}

} // namespace
