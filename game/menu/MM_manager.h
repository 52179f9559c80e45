#pragma once
// The menu manager, on the menu object of the main-menu scene. It owns every reference into
// the menu's widgets, loads what the menu shows from the profile when the scene starts, and
// carries the menu's operations: the score screen, the currency counters and their counting
// animation, the outward links, the mission cards, the weapon shop with its upgrades and
// primary/secondary choice, the item store, and the quest claim.
//
// Counters are owned by the profile. Every operation that spends or pays re-reads the
// entry it changes just before changing it and writes it back in the same call, so a
// value shown by this scene can never overwrite what another part of the game stored.
// A confirmation spends only what the fresh total covers, a gun is bought once, a level
// never goes past 4, and a quest pays once.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Image;
class Slider;
class Text;
} // namespace eng

class AllMissionInfo;
class MM_Animation;

// One entry of a list of switches in scene data. (A std::vector<bool> packs its entries into
// bits and cannot hand out the address of one, which the reflection of lists needs.)
struct BoolEntry {
    bool value = false;
    operator bool() const { return value; }
};

class MM_manager : public eng::Component {
public:
    // Main screen.
    struct Menu {
        eng::Ref<eng::Text> TxtMedal;
        eng::Ref<eng::Text> TxtCash;
        eng::Ref<eng::SceneObject> Gun_modal; // the gun stage, shown while the shop is open
    };

    // Mission list: one card per catalogue row, card i is mission i + 1.
    struct LevelSelection {
        std::vector<eng::Ref<eng::SceneObject>> LevelSelectionO;
        std::vector<eng::Ref<eng::Slider>> LoadingSlder; // filled from the cards at start
        std::vector<eng::AssetRef> Star;                 // index 0 is the locked look
        eng::Ref<AllMissionInfo> info;
    };

    // Weapon shop and item store. Per-gun lists are indexed by shop gun number.
    struct Weapon {
        std::vector<eng::Ref<eng::SceneObject>> Gun;
        eng::Ref<eng::Slider> slRange, slDamage, slAccuracy;
        eng::Ref<eng::Slider> slUpgRange, slUpgDamage, slUpgAccuracy;
        eng::Ref<eng::Slider> slBRange, slBDamage, slBAccuracy;
        eng::Ref<eng::Slider> slBUpgRange, slBUpgDamage, slBUpgAccuracy;
        eng::Ref<eng::Slider> slBPlusRange, slBPlusDamage, slBPlusAccuracy;
        std::vector<int> range, damage, accuracy;
        std::vector<int> upgRange, upgDamage, upgAccuracy;
        eng::Ref<eng::Text> TxtTotalDaller, TxtTotalMedal, TxtTotalGarnade, TxtTotalArmor;
        eng::Ref<eng::SceneObject> Buy;
        eng::Ref<eng::SceneObject> upgrade;
        eng::Ref<eng::SceneObject> ItemUpgrade; // has a child text "price"
        eng::Ref<eng::Text> TxtGunName;
        std::vector<std::string> GunName;
        std::vector<BoolEntry> IsBuyedByDoller; // true: priced in cash, false: in medals
        std::vector<int> GunPrice;
        std::vector<int> upgradePrice;   // cash, by the gun's current level 0..4
        std::vector<int> OtherItemPrice; // medals, by the item's current level 0..4
        eng::Ref<eng::SceneObject> primary, secondary;
        eng::AssetRef Select_Pr_Sec, UnSelect_Pr_Sec;
        eng::Ref<eng::SceneObject> LOfMondy; // the lack-of-currency window
        eng::Ref<eng::SceneObject> SWantoBuyGun, SWantoBuyOtherItem, SWantoUpgradeGun, SWantoUpgradeItem,
            SWantoUpgradeOtherItem;
        eng::Ref<eng::Text> txtCDollerBuy;
        eng::Ref<eng::Text> TxtCMedalUpgrade;
        eng::Ref<eng::SceneObject> CDoller, CMedal;
        std::vector<eng::Ref<eng::SceneObject>> CUpdrage; // level indicator, one per level 0..4
        eng::Ref<eng::Text> CTxtupgradePrice;
        eng::Ref<eng::SceneObject> CSliders;
        eng::Ref<eng::SceneObject> CGarnade, CArmor;
        eng::Ref<eng::SceneObject> BtnOtherItem, BtnGuns;
        int grenadePrice = 0;
        int ArmorPrice = 0;
        eng::Ref<eng::Image> Btnprimary, BtnSecodary;
        eng::AssetRef BtnCheck, BtnUncheck;
        std::vector<eng::Ref<eng::SceneObject>> GunPanel; // the gun cards
    };

    // Quest screen counters (only the first two are written).
    struct Quest {
        eng::Ref<eng::Text> TxtMedal, TxtCash, TxtGarnade, TxtArmor;
    };

    struct Score {
        eng::Ref<eng::Text> TxtHeadshot, TxtKill, TxtTotalTime, TxtMedal, TxtCash;
    };

    struct Store {
        eng::Ref<eng::Text> TxtMedal, TxtCash;
    };

    struct Tutorial {
        eng::Ref<eng::SceneObject> Menu;
        eng::Ref<eng::SceneObject> shop;
    };

    int total_level_unlock = 0;
    Menu OBMenu;
    LevelSelection OBLevelselection;
    Weapon OBWeapon;
    Quest OBQuest;
    Score OBScore;
    Store OBStore;
    Tutorial OBTutorial;
    int plus_range = 0, plus_demage = 0, plus_accuracy = 0;
    std::string otheritem;
    static inline int TotalGrenade = 0;
    static inline int TotalArmor = 0;
    static inline int Gun_Num = 0;
    bool IsGunBuyed = false;
    eng::Ref<eng::SceneObject> CurrentGun;
    eng::Ref<eng::SceneObject> CurrentUpgradeGun_Level;
    std::vector<eng::Ref<eng::SceneObject>> WLock, WPrimary, WSeconary, WPrice;
    std::vector<eng::Ref<eng::Text>> WTextPrice;
    std::string GameName = "Kestrelfall";
    eng::Ref<eng::Text> TextTotalQuest;
    eng::Ref<eng::AudioSource> counting;
    eng::Ref<eng::SceneObject> Exit_window;
    std::string otheritemtype;
    eng::Color ColorDark{0.25f, 0.25f, 0.25f, 1.f};
    eng::Color ColorLowAlpha{1.f, 1.f, 1.f, 0.3f};
    eng::Ref<eng::SceneObject> Turotial_primary_gun1, Turotial_wseconady_gun1, Turotial_primary_gun2,
        Turotial_wseconady_gun2;
    eng::Ref<eng::SceneObject> Tutorial_Lock_gun1, Tutorial_Lock_gun2, Tutorial_price_gun1,
        Tutorial_price_gun2;
    eng::Ref<eng::Image> sprt;
    std::string itemtype;

    // ---- screens, counters and links -------------------------------------------------
    void defaultvaluesset();
    void exitGame();
    void openurl(std::string url);
    void ShareLink(std::string body);
    void MenutoShop();
    void ShoptoMenu();
    void ShoptoStores();
    void MenuToScore();
    void ResetDoler();
    // A currency label counting from `from_value` to `to_value` with the ticking sound;
    // `updatefunction` names the step operation (questmadal, shopCashAnaimation,
    // shopMedalAnaimation). It only changes what is shown.
    void animation_number(int from_value, int to_value, std::string updatefunction);
    void questmadal(float newvalue);
    void shopCashAnaimation(float newvalue);
    void shopMedalAnaimation(float newvalue);
    void stopsound();
    // Seconds a counter animation over `difference` units takes.
    static float CounterDuration(int difference);

    // ---- mission list ------------------------------------------------------------------
    void OpenLevel(int missionno);

    // ---- weapon shop -------------------------------------------------------------------
    void Open_Waapon();
    void SelectGun(int Gunno);
    void BWeapon();
    void Buy_Gun();
    void YesBuyGun();
    void WeaponUpgrade(int type);
    void YesUpdrage(int type);
    int upgragevalue(int up, int org);
    void Primary();
    void Secondary();
    void Tutorial_Gun1();
    void Tutorial_Gun2();

    // ---- item store --------------------------------------------------------------------
    void openOtherItem(std::string type);
    void Buy_OtherItem();
    void YesBuyOtherItem();
    void ItemUpgrade();
    void YesUpgradeItem();

    // ---- quests ------------------------------------------------------------------------
    void QuestTaskComplete(eng::Ref<eng::SceneObject> gm);

    void awake() override;

private:
    void BuildMissionList();
    void SetChoiceLook();
    void ReloadTotals();
    void HideLackOfCurrency();
    void ShowLackOf(const char* currency);
    void ShowUpgradeLevel(int level);
    void FillUpgradeConfirmation(int gun, int level);
    int ItemPrice() const;
    bool Owned(int gun) const;
    MM_Animation* Animation() const;
};
