// The shot, the fire modes, reloading, spread and where the damage goes.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/mission/AmmoPickup.h"
#include "game/scenery/BreakableObject.h"
#include "game/weapons/ArrowObject.h"
#include "tests/game/weapons/WeaponsFixture.h"

#include <cmath>

TEST_F(WeaponsTest, UpgradesScaleDamageForceAndRangeWithWholeNumbers) {
    struct Case {
        int level;
        bool grenade;
        int damage;  // from 10
        int force;   // from 200
        float range; // from 100
    };
    // The rows fit 90 % plus 10 % a level for a gun, and 100 % plus 10 % a level for the grenade.
    // A gun at level 3 gets 120 %, so 10, 200 and 100 become 12, 240 and 120.
    const Case cases[] = {
        {0, false, 9, 180, 90.f}, // never upgraded: 90 %
        {1, false, 10, 200, 100.f}, {3, false, 12, 240, 120.f},
        {0, true, 10, 200, 100.f}, // the grenade gains from level 0
        {1, true, 11, 220, 110.f},
    };
    Field(0, 1, "", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.grenade ? " grenade" : ""));
        // The figures are read after a single frame, so the stored level, the weapon number and
        // the grenade flag must all be in place before Frames(1) runs.
        Store().set_int(c.grenade ? "upgradegrenade" : "upgrade3", c.level);
        eng::SceneObject* gun = engine().active_scene()->create_object("Test Gun");
        auto* w = gun->add_component<WeaponBehavior>();
        w->weaponNumber = 5; // shop gun 3
        w->IsGarnade = c.grenade;
        Frames(1);
        EXPECT_EQ(w->damage, c.damage);
        EXPECT_EQ(w->force, c.force);
        EXPECT_FLOAT_EQ(w->range, c.range);
    }
    // Whole numbers are cut, not rounded: 15 at 90 % is 13.
    Store().set_int("upgrade3", 0);
    // The table cannot tell cutting from rounding, since 10 at 90 % is exactly 9. Here 15 gives
    // 13.5, which rounding would turn into 14.
    auto* w = engine().active_scene()->create_object("Odd Gun")->add_component<WeaponBehavior>();
    w->weaponNumber = 5;
    w->damage = 15;
    Frames(1);
    EXPECT_EQ(w->damage, 13);
}

TEST_F(WeaponsTest, AutomaticSpendsOneRoundPerFireRateSemiOnePerPressBurstFinishesAfterRelease) {
    // Field takes shop numbers, which lie two below the inventory slots: shop gun 5 is slot 7 (M4)
    // and shop gun 0 is slot 2 (M1911).
    Field(5, 0); // the M4 in hand, the M1911 carried
    WeaponBehavior& m4 = InHand();
    ASSERT_EQ(Weapons().currentWeapon, M4);
    const int before = m4.bulletsLeft;
    HoldFire(1.0f);
    const float expected = 1.0f / m4.fireRate;
    // Shots fall on whole frames and one may go at the very start, so the count can sit about a
    // round to either side of the held time divided by fireRate.
    EXPECT_NEAR(static_cast<float>(before - m4.bulletsLeft), expected, 1.5f);
    EXPECT_EQ(PlayerPref::BulletLeft, m4.bulletsLeft); // the HUD's number follows

    // A burst of three goes on after a one-frame tap.
    m4.burstFire = true;
    m4.burstShots = 3;
    // A known count makes the burst easy to read: 30 less three shots is 27. The pause before the
    // tap keeps it clear of the automatic fire above.
    m4.bulletsLeft = 30;
    Seconds(0.3f);
    Tap("Fire");
    Seconds(0.6f);
    EXPECT_EQ(m4.bulletsLeft, 27);
    m4.burstFire = false;

    // Semi-automatic: a held trigger fires once, each new press once more.
    Weapons().StartSelect(M1911);
    // A switch takes a good part of a second, and InHand() has to return the pistol rather than
    // the M4.
    Seconds(1.f);
    WeaponBehavior& pistol = InHand();
    ASSERT_TRUE(pistol.semiAuto);
    const int loaded = pistol.bulletsLeft;
    HoldFire(1.5f);
    // One round for the whole 1.5 s hold; the two separate taps below bring the total spent to
    // three.
    EXPECT_EQ(pistol.bulletsLeft, loaded - 1);
    for (int i = 0; i < 2; ++i) {
        Tap("Fire");
        Seconds(0.3f);
    }
    EXPECT_EQ(pistol.bulletsLeft, loaded - 3);
}

TEST_F(WeaponsTest, AMagazineReloadMovesWhatTheReserveHolds) {
    struct Case {
        int left, reserve, wantLeft, wantReserve;
    };
    // The magazine holds 30. With 2 left it has room for 28: a reserve of 10 goes in whole, giving
    // 12 and 0, while a reserve of 40 gives up 28, leaving 30 and 12. With nothing in reserve
    // nothing moves.
    const Case cases[] = {{2, 10, 12, 0}, {2, 40, 30, 12}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " + " << c.reserve);
        // Each case loads the field again and lets it settle, which also carries it past the two
        // seconds after a load in which no reload starts.
        Field(5, 0);
        WeaponBehavior& m4 = InHand();
        m4.bulletsLeft = c.left;
        m4.ammo = c.reserve;
        Frames(1);
        Tap("Reload");
        // Rounds go in only once the reload time is over.
        Seconds(m4.reloadTime - 0.2f);
        if (c.reserve > 0) {
            EXPECT_EQ(m4.bulletsLeft, c.left);
        }
        // The two waits end about 0.2 s before and 0.2 s after the reload time, leaving room for
        // the frames the tap itself uses.
        Seconds(0.4f);
        EXPECT_EQ(m4.bulletsLeft, c.wantLeft);
        EXPECT_EQ(m4.ammo, c.wantReserve);
        EXPECT_FALSE(m4.reloadState);
    }
}

TEST_F(WeaponsTest, NoReloadStartsWithinTwoSecondsOfTheLoad) {
    // Settling is switched off because it would use up the very two seconds under test.
    Field(5, 0, "", false);
    Frames(2);
    WeaponBehavior& m4 = InHand();
    m4.bulletsLeft = 0;
    Tap("Reload");
    // With the few frames already run this ends roughly 1.55 s after the load, still inside the
    // window. The 0.6 s in the next wait carries it past two seconds, and the rest covers one full
    // reload.
    Seconds(1.5f);
    EXPECT_EQ(m4.bulletsLeft, 0);
    EXPECT_FALSE(Sights().reloading);
    // Once the two seconds are over the empty magazine reloads by itself.
    Seconds(0.6f + m4.reloadTime + 0.1f);
    EXPECT_EQ(m4.bulletsLeft, m4.bulletsPerClip);
}

TEST_F(WeaponsTest, RoundByRoundInsertsOnceAtOnceThenEveryReloadTimeUntilTheReserveIsEmpty) {
    Field(3, 0); // the shotgun
    WeaponBehavior& gun = InHand();
    ASSERT_EQ(gun.bulletsToReload, 1);
    // Three rounds are missing but only two are in reserve, so the reserve runs out first: the tap
    // puts one in at once, the next follows a reload time later, and the magazine stays one short.
    gun.bulletsLeft = gun.bulletsPerClip - 3;
    gun.ammo = 2;
    Frames(1);
    Tap("Reload");
    EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip - 2);
    EXPECT_EQ(gun.ammo, 1);
    Seconds(gun.reloadTime + 0.05f);
    EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip - 1);
    EXPECT_EQ(gun.ammo, 0);
    // Two further reload times would show a third round if the loop kept going without a reserve.
    Seconds(gun.reloadTime * 2.f);
    EXPECT_EQ(gun.bulletsLeft, gun.bulletsPerClip - 1);
    EXPECT_FALSE(gun.reloadState);
    EXPECT_FALSE(Sights().reloading);
}

TEST_F(WeaponsTest, SpreadShrinksCrouchedAndWhileAimingAndStaysInsideItsCone) {
    Field(5, 0);
    WeaponBehavior& m4 = InHand();
    m4.useRecoilIncrease = false; // the first shots of a burst would widen by 1.2
    const float base = m4.shotSpread;
    struct Case {
        bool crouched, zoomed;
        float factor;
    };
    // The two factors multiply: crouching gives 3/4 and aiming 1/3, so both together give 1/4.
    const Case cases[] = {
        {false, false, 1.f}, {true, false, 0.75f}, {false, true, 1.f / 3.f}, {true, true, 0.25f}};
    for (const Case& c : cases) {
        // No frame runs inside this loop, so the crouch and zoom set by hand are still there when
        // SprayDirection reads them.
        Walker().crouched = c.crouched;
        Player().zoomed = c.zoomed;
        m4.bulletsJustFired = 0;
        const glm::vec3 forward = Camera().find_child("Weapons")->transform().forward();
        float widest = 0.f;
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 d = m4.SprayDirection();
            // Rounding can lift the dot product of two nearly parallel unit vectors above 1, where
            // acos gives NaN; the cap makes that an angle of 0.
            widest = std::max(widest, std::acos(std::min(1.f, glm::dot(d, forward))));
        }
        EXPECT_NEAR(m4.shotSpreadAmt, base * c.factor, 1e-6f) << c.crouched << c.zoomed;
        // The offset is at most the spread on each of two axes at one metre.
        EXPECT_LE(widest, std::atan(base * c.factor * std::sqrt(2.f)) + 1e-4f);
        // Without this lower bound a spray that went straight ahead every time would pass the cone
        // check.
        EXPECT_GT(widest, 0.f);
    }
}

TEST_F(WeaponsTest, EightPelletsAtABodyDrawAtMostThreeBloodImpacts) {
    // The body is 4 m wide and high, centred at eye height with its near face 3.75 m away, so the
    // spread cannot carry a pellet past it and all eight count as hits.
    Field(3, 0, Target("Body", {0.f, 1.9f, 4.f}, {4.f, 4.f, 0.5f}, 0, "Flesh"));
    WeaponBehavior& gun = InHand();
    ASSERT_EQ(gun.projectileCount, 8);
    const int impacts = Effects().impactsDrawn;
    Tap("Fire");
    EXPECT_EQ(gun.hitCount, 8);
    EXPECT_EQ(Effects().impactsDrawn - impacts, 3);
    EXPECT_EQ(Effects().marksPlaced, 0); // flesh takes no marks
}

TEST_F(WeaponsTest, AShotThroughWaterHitsWhatIsBelowWithoutAnImpactThere) {
    const std::string crate = R"({"type": "BreakableObject", "hitPoints": 1000})";
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "through water" : "in the open");
        std::string objects = Target("Crate", {0.f, 1.9f, 10.f}, {3.f, 3.f, 1.f}, 0, "Dirt", crate);
        // The pond is a trigger reaching from 4 m to 6 m, and the crate's near face is at 9.5 m,
        // so the shot crosses the whole pond first.
        if (water) objects += ", " + Target("Pond", {0.f, 1.9f, 5.f}, {6.f, 6.f, 2.f}, 0, "Water", "", true);
        // Loading the field for each pass gives it new effect counters, which is why the totals
        // below are compared directly and not as differences.
        Field(0, 1, objects);
        WeaponBehavior& pistol = InHand();
        auto& target = *engine().find("Crate")->get_component<BreakableObject>();
        Tap("Fire");
        // The same loss is expected in both passes: water takes nothing off the damage.
        EXPECT_FLOAT_EQ(target.hitPoints, 1000.f - static_cast<float>(pistol.damage));
        EXPECT_EQ(Effects().impactsDrawn, 1); // the splash, or the crate
        EXPECT_EQ(Effects().marksPlaced, water ? 0 : 1);
    }
}

TEST_F(WeaponsTest, ReloadingTheSniperLowersTheScope) {
    PlayerPref::primarygun = 6;
    // The scope is raised and lowered through the mission manager, so this needs the mission and
    // not the bare field. The primary gun is chosen before the load, which reads it.
    Load(Mission1);
    Seconds(2.1f);
    ASSERT_EQ(PlayerPref::CurrentWeaponName, "Sniper");
    Tap("Zoom");
    ASSERT_TRUE(PlayerPref::IsZoom);
    // One round leaves room for a reload without emptying the magazine, since an empty one would
    // reload by itself and the tap would prove nothing.
    InHand().bulletsLeft = 1;
    Tap("Reload");
    // The scope flag and the player's own zoom can differ, as after a long hold of the zoom
    // button, so each is checked.
    EXPECT_FALSE(PlayerPref::IsZoom);
    EXPECT_FALSE(Player().zoomed);
    EXPECT_TRUE(Sights().reloading);
}

TEST_F(WeaponsTest, TheKnifeStrikesOnlyWithinItsReach) {
    Field(0, 1,
          Target("Crate", {0.f, 1.9f, 1.4f}, {0.6f, 0.6f, 0.6f}, 0, "Wood",
                 R"({"type": "BreakableObject", "hitPoints": 1000})"));
    Tap("Select Weapon 1");
    Seconds(1.f);
    ASSERT_EQ(PlayerPref::CurrentWeaponName, "Knife");
    WeaponBehavior& knife = InHand();
    eng::SceneObject& crate = *engine().find("Crate");
    auto& breakable = *crate.get_component<BreakableObject>();
    Tap("Fire");
    EXPECT_FLOAT_EQ(breakable.hitPoints, 1000.f - static_cast<float>(knife.damage));
    EXPECT_EQ(knife.bulletsLeft, knife.bulletsPerClip); // a blade spends nothing
    // The crate is 0.6 m deep, so its near face ends up at the knife's range plus 1.2 m: for a
    // range of 1.5 m that is 2.7 m.
    crate.transform().set_position({0.f, 1.9f, 1.f + knife.range + 0.5f});
    // The pause separates the two strikes; otherwise unchanged hit points could just mean the
    // second came too soon.
    Seconds(1.f);
    const float before = breakable.hitPoints;
    Tap("Fire");
    EXPECT_FLOAT_EQ(breakable.hitPoints, before);
}

TEST_F(WeaponsTest, NoShotWhileSprintingOrUnderWaterAndNoneUntilTheRecoveryAfterASprint) {
    Field(5, 0);
    WeaponBehavior& m4 = InHand();
    input().set_axis("Joystick Move Y", 1.f);
    Seconds(1.f);
    ASSERT_TRUE(Walker().sprintActive);
    const int loaded = m4.bulletsLeft;
    HoldFire(0.3f);
    EXPECT_EQ(m4.bulletsLeft, loaded);
    input().set_axis("Joystick Move Y", 0.f);
    // The second of standing still covers both the end of the sprint and the recovery after it.
    Seconds(1.f);
    HoldFire(0.05f);
    EXPECT_LT(m4.bulletsLeft, loaded);

    Load(ProvingGround);
    Teleport({30.f, 0.6f, 22.f}); // the bottom of the basin
    Seconds(2.5f);
    ASSERT_TRUE(Walker().holdingBreath);
    // This is the weapon of the newly loaded scene; m4 still refers to the one on the field.
    WeaponBehavior& underWater = InHand();
    const int left = underWater.bulletsLeft;
    input().press("Fire");
    Frames(3);
    // The trigger has to be down when this is read: the state clears again in the frame after the
    // release.
    EXPECT_TRUE(underWater.waterFireState);
    input().release("Fire");
    Frames(1);
    EXPECT_EQ(underWater.bulletsLeft, left);
    EXPECT_FALSE(underWater.waterFireState);
}

TEST_F(WeaponsTest, EjectedShellsFallToTheGroundAndGoBackToThePool) {
    Field(5, 0);
    WeaponBehavior& m4 = InHand();
    // Read before the shot, while it still names the pooled shell that the shot will take.
    const int nextShell = Pool().objRegistry[2].nextActive;
    Tap("Fire");
    eng::SceneObject& shell = *Pool().objRegistry[2].pooledObjs[static_cast<size_t>(nextShell)];
    ASSERT_TRUE(shell.active_self());
    Seconds(1.5f);
    EXPECT_NEAR(shell.transform().position().y, 0.01f, 0.02f); // lying on the field
    // Together with the 1.5 s already waited this exceeds the shell's lifetime, so it must be back
    // in the pool.
    Seconds(m4.shellDuration);
    EXPECT_FALSE(shell.active_self());
}

TEST_F(WeaponsTest, AnArrowSticksDealsItsPullDamageBecomesAPickupAndFallsWhenWhatHeldItBreaks) {
    const std::string arrow =
        R"({"name": "Arrow", "position": [0, 1.9, 2], "components": [{"type": "Rigidbody", "mass": 0.1, "use_gravity": false},
            {"type": "BoxCollider", "size": [0.02, 0.02, 0.6]}, {"type": "AmmoPickup", "enabled": false}, {"type": "ArrowObject"}],
            "children": [{"name": "Shaft", "scale": [0.02, 0.02, 0.6], "components": [{"type": "MeshRenderer", "color": [0.5, 0.4, 0.3, 1]}]}]})";
    // The crate's near face is at 7.5 m and the arrow starts at 2 m without gravity, so at 30 m/s
    // it strikes after about 0.2 s, well within the half second allowed.
    Field(0, 1,
          Target("Crate", {0.f, 1.9f, 8.f}, {1.f, 1.f, 1.f}, 0, "Wood",
                 R"({"type": "BreakableObject", "hitPoints": 1000})") +
              ", " + arrow);
    // In reach of the reticle, but an arrow in flight is no pickup yet.
    ASSERT_NE(engine().find("Arrow"), nullptr);
    eng::SceneObject& obj = *engine().find("Arrow");
    auto& a = *obj.get_component<ArrowObject>();
    a.InitializeProjectile();
    a.damageAddAmt = a.damageAdd * 1.f; // a full pull
    a.velFactor = 1.f;
    obj.get_component<eng::Rigidbody>()->set_velocity({0.f, 0.f, 30.f});
    Seconds(0.5f);
    ASSERT_TRUE(a.hit);
    // A full pull deals 70, and 1000 less 70 is 930.
    EXPECT_FLOAT_EQ(engine().find("Crate")->get_component<BreakableObject>()->hitPoints, 930.f);
    EXPECT_EQ(obj.tag(), "Usable");
    EXPECT_TRUE(obj.get_component<eng::Rigidbody>()->is_kinematic);
    EXPECT_TRUE(obj.get_component<AmmoPickup>()->enabled());
    ASSERT_NE(obj.parent(), nullptr);
    // The arrow hangs from an object in between, which is itself the crate's child.
    EXPECT_EQ(obj.parent()->parent(), engine().find("Crate"));

    // Breaking the crate lets the arrow go rather than taking it along.
    engine().find("Crate")->get_component<BreakableObject>()->ApplyDamage(1000.f);
    Frames(2);
    ASSERT_EQ(engine().find("Crate"), nullptr);
    // This must stop the test if the arrow went with the crate, because a and obj would then refer
    // to destroyed objects.
    ASSERT_NE(engine().find("Arrow"), nullptr);
    EXPECT_TRUE(a.falling);
    EXPECT_EQ(obj.parent(), nullptr);
    EXPECT_FALSE(obj.get_component<eng::Rigidbody>()->is_kinematic);
}
