// The slots, switching, dropping and the grenade.
#include "engine/core/Scene.h"
#include "game/mission/WeaponPickup.h"
#include "tests/game/weapons/WeaponsFixture.h"

TEST_F(WeaponsTest, TheMissionStartsWithTheMenusPrimaryInHandAndTheSecondaryCarried) {
    Field(0, 1, "", false);
    EXPECT_EQ(Weapons().currentWeapon, M1911);
    EXPECT_EQ(PlayerPref::CurrentGunIndex, M1911);
    EXPECT_EQ(PlayerPref::CurrentWeaponName, "M1911");
    EXPECT_TRUE(At(FNP).haveWeapon);
    EXPECT_TRUE(At(Knife).haveWeapon);
    EXPECT_FALSE(At(MP5).haveWeapon);
    EXPECT_FALSE(At(EmptyHands).haveWeapon); // drawing a weapon leaves the empty hands out of the cycle
    EXPECT_EQ(Weapons().totalWeapons, 2);    // the knife and the grenade do not count
    for (int slot = 0; slot < Weapons().SlotCount(); ++slot)
        EXPECT_EQ(At(slot).weaponNumber, slot);
    EXPECT_TRUE(Weapons().weaponOrder[M1911]->active_self());
    EXPECT_FALSE(Weapons().weaponOrder[FNP]->active_self());
}

TEST_F(WeaponsTest, CyclingWrapsBothWaysOverCarriedWeapons) {
    Field(0, 1);
    struct Step {
        const char* input;
        int want;
    };
    // Carried: knife (1), M1911 (2), FNP (3); the grenade (9) is not reached by cycling.
    const Step steps[] = {{"Select Weapon 3", FNP},
                          {"Select Next Weapon", Knife}, // from 3 up past the last slot round to 1
                          {"Select Previous Weapon", FNP},
                          {"Select Previous Weapon", M1911},
                          {"Holster Weapon", EmptyHands},
                          {"Select Previous Weapon", FNP}}; // from the empty hands: the last slot down
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        Tap(s.input);
        Seconds(1.f);
        EXPECT_EQ(Weapons().currentWeapon, s.want);
    }
}

TEST_F(WeaponsTest, ASecondSelectionInsideTheSwitchWindowIsIgnored) {
    Field(0, 1);
    Tap("Select Weapon 3");
    Seconds(0.5f);
    Tap("Select Weapon 2"); // 0.5 s in: ignored
    Seconds(0.6f);
    EXPECT_EQ(Weapons().currentWeapon, FNP);
    EXPECT_FALSE(Weapons().switching);
    Tap("Select Weapon 2");
    Seconds(0.5f);
    EXPECT_EQ(Weapons().currentWeapon, M1911);

    // After an off-hand throw the window is 0.37 s from the swap.
    Seconds(1.f);
    Weapons().StartSelect(FNP, false, true);
    Seconds(0.25f); // the dip, the swap
    EXPECT_EQ(Weapons().currentWeapon, FNP);
    EXPECT_TRUE(Weapons().switching);
    Seconds(0.35f);
    EXPECT_FALSE(Weapons().switching);
}

TEST_F(WeaponsTest, ARefusedSelectionStillNamesTheRequestedSlot) {
    Field(0, 1);
    Weapons().StartSelect(Sniper);
    Seconds(0.5f);
    EXPECT_EQ(Weapons().currentWeapon, M1911);
    EXPECT_EQ(PlayerPref::CurrentWeaponName, "Sniper");
    EXPECT_EQ(PlayerPref::CurrentGunIndex, Sniper);
    EXPECT_EQ(PlayerPref::CurrentGun.get(), Weapons().weaponOrder[Sniper].get());
}

TEST_F(WeaponsTest, DroppingDrawsTheNextGunThenTheKnifeOrTheEmptyHands) {
    Field(0, 1);
    Tap("Drop Weapon");
    Seconds(1.f);
    EXPECT_FALSE(At(M1911).haveWeapon);
    EXPECT_EQ(Weapons().currentWeapon, FNP); // the next counting gun, never the knife
    EXPECT_EQ(Weapons().totalWeapons, 1);
    EXPECT_FLOAT_EQ(Weapons().lastDropStrength, 4.f); // standing
    EXPECT_NE(engine().find("Drop"), nullptr);        // thrown into the world

    Tap("Drop Weapon");
    Seconds(1.f);
    EXPECT_EQ(Weapons().currentWeapon, Knife);
    Tap("Drop Weapon"); // the knife never drops
    Seconds(1.f);
    EXPECT_EQ(Weapons().currentWeapon, Knife);

    // The last gun dropped with 1 health left: empty hands.
    Field(0, 1);
    Tap("Select Weapon 3");
    Seconds(1.f);
    At(M1911).haveWeapon = false;
    Weapons().UpdateTotalWeapons();
    Player().hitPoints = 1.f;
    Tap("Drop Weapon");
    Seconds(1.f);
    EXPECT_EQ(Weapons().currentWeapon, EmptyHands);
}

TEST_F(WeaponsTest, TheThrowStrengthFollowsTheForwardInput) {
    struct Case {
        float inputY;
        bool dead;
        float strength;
    };
    const Case cases[] = {
        {1.f, false, 8.f}, {0.f, false, 4.f}, {-1.f, false, 2.f}, {1.f, true, 4.f}, {-1.f, true, 2.f}};
    Field(0, 1);
    for (const Case& c : cases) {
        At(FNP).haveWeapon = true;
        Weapons().deadDropped = c.dead;
        Walker().inputY = c.inputY;
        Weapons().DropWeapon(FNP);
        EXPECT_FLOAT_EQ(Weapons().lastDropStrength, c.strength) << c.inputY << " " << c.dead;
    }
}

TEST_F(WeaponsTest, AnOffHandThrowSpendsOneStoredGrenadeThrowsAndReturns) {
    Store().set_int("TotalGarnade", 3);
    Load(Mission1);
    Seconds(2.1f);
    ASSERT_EQ(PlayerPref::TotalGrenade, 3);
    WeaponBehavior& grenade = At(Grenade);
    const int throwsLeft = grenade.ammo;
    Tap("Throw Grenade");
    EXPECT_TRUE(Weapons().offhandThrowActive);
    EXPECT_EQ(Store().get_int("TotalGarnade"), 2);
    EXPECT_EQ(PlayerPref::TotalGrenade, 2);
    Seconds(2.f);
    EXPECT_EQ(grenade.ammo, throwsLeft - 1);
    EXPECT_EQ(Weapons().currentWeapon, M1911);
    EXPECT_FALSE(Weapons().offhandThrowActive);
    EXPECT_FALSE(Weapons().pullGrenadeState);
    ASSERT_TRUE(grenade.projectile);
    EXPECT_TRUE(grenade.projectile->active_self());
    EXPECT_GT(glm::length(grenade.projectile->transform().position() - Body().transform().position()), 2.f);
}

TEST_F(WeaponsTest, AThrowThatCannotDrawTheGrenadeSpendsNothing) {
    Store().set_int("TotalGarnade", 3);
    PlayerPref::TotalGrenade = 3;
    Load(ProvingGround);
    Teleport({30.f, 0.6f, 22.f}); // the bottom of the basin: under water, weapon lowered
    Seconds(2.5f);
    ASSERT_TRUE(Walker().hideWeapon);
    Tap("Throw Grenade");
    Frames(2);
    EXPECT_EQ(Store().get_int("TotalGarnade"), 3);
    EXPECT_FALSE(Weapons().pullGrenadeState);
    EXPECT_FALSE(Weapons().offhandThrowActive);
}

TEST_F(WeaponsTest, DeathDropsTheWeaponInHandOnceAndLeavesTheHandsEmpty) {
    Field(0, 1);
    Player().hitPoints = 0.f;
    Seconds(1.f);
    EXPECT_TRUE(Weapons().deadDropped);
    EXPECT_FALSE(At(M1911).haveWeapon);
    EXPECT_TRUE(At(FNP).haveWeapon); // only the weapon in hand goes
    EXPECT_EQ(Weapons().currentWeapon, EmptyHands);
    EXPECT_FLOAT_EQ(Weapons().lastDropStrength, 2.f);
}

TEST_F(WeaponsTest, ADroppedWeaponsTimerOnAnotherComponentOutlivesAPickupTakenFirst) {
    Field(0, 1,
          R"({"prefab": "prefabs/pickups/mp5_pickup.json", "name": "Dropped", "position": [6, 0, -6]})");
    auto& pickup = *engine().find("Dropped")->get_component<WeaponPickup>();
    // The dropper's own component runs the timer, as a character's death does.
    Player().start_routine("DestroyWeapon", pickup.DestroyWeapon(5.f));
    engine().find("Dropped")->send_message("PickUpItem");
    Seconds(6.f);
    EXPECT_EQ(Weapons().currentWeapon, MP5);
    EXPECT_EQ(engine().find("Dropped"), nullptr);
}

TEST_F(WeaponsTest, ShowingTheGrenadeDrawsItForASecondAndSpendsNoStoredGrenade) {
    Store().set_int("TotalGarnade", 2);
    Field(0, 1);
    Tap("Select Next Grenade");
    EXPECT_TRUE(Weapons().displayingGrenade);
    Seconds(0.5f);
    EXPECT_EQ(Weapons().currentWeapon, Grenade);
    Seconds(1.f);
    EXPECT_EQ(Weapons().currentWeapon, M1911);
    EXPECT_EQ(Store().get_int("TotalGarnade"), 2);
    // With no throws left in the grenade weapon the button does nothing.
    Seconds(1.f);
    At(Grenade).ammo = 0;
    Tap("Select Next Grenade");
    Seconds(0.5f);
    EXPECT_EQ(Weapons().currentWeapon, M1911);
}
