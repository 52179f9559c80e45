// The in-mission offers: health and ammunition for 100 cash or a rewarded video, the
// not-enough-cash window with its delayed time stop, the cash counter, and the notices with
// their delays.
#include "MissionFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/ads/RewardedVideoHandler.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/WeaponAmmo.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

namespace {

// The accessors look their component up on every call instead of keeping it, because Restart
// replaces the scene and a kept reference would point into the old one.
class OffersTest : public MissionTest {
public:
    ExtraItemADs& Offers() { return On<ExtraItemADs>("GP_Manager"); }
    FPSPlayer& Player() { return On<FPSPlayer>("FPS Player"); }
    // The player at `hp` hit points, as the manager mirrors them.
    void HitPoints(float hp) {
        // The player's own value and the manager's copy are written together, so the offers see
        // the same health whichever of the two they read.
        Player().hitPoints = hp;
        gp().Health(hp);
    }
    int Cash() { return store().get_int("TotalDoller"); }
    // A fresh game holding `cash`, in mission 1.
    void Restart(int cash) {
        TearDown();
        SetUp();
        // Stored after SetUp has begun the fresh game and before Play, since the mission's start
        // copies the profile's cash into the shared state and the HUD.
        store().set_int("TotalDoller", cash);
        Play(Mission1);
    }
    // On screen or sliding onto it.
    bool PanelIn(std::string_view path) { return Shown(Find(path)) && On<eng::AnimatedPanel>(path).shown; }
    void Click(std::string_view path) { On<eng::Button>(path).click(); }

    // A weapon in hand (slot 0) with `reserve` of `ceiling` rounds and 7 in the magazine.
    WeaponBehavior* Weapon(int reserve, int ceiling) {
        eng::SceneObject* gun =
            engine().active_scene()->create_object("Gun", Find("FPS Player/Main Camera/Weapons"));
        gun->set_active(false); // kept asleep: only its ammunition matters here
        auto* weapon = gun->add_component<WeaponBehavior>();
        weapon->ammo = reserve;
        weapon->maxAmmo = ceiling;
        weapon->bulletsLeft = 7;
        auto& inventory = On<PlayerWeapons>("FPS Player/Main Camera/Weapons");
        // Replaces the whole order with this one gun, so slot 0 is the only valid index and a
        // later call swaps the weapon in hand.
        inventory.weaponOrder.assign(1, eng::Ref<eng::SceneObject>(gun));
        PlayerPref::CurrentGunIndex = 0;
        return weapon;
    }
    static int Reserve(const WeaponBehavior* w) { return w->ammo; }
};

// The heal is cut off at 100: 95 and 10 would make 105, yet the full price is taken and 150
// becomes 50. A purchase leaves the panel open and time stopped, unlike a video grant.
TEST_F(OffersTest, BuyingHealthHealsTenUpToTheCeilingAndCharges100) {
    store().set_int("TotalDoller", 150);
    Play(Mission1);
    HitPoints(95);
    Offers().healthAnimate_in();
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    EXPECT_TRUE(PanelIn("/Canvas/OfferPanels/health"));
    Click("/Canvas/OfferPanels/health/BtnBuy");
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
    EXPECT_EQ(Cash(), 50);
    EXPECT_EQ(PlayerPref::TotalDoller, 50);
    EXPECT_TRUE(PanelIn("/Canvas/Notices/healthEquiped"));
    EXPECT_TRUE(PanelIn("/Canvas/OfferPanels/health")); // stays open for another purchase
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);

    // The cash counter stands still while the panel holds time, then runs its second.
    Seconds(2);
    EXPECT_TRUE(Offers().counting->is_playing());
    // The stored cash is already 50 while the counter still shows 150. The counter runs on game
    // time, so it cannot move until the panel releases it.
    EXPECT_EQ(TextOf(Offers().TxtCash), "150");
    Offers().healthAnimate_out();
    Seconds(0.5f);
    // Half a second in, the number must lie strictly between the old and the new amount, which
    // shows that it counts down instead of jumping.
    const int midway = std::stoi(TextOf(Offers().TxtCash));
    EXPECT_LT(midway, 150);
    EXPECT_GT(midway, 50);
    // Brings the count to 1.1 s of game time, just past its one second.
    Seconds(0.6f);
    EXPECT_EQ(TextOf(Offers().TxtCash), "50");
    EXPECT_FALSE(Offers().counting->is_playing());
}

// Two refusals that must cost nothing. Full health is refused although 500 cash would pay for it,
// and 99 is one short of the price.
TEST_F(OffersTest, HealthAtFullHealthOrShortOfCash) {
    struct Case {
        const char* name;
        float hp;
        int cash;
        bool fullNotice, lackWindow;
    };
    const Case cases[] = {{"full health", 100, 500, true, false}, {"99 cash", 60, 99, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.cash);
        HitPoints(c.hp);
        Offers().healthAnimate_in();
        Offers().useButon_health();
        EXPECT_EQ(Cash(), c.cash); // nothing paid
        EXPECT_FLOAT_EQ(Player().hitPoints, c.hp);
        EXPECT_EQ(PanelIn("/Canvas/Notices/healthFull"), c.fullNotice);
        EXPECT_EQ(Shown(Find("/Canvas/OfferPanels/Lackofcash")), c.lackWindow);
        // The remaining checks concern the lack-of-cash window, which the full-health case never
        // opens.
        if (!c.lackWindow) continue;
        EXPECT_TRUE(Shown(Find("/Canvas/OfferPanels/Lackofcash/LackoffCash_Health")));
        EXPECT_FALSE(Shown(Find("/Canvas/OfferPanels/Lackofcash/LackoffCash_Bullet")));
        EXPECT_FALSE(PanelIn("/Canvas/OfferPanels/health")); // replaced by the window
    }
}

// The stop is scheduled when the window opens and falls due a second of game time later, so it has
// to be withdrawn if the window closes first.
TEST_F(OffersTest, TheLackOfCashTimeStopComesOnlyWhileTheWindowIsUp) {
    Play(Mission1);
    HitPoints(50);
    // Left up: a second of game time after it opened, time stops.
    Offers().useButon_health();
    // The two waits bracket the second: at 0.9 s time still runs, at 1.1 s it stands.
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(TimeScale(), 0.f);
    Click("/Canvas/OfferPanels/Lackofcash/BtnClose");
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);

    // Raised from an open offer (time held at 0) and closed before its second: the stop it
    // had scheduled must not freeze the game afterwards.
    Offers().healthAnimate_in();
    Offers().useButon_health();
    // The open offer holds time at 0, so this half second does not bring the scheduled stop any
    // nearer.
    Seconds(0.5f);
    Offers().lackofcash_out();
    // Closing the window set time running again, so a stop that was still scheduled would come due
    // within these three seconds.
    Seconds(3);
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    EXPECT_FALSE(PanelIn("/Canvas/OfferPanels/Lackofcash"));
}

// A purchase adds six rounds for 100 cash: 20 becomes 26 and 250 becomes 150. When six would pass
// the ceiling the reserve is only filled up and nothing is charged: 108 becomes 110 and the 100
// cash stays.
TEST_F(OffersTest, AmmunitionForCash) {
    struct Case {
        const char* name;
        int cash, reserve, ceiling;
        int reserveAfter, cashAfter;
        const char* notice;
        bool lackWindow;
    };
    const Case cases[] = {
        {"room for six", 250, 20, 110, 26, 150, "/Canvas/Notices/AmmoEquiped", false},
        {"two below the ceiling", 100, 108, 110, 110, 100, "/Canvas/Notices/MagazineFull", false},
        {"99 cash", 99, 20, 110, 20, 99, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.cash);
        // Created after Restart, because the gun is added to the active scene and would be lost
        // with the old one.
        auto* weapon = Weapon(c.reserve, c.ceiling);
        Offers().BulletAnimate_in();
        Click("/Canvas/OfferPanels/bullets/BtnBuy");
        EXPECT_EQ(Reserve(weapon), c.reserveAfter);
        EXPECT_EQ(Cash(), c.cashAfter);
        // A refused purchase raises no notice and leaves the ammunition text alone, so its row
        // holds a null here.
        if (c.notice) {
            EXPECT_TRUE(PanelIn(c.notice));
            EXPECT_EQ(TextOf(Offers().TxtAmo), "7/" + std::to_string(c.reserveAfter));
        }
        EXPECT_EQ(Shown(Find("/Canvas/OfferPanels/Lackofcash/LackoffCash_Bullet")), c.lackWindow);
        EXPECT_FALSE(Shown(Find("/Canvas/OfferPanels/Lackofcash/LackoffCash_Health")));
    }
}

// With no cash at all the video still heals ten, from 70 to 80. At full health it changes nothing,
// but it must close the offer and release time all the same, or the player would be left in a
// frozen game.
TEST_F(OffersTest, AVideoGrantClosesTheOfferAndLiftsTheStop) {
    struct Case {
        const char* name;
        float hp, hpAfter;
        const char* notice;
    };
    const Case cases[] = {{"hurt", 70, 80, "/Canvas/Notices/healthEquiped"},
                          {"at full health", 100, 100, "/Canvas/Notices/healthFull"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(0);
        HitPoints(c.hp);
        Offers().healthAnimate_in();
        Click("/Canvas/OfferPanels/health/BtnVideo");
        // The bonus type tells the reward which offer it belongs to. No time is advanced after the
        // click, so the grant has to arrive within it.
        EXPECT_EQ(PlayerPref::RewardedBonusType, "Playmode_Health");
        EXPECT_FLOAT_EQ(Player().hitPoints, c.hpAfter);
        EXPECT_TRUE(PanelIn(c.notice));
        EXPECT_FALSE(PanelIn("/Canvas/OfferPanels/health"));
        EXPECT_FLOAT_EQ(TimeScale(), 1.f);
        EXPECT_EQ(Cash(), 0);
    }
}

TEST_F(OffersTest, AmmunitionVideoFillsOrAddsSix) {
    Play(Mission1);
    auto* weapon = Weapon(100, 104);
    Offers().BulletAnimate_in();
    Click("/Canvas/OfferPanels/bullets/BtnVideo");
    // Six more would make 106, so the reserve stops at its ceiling of 104 and the full notice is
    // shown.
    EXPECT_EQ(Reserve(weapon), 104);
    EXPECT_TRUE(PanelIn("/Canvas/Notices/MagazineFull"));
    EXPECT_FALSE(PanelIn("/Canvas/OfferPanels/bullets"));
    EXPECT_FLOAT_EQ(TimeScale(), 1.f);
    // A second video at the ceiling must leave the reserve where it is.
    Click("/Canvas/OfferPanels/bullets/BtnVideo");
    EXPECT_EQ(Reserve(weapon), 104);
    // This gun takes over slot 0. The grant below has to reach it, so the weapon must be looked up
    // anew for each grant and not remembered from the last one.
    auto* roomy = Weapon(10, 999);
    Offers().BulletAdsByVedioAds();
    EXPECT_EQ(Reserve(roomy), 16);
    EXPECT_TRUE(PanelIn("/Canvas/Notices/AmmoEquiped"));
}

TEST_F(OffersTest, TheWeaponLookupPastTheInventoryDoesNothing) {
    store().set_int("TotalDoller", 300);
    Play(Mission1);
    // Set after Play so that it is the index in force when the offers look for the weapon. Both
    // ways to ammunition must then give up before paying or touching a weapon.
    PlayerPref::CurrentGunIndex = 99; // the inventory holds no such slot
    Offers().useButon_Bullet();
    Offers().BulletAdsByVedioAds();
    EXPECT_EQ(Cash(), 300);
    EXPECT_EQ(Offers().WeaponBehaviorComponent.get(), nullptr);
}

// Raising a notice again does not push back the close already scheduled: every raise adds a close
// of its own. With a 3 s delay, raises at 0 s and 1 s close the panel at 3 s and at 4 s.
TEST_F(OffersTest, EveryNoticeSlidesOutAfterItsDelayAndTwiceWhenRaisedTwice) {
    struct Case {
        void (ExtraItemADs::*in)();
        const char* panel;
        float after;
    };
    const Case cases[] = {
        {&ExtraItemADs::healthPick_in, "/Canvas/Notices/healthEquiped", 3},
        {&ExtraItemADs::healthfull_in, "/Canvas/Notices/healthFull", 3},
        {&ExtraItemADs::ammoPick_in, "/Canvas/Notices/AmmoEquiped", 3},
        {&ExtraItemADs::MagazineFull_in, "/Canvas/Notices/MagazineFull", 3},
        {&ExtraItemADs::armorPick_in, "/Canvas/Notices/armorEquiped", 3},
        {&ExtraItemADs::FreeGrenade_in, "/Canvas/Notices/FreeGrenade", 3},
        {&ExtraItemADs::MinesNearby_in, "/Canvas/Notices/TextMinesNearby", 3},
        {&ExtraItemADs::ExtraTextShow_in, "/Canvas/Notices/TextExtraWarning", 3},
        {&ExtraItemADs::headshoot_in, "/Canvas/Notices/HeadShoot", 2},
    };
    Play(Mission1);
    // The scene stays the same for the whole loop, so one reference serves for every case.
    ExtraItemADs& offers = Offers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        (offers.*c.in)();
        Seconds(1);
        (offers.*c.in)(); // raised again before its close
        EXPECT_TRUE(PanelIn(c.panel));
        // One second has passed, so this reaches 0.1 s before the first close, 2.9 s for a 3 s
        // notice. The next wait steps 0.1 s beyond it.
        Seconds(c.after - 1.1f);
        EXPECT_TRUE(PanelIn(c.panel));
        Seconds(0.2f);
        EXPECT_FALSE(PanelIn(c.panel)); // the first raise's close
        (offers.*c.in)();
        // The panel was raised a third time at 3.1 s, and this reaches 3.9 s. The close left by
        // the raise at 1 s then takes it down at 4 s, long before the third raise's own close is
        // due.
        Seconds(0.8f);
        EXPECT_TRUE(PanelIn(c.panel));
        Seconds(0.2f);
        EXPECT_FALSE(PanelIn(c.panel)); // the second raise's close
    }
}

} // namespace
