// The item tab of the shop: grenades and armour for cash, their upgrade levels for medals.
#include "MenuFixture.h"

namespace {

class ItemStoreTest : public MenuTest {
public:
    // Enters the shop through its button, as a player would, then picks the item by calling the
    // menu directly instead of clicking in the list.
    void OpenItem(const char* type) {
        OpenMenu();
        Click("/Canvas/MainMenu/BtnShop");
        Menu().openOtherItem(type);
    }
    // Looked up on every call and not kept, because a test that runs SetUp again gets a new menu
    // and an old reference would dangle.
    MM_manager::Weapon& W() { return Menu().OBWeapon; }
    bool Window(const std::string& path) { return Shown("/Canvas/Windows/" + path); }
    std::string UpgradePrice() { return TextAt("/Canvas/Shop/ItemUpgrade/price"); }
};

TEST_F(ItemStoreTest, TheFirstOpeningStartsBothItemsAtLevelOne) {
    OpenMenu();
    // Shows that the level is absent beforehand, so the 1 found later was written by opening the
    // shop. Grenades get theirs too, although only armour is opened.
    EXPECT_FALSE(store().has_key("upgradegrenade"));
    Click("/Canvas/MainMenu/BtnShop");
    Click("/Canvas/Shop/ItemList/BtnArmor");
    EXPECT_EQ(store().get_int("upgradegrenade"), 1);
    EXPECT_EQ(store().get_int("upgradearmor"), 1);
    EXPECT_EQ(Menu().otheritemtype, "armor");
    EXPECT_EQ(Menu().itemtype, "armor");
    EXPECT_TRUE(Shown("/Canvas/Shop/ItemUpgrade"));
    // The price list is indexed by the current level: entry 1 is the cost of going from level 1 to
    // level 2. Entry 0 is not used by these tests.
    EXPECT_EQ(UpgradePrice(), std::to_string(W().OtherItemPrice[1]));
    EXPECT_EQ(TextOf(W().TxtGunName), "ARMOR");
    EXPECT_TRUE(Shown("/Canvas/Shop/CArmor"));
    EXPECT_FALSE(Shown("/Canvas/Shop/CGarnade"));
    EXPECT_FALSE(Shown("/Canvas/Shop/CSliders"));
    EXPECT_FALSE(Shown("/Canvas/Shop/Primary"));
    EXPECT_FALSE(Shown("/GunStage/M1911"));
    EXPECT_TRUE(W().CUpdrage[1]->active_self());
    EXPECT_TRUE(Shown("/Canvas/Shop/TabItems/BtnOtherItem"));
    EXPECT_FALSE(Shown("/Canvas/Shop/TabGuns/BtnGuns"));
}

TEST_F(ItemStoreTest, BuyingAddsOneToWhatTheProfileHolds) {
    struct Case {
        const char* type;
        const char* key;
        const char* child;
        bool offline;
    };
    for (Case c :
         {Case{"armor", "TotalArmor", "Armor", false}, Case{"grenade", "TotalGarnade", "Grenade", true}}) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        // Set after SetUp, which writes to the config, and before the menu is loaded.
        config.offline = c.offline;
        OpenItem(c.type);
        const int price = std::string(c.type) == "armor" ? W().ArmorPrice : W().grenadePrice;
        // The menu never loads the item copies; what the profile holds is what counts.
        store().set_int(c.key, 4);
        // Exactly the price, so the purchase must be allowed when cash equals cost, and it leaves
        // 0 for the refusal checked further down.
        store().set_int("TotalDoller", price);
        Click(std::string("/Canvas/Shop/") + (std::string(c.type) == "armor" ? "CArmor" : "CGarnade") +
              "/BtnBuy");
        ASSERT_TRUE(Window("SWantoBuyOtherItem"));
        const std::string panel = "SWantoBuyOtherItem/Panel/";
        // Each window holds two versions of the item's panel, and exactly one may show: the plain
        // one online, the "_withoutnet" one offline.
        EXPECT_EQ(Window(panel + c.child), !c.offline);
        EXPECT_EQ(Window(panel + c.child + "_withoutnet"), c.offline);
        Click("/Canvas/Windows/SWantoBuyOtherItem/BtnYes");
        EXPECT_FALSE(Window("SWantoBuyOtherItem"));
        EXPECT_EQ(Cash(), 0);
        // The stored 4 becomes 5. A purchase that worked from a count kept in the menu would
        // overwrite the 4 set above and give another number.
        EXPECT_EQ(store().get_int(c.key), 5);
        EXPECT_EQ(TextOf(std::string(c.type) == "armor" ? W().TxtTotalArmor : W().TxtTotalGarnade), "5");
        EXPECT_EQ(TextOf(W().TxtTotalDaller), "0");
        // Too little cash for another one.
        Click(std::string("/Canvas/Shop/") + (std::string(c.type) == "armor" ? "CArmor" : "CGarnade") +
              "/BtnBuy");
        EXPECT_FALSE(Window("SWantoBuyOtherItem"));
        EXPECT_TRUE(Window("LOfMondy"));
        EXPECT_TRUE(Window(std::string("LOfMondy/Panel/") + c.child + (c.offline ? "_withoutnet" : "")));
        Menu().YesBuyOtherItem(); // a confirmation without the window spends nothing
        EXPECT_EQ(store().get_int(c.key), 5);
        EXPECT_EQ(Cash(), 0);
    }
}

TEST_F(ItemStoreTest, ThreeUpgradesTakeAnItemToTheTopLevel) {
    OpenItem("grenade");
    const auto& prices = W().OtherItemPrice;
    // Just enough for the three steps, 1 to 2, 2 to 3 and 3 to 4, so the medals must end at 0 if
    // each step charges its own entry once.
    store().set_int("TotalMedal", prices[1] + prices[2] + prices[3]);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Shown("/Canvas/Shop/ItemUpgrade"));
        Click("/Canvas/Shop/ItemUpgrade");
        ASSERT_TRUE(Window("SWantoUpgradeItem"));
        EXPECT_TRUE(Window("SWantoUpgradeItem/Panel/ADS"));
        Click("/Canvas/Windows/SWantoUpgradeItem/BtnYes");
        EXPECT_EQ(store().get_int("upgradegrenade"), level + 1);
        EXPECT_TRUE(W().CUpdrage[level + 1]->active_self());
        // On the last pass this reads entry 4, so the price list needs five entries even though no
        // upgrade is bought at that price. The label is still written although the button is
        // hidden at the top level.
        EXPECT_EQ(UpgradePrice(), std::to_string(prices[level + 1]));
    }
    EXPECT_EQ(Medals(), 0);
    EXPECT_FALSE(Shown("/Canvas/Shop/ItemUpgrade"));
    EXPECT_EQ(store().get_int("upgradearmor"), 1);
    // Goes round the hidden button by calling the menu directly; the level must still stay at 4.
    Menu().ItemUpgrade();
    Menu().YesUpgradeItem();
    EXPECT_EQ(store().get_int("upgradegrenade"), 4);
}

TEST_F(ItemStoreTest, AnUpgradeWithTooFewMedalsOpensTheLackWindow) {
    config.offline = true;
    OpenItem("armor");
    // One medal short, the closest case that must be refused.
    store().set_int("TotalMedal", W().OtherItemPrice[1] - 1);
    Click("/Canvas/Shop/ItemUpgrade");
    EXPECT_FALSE(Window("SWantoUpgradeItem"));
    EXPECT_TRUE(Window("LOfMondy/Panel/Medal_withoutnet"));
    EXPECT_FALSE(Window("LOfMondy/Panel/Medal"));
    // Confirms although the question window never opened. Neither the level nor the medals may
    // change.
    Menu().YesUpgradeItem();
    EXPECT_EQ(store().get_int("upgradearmor"), 1);
    EXPECT_EQ(Medals(), W().OtherItemPrice[1] - 1);
}

} // namespace
