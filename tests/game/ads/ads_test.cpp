// The ad manager over the SDK stand-in and the rewarded-video rewards, in the menu and in a
// mission.
#include "../menu/MenuFixture.h"

#include "game/ads/ADManager.h"
#include "game/ads/RewardedVideoHandler.h"

namespace {

class AdsTest : public MenuTest {
public:
    RewardedVideoHandler& Handler() { return On<RewardedVideoHandler>("/Menu"); }
    std::string PopUpText() { return TextAt("/Canvas/Windows/RewardAds/RewardText"); }
    bool Icon(const char* name) { return Shown(std::string("/Canvas/Windows/RewardAds/") + name); }
};

TEST_F(AdsTest, EveryMenuRewardAddsToWhatTheProfileHolds) {
    struct Case {
        const char* type;
        const char* key;
        int amount;
        const char* text;
        const char* icon;
    };
    const Case cases[] = {
        {"Cash", "TotalDoller", 15, "Cash + 15", "cash"},
        {"Medal", "TotalMedal", 3, "Medal + 3", "medal"},
        {"Grenade", "TotalGarnade", 1, "Grenade + 1", "grenade"},
        {"Armor", "TotalArmor", 1, "Armor + 1", "armor"},
    };
    for (bool available : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << (available ? " with" : " without") << " a video");
            TearDown();
            SetUp();
            config.ads_available = available;
            OpenMenu();
            // Owned since the menu started (a mission paid it): the reward adds to that.
            store().set_int(c.key, 40);
            Click("/Canvas/MainMenu/BtnStore");
            Click(std::string("/Canvas/Store/Video") + c.type);
            EXPECT_EQ(PlayerPref::RewardedBonusType, c.type);
            EXPECT_EQ(engine().ads().showing_rewarded_video(), available);
            EXPECT_EQ(store().get_int(c.key), 40 + c.amount);
            EXPECT_TRUE(Shown("/Canvas/Windows/RewardAds"));
            EXPECT_TRUE(Shown("/Canvas/Windows/RewardAds_panal"));
            EXPECT_EQ(PopUpText(), c.text);
            for (const char* icon : {"cash", "medal", "grenade", "armor"})
                EXPECT_EQ(Icon(icon), std::string(icon) == c.icon) << icon;
            Click("/Canvas/Windows/RewardAds/BtnClose");
            EXPECT_FALSE(Shown("/Canvas/Windows/RewardAds"));
            EXPECT_FALSE(Shown("/Canvas/Windows/RewardAds_panal"));
        }
    }
    // The counters on show are redrawn from the shared totals.
    EXPECT_EQ(TextAt("/Canvas/Store/TxtCash"), "0");
    EXPECT_EQ(TextOf(Menu().OBWeapon.TxtTotalArmor), "41");
}

TEST_F(AdsTest, AVideoPlaysForItsTimeAndPaysNoSecondReward) {
    OpenMenu();
    Handler().ShowRewardedAd("Cash");
    ASSERT_TRUE(engine().ads().showing_rewarded_video());
    Seconds(engine().ads().ad_seconds() + 0.1f);
    EXPECT_FALSE(engine().ads().showing_rewarded_video());
    EXPECT_EQ(Cash(), 15); // granted with the press, not again when the video ends
    EXPECT_TRUE(engine().ads().is_rewarded_video_available());
}

TEST_F(AdsTest, InMissionTypesAreOnlyRecordedByTheButton) {
    OpenMenu();
    for (const char* type : {"Playmode_Health", "Playmode_Bullet", "Playmode_Grenade", "Playmode_Armor"}) {
        Handler().ShowRewardedAd(type);
        EXPECT_EQ(PlayerPref::RewardedBonusType, type);
        EXPECT_FALSE(engine().ads().showing_rewarded_video()) << type;
    }
    EXPECT_EQ(store().get_int("TotalArmor"), 0);
    EXPECT_FALSE(Shown("/Canvas/Windows/RewardAds"));
    PlayerPref::RewardedBonusType = "";
    Handler().ONCompleteVedioAds(); // an empty type grants nothing
    PlayerPref::RewardedBonusType = "Gold";
    Handler().ONCompleteVedioAds();
    EXPECT_EQ(Cash(), 0);
    EXPECT_FALSE(Shown("/Canvas/Windows/RewardAds"));
}

TEST_F(AdsTest, InAMissionTheGrenadeAndArmourGrantsReachTheHud) {
    OpenMenu();
    Click("/Canvas/MainMenu/BtnPlay");
    Click("/Canvas/MissionList/Mission1/BtnPlay");
    FinishLoading();
    engine().frame();
    eng::SceneObject* gpObject = Find("GP_Manager");
    ASSERT_NE(gpObject, nullptr);
    auto& gp = *gpObject->get_component<GP_manager>();
    auto* handler = gpObject->get_component<RewardedVideoHandler>();
    if (!handler) handler = gpObject->add_component<RewardedVideoHandler>();
    store().set_int("TotalGarnade", 2); // a pickup since the mission started
    PlayerPref::RewardedBonusType = "Playmode_Grenade";
    handler->ONCompleteVedioAds();
    EXPECT_EQ(store().get_int("TotalGarnade"), 3);
    EXPECT_EQ(PlayerPref::TotalGrenade, 3);
    EXPECT_EQ(TextOf(gp.GPMain.TxtGarnade), "3");
    EXPECT_TRUE(Shown("/Canvas/Notices/FreeGrenade")); // the free-grenade notice

    ASSERT_TRUE(Shown(gp.GPMain.ArmorAds)); // no armour yet: the video offer is up
    PlayerPref::RewardedBonusType = "Playmode_Armor";
    handler->ONCompleteVedioAds();
    EXPECT_EQ(store().get_int("TotalArmor"), 1);
    EXPECT_EQ(TextOf(gp.GPMain.TxtArmor), "1");
    EXPECT_FALSE(Shown(gp.GPMain.ArmorAds));
}

TEST_F(AdsTest, OneManagerLivesAcrossScenesAndKeepsTheBanner) {
    OpenMenu();
    ADManager* first = ADManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name(), "ADManager");
    EXPECT_TRUE(engine().ads().initialized());
    EXPECT_EQ(engine().ads().app_key(), "5f3c9a1e");
    EXPECT_TRUE(engine().ads().client_side_callbacks());
    EXPECT_EQ(engine().ads().user_id(), engine().app().device_identifier());
    first->ShowBanner();
    EXPECT_TRUE(engine().ads().banner_visible());

    // Into a mission: its own manager steps aside, without taking the mission manager along.
    Load(1);
    engine().frame();
    Frames(2);
    EXPECT_EQ(ADManager::Instance(), first);
    eng::SceneObject* gp = Find("GP_Manager");
    ASSERT_NE(gp, nullptr);
    EXPECT_NE(gp->get_component<GP_manager>(), nullptr);
    EXPECT_EQ(gp->get_component<ADManager>(), nullptr);
    EXPECT_TRUE(engine().ads().banner_visible());

    // Back to the menu: its new manager object removes itself.
    OpenMenu();
    Frames(1);
    EXPECT_EQ(ADManager::Instance(), first);
    std::vector<eng::SceneObject*> managers;
    for (eng::SceneObject* root : engine().active_scene()->roots())
        if (root->get_component<ADManager>()) managers.push_back(root);
    EXPECT_TRUE(managers.empty());
    EXPECT_TRUE(engine().ads().banner_visible());
    first->HideBanner();
    EXPECT_FALSE(engine().ads().banner_visible());
}

TEST_F(AdsTest, AMissionStartedOnItsOwnUsesItsOwnManager) {
    Load(1);
    engine().frame();
    ADManager* own = ADManager::Instance();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->object().name(), "GP_Manager");
    EXPECT_TRUE(engine().ads().initialized());
    // It stays with its scene: the menu then registers its own.
    OpenMenu();
    Frames(1);
    ADManager* menu = ADManager::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object().name(), "ADManager");
}

TEST_F(AdsTest, WithoutAKeyTheSdkStaysOffButMenuRewardsStillPay) {
    config.ad_app_key.clear();
    Load(MenuScene);
    // Neither the setting nor the scene names a key.
    On<ADManager>("ADManager").mediationAppKey.clear();
    engine().frame();
    EXPECT_FALSE(engine().ads().initialized());
    auto* ads = ADManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->isRewarded());
    ads->ShowBanner();
    EXPECT_FALSE(engine().ads().banner_visible());
    Handler().ShowRewardedAd("Medal");
    EXPECT_EQ(Medals(), 3);
    Seconds(6.f); // interstitial loads are not retried against an SDK that is off
    EXPECT_FALSE(engine().ads().is_interstitial_ready());
}

TEST_F(AdsTest, InterstitialsAreReloadedAfterClosingAndRetriedAfterFailing) {
    OpenMenu();
    engine().frame();
    eng::AdSdk& sdk = engine().ads();
    ASSERT_TRUE(sdk.is_interstitial_ready()); // loaded when the manager started
    ADManager& ads = *ADManager::Instance();
    ads.ShowInterstitial();
    EXPECT_TRUE(sdk.showing_interstitial());
    Seconds(sdk.ad_seconds() + 0.2f);
    EXPECT_FALSE(sdk.showing_interstitial());
    EXPECT_TRUE(sdk.is_interstitial_ready()); // the close loaded the next one

    ads.ShowInterstitial();
    Seconds(sdk.ad_seconds() * 0.5f);
    sdk.set_interstitial_available(false); // the network runs dry
    Seconds(sdk.ad_seconds());
    EXPECT_FALSE(sdk.is_interstitial_ready());
    sdk.set_interstitial_available(true);
    Seconds(1.f);
    EXPECT_FALSE(sdk.is_interstitial_ready()); // the retry waits
    Seconds(5.f);
    EXPECT_TRUE(sdk.is_interstitial_ready());
}

} // namespace
