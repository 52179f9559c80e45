// Ammunition, health, weapon, food and drink pickups; the pool and the one-shot sound; the
// scenery that shots break.
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/enemies/TempAudioTimer.h"
#include "game/mission/AmmoPickup.h"
#include "game/mission/DrinkPickup.h"
#include "game/mission/FoodPickup.h"
#include "game/mission/HealthPickup.h"
#include "game/mission/WeaponPickup.h"
#include "game/scenery/AppleFall.h"
#include "game/scenery/BreakableObject.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace {

// A pickup prefab placed out of the reticle's way.
std::string Placed(const char* prefab, const char* name, glm::vec3 at) {
    // Both strings go into the JSON unescaped, and snprintf cuts the text at 255 characters, so a
    // name with quotes or a very long one would give a scene that doesn't parse.
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"({"prefab": "prefabs/pickups/%s.json", "name": "%s", "position": [%g, %g, %g]})", prefab,
                  name, at.x, at.y, at.z);
    return buf;
}

} // namespace

TEST_F(WeaponsTest, AnAmmoBoxFillsTheWeaponInHandUpToItsMaximumOrStays) {
    Field(5, 0, Placed("ammo_box", "Box", {6.f, 0.f, -6.f}));
    WeaponBehavior& m4 = InHand();
    auto& box = *engine().find("Box")->get_component<AmmoPickup>();
    // With 110 as the maximum, the second pickup starts at 100 and has room for only 10. The box
    // adds 30 in the reticle test below, so ending at 110 rather than 130 shows the cap.
    m4.maxAmmo = 110;
    m4.ammo = 110;
    box.PickUpItem();
    Frames(1);
    // An assertion, not an expectation: box refers into this object and is used again below, so
    // the test must stop if the box has gone.
    ASSERT_NE(engine().find("Box"), nullptr); // full: nothing happens
    EXPECT_EQ(m4.ammo, 110);
    m4.ammo = 100;
    box.PickUpItem();
    Frames(1);
    EXPECT_EQ(m4.ammo, 110);
    EXPECT_EQ(engine().find("Box"), nullptr);
}

TEST_F(WeaponsTest, TheReticleOnAnAmmoBoxWithinReachTakesIt) {
    Field(5, 0, Placed("ammo_box", "Box", {0.f, 0.f, 0.9f}));
    // Over the 0.9 m to the box, a line of sight 61° down drops 0.9 × tan 61°, about 1.6 m.
    Look().rotationY = -61.f; // looking down at the box at the player's feet
    WeaponBehavior& m4 = InHand();
    m4.ammo = 10;
    // Nothing here calls PickUpItem; the frames of this half second have to bring the pickup about
    // through the reticle alone.
    Seconds(0.5f);
    EXPECT_EQ(m4.ammo, 40);
    EXPECT_EQ(engine().find("Box"), nullptr);
}

TEST_F(WeaponsTest, AHealthPackHealsAndGoesButStaysAtFullHealth) {
    Field(0, 1, Placed("health_pack", "Pack", {6.f, 0.f, -6.f}));
    auto& pack = *engine().find("Pack")->get_component<HealthPickup>();
    const eng::Ref<eng::SceneObject> player(&Body());
    Player().hitPoints = 100.f;
    pack.PickUpItem(player);
    Frames(1);
    ASSERT_NE(engine().find("Pack"), nullptr);
    // From 50 the pack's 25 points end at 75, clear of the 100 at which it was refused, so the
    // exact amount healed shows.
    Player().hitPoints = 50.f;
    pack.PickUpItem(player);
    Frames(1);
    EXPECT_FLOAT_EQ(Player().hitPoints, 75.f);
    EXPECT_EQ(engine().find("Pack"), nullptr);
}

TEST_F(WeaponsTest, WeaponPickupsTopUpAWeaponCarriedOrTakeTheWeaponInHandsPlace) {
    Field(0, 1,
          Placed("m1911_pickup", "Carried", {6.f, 0.f, -6.f}) + ", " +
              Placed("ak47_pickup", "New", {-6.f, 0.f, -6.f}));
    // Carried with a full reserve: the full sound, and the pickup stays.
    WeaponBehavior& pistol = At(M1911);
    pistol.ammo = pistol.maxAmmo;
    engine().find("Carried")->send_message("PickUpItem");
    Frames(1);
    ASSERT_NE(engine().find("Carried"), nullptr);
    // Starting from an empty reserve, the result is just what the pickup adds: one clip.
    pistol.ammo = 0;
    engine().find("Carried")->send_message("PickUpItem");
    Frames(1);
    EXPECT_EQ(pistol.ammo, pistol.bulletsPerClip);
    EXPECT_EQ(engine().find("Carried"), nullptr);

    // Every slot taken: the weapon in hand is dropped and the new one drawn.
    Weapons().maxWeapons = 2;
    // The limit of two is already reached, so taking the AK47 has to cost the M1911 its place.
    // totalWeapons therefore stays at 2 after the swap, and an object named Drop appears in the
    // scene.
    engine().find("New")->send_message("PickUpItem");
    Seconds(1.f);
    EXPECT_FALSE(At(M1911).haveWeapon);
    EXPECT_TRUE(At(AK47).haveWeapon);
    EXPECT_EQ(Weapons().currentWeapon, AK47);
    EXPECT_EQ(Weapons().totalWeapons, 2);
    EXPECT_EQ(engine().find("New"), nullptr);
    EXPECT_NE(engine().find("Drop"), nullptr);
}

TEST_F(WeaponsTest, ADroppedWeaponDisappearsAfterItsTimeUnlessTakenFirst) {
    Field(0, 1, Placed("mp5_pickup", "Dropped", {6.f, 0.f, -6.f}));
    auto& pickup = *engine().find("Dropped")->get_component<WeaponPickup>();
    // The test starts the countdown itself, with 30 s. The waits below check at 29 s and again at
    // 30.2 s, so the pickup must go between those two moments.
    pickup.start_routine("DestroyWeapon", pickup.DestroyWeapon(30.f));
    Seconds(29.f);
    EXPECT_NE(engine().find("Dropped"), nullptr);
    Seconds(1.2f);
    EXPECT_EQ(engine().find("Dropped"), nullptr);
}

TEST_F(WeaponsTest, FoodAndDrinkTakeHungerAndThirstAndHealOnlyWhenTracked) {
    Field(0, 1,
          Placed("food", "Food", {6.f, 0.f, -6.f}) + ", " + Placed("drink", "Drink", {-6.f, 0.f, -6.f}));
    Player().usePlayerHunger = false;
    engine().find("Food")->send_message("PickUpItem");
    Frames(1);
    ASSERT_NE(engine().find("Food"), nullptr); // not hungry: it stays
    // Tracking is now on for both needs, with values that tell the effects apart: hunger goes from
    // 10 to 0, thirst from 40 to 25, and health from 98 to 100.
    Player().usePlayerHunger = true;
    Player().hungerPoints = 10.f;
    Player().usePlayerThirst = true;
    Player().thirstPoints = 40.f;
    Player().hitPoints = 98.f;
    // Both messages go out before the next frame, so the health checked below is the result of
    // food and drink together.
    engine().find("Food")->send_message("PickUpItem");
    engine().find("Drink")->send_message("PickUpItem");
    Frames(1);
    EXPECT_FLOAT_EQ(Player().hungerPoints, 0.f);
    EXPECT_FLOAT_EQ(Player().thirstPoints, 25.f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
    EXPECT_EQ(engine().find("Food"), nullptr);
    EXPECT_EQ(engine().find("Drink"), nullptr);
}

TEST_F(WeaponsTest, ThePoolIsARingAndReplacesWhatWasDestroyed) {
    Field(0, 1, "", false);
    AzuObjectPool& pool = Pool();
    MultiDimensionalPool& marks = pool.objRegistry[1];
    const int size = static_cast<int>(marks.pooledObjs.size());
    // With a single mark the loop below would not run, and getting the same object back would say
    // nothing about the order.
    ASSERT_GT(size, 1);
    eng::SceneObject* first = pool.SpawnPooledObj(1, {1.f, 2.f, 3.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->active_self());
    EXPECT_EQ(first->transform().position(), glm::vec3(1.f, 2.f, 3.f));
    // Starts at 1 because first has already used one turn. In a pool of 4, three more calls hand
    // out the rest and the fifth comes round to first, although nobody gave it back.
    for (int i = 1; i < size; ++i)
        pool.SpawnPooledObj(1, {}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(pool.SpawnPooledObj(1, {}, glm::quat(1.f, 0.f, 0.f, 0.f)), first); // the oldest again

    // A lent-out mark destroyed with what it was stuck to is replaced when its turn comes.
    eng::SceneObject* doomed = marks.pooledObjs[static_cast<size_t>(marks.nextActive)].get();
    // nextActive picks the mark whose turn is next, so the very next spawn meets the destroyed
    // entry. The frame in between lets the destruction take effect.
    engine().active_scene()->destroy(*doomed);
    Frames(1);
    eng::SceneObject* fresh = pool.SpawnPooledObj(1, {}, glm::quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->active_self());
    // The replacement must be known to the pool as kind 1 like the mark it stands in for.
    EXPECT_EQ(pool.KindOf(fresh), 1);

    // Giving a mark back switches it off and hangs it under the pool's own object again, away from
    // whatever it was attached to.
    pool.RecyclePooledObj(1, fresh);
    EXPECT_FALSE(fresh->active_self());
    EXPECT_EQ(fresh->parent(), &pool.object());
    EXPECT_EQ(pool.SpawnPooledObj(7, {}, glm::quat(1.f, 0.f, 0.f, 0.f)), nullptr); // no such kind
}

TEST_F(WeaponsTest, AOneShotSoundPlaysWhereAskedAndGoesBackToThePoolAfterItsClip) {
    Field(0, 1, "", false);
    eng::AudioSource* source = PlayAudioAtPos::PlayClipAt(eng::AssetRef{"sounds/explosion"}, {5.f, 1.f, 5.f},
                                                          0.5f, 1.f, 0.9f, 2.f, 50.f);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->is_playing());
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->pitch, 0.9f);
    EXPECT_FLOAT_EQ(source->min_distance, 2.f);
    EXPECT_FLOAT_EQ(source->max_distance, 50.f);
    EXPECT_EQ(source->object().transform().position(), glm::vec3(5.f, 1.f, 5.f));
    EXPECT_EQ(Pool().KindOf(&source->object()), 0);
    const float length = source->clip_length();
    // Keeps the first wait positive: it is the clip's length less 0.3 s.
    ASSERT_GT(length, 0.5f);
    Seconds(length - 0.3f);
    EXPECT_TRUE(source->object().active_self());
    // The two waits add up to the length plus 0.1 s. For a clip of 2 s, the source is still active
    // at 1.7 s and switched off by 2.1 s. It is switched off, not destroyed, so the pointer can
    // still be read.
    Seconds(0.4f);
    EXPECT_FALSE(source->object().active_self());
}

TEST_F(WeaponsTest, ShotsBreakCratesAndKnockApplesDown) {
    // The apple's body starts kinematic and without gravity, so it hangs still until a hit makes
    // AppleFall release it.
    const std::string objects =
        Target("Crate", {0.f, 1.9f, 6.f}, {1.f, 1.f, 1.f}, 1, "Wood",
               R"({"type": "BreakableObject", "hitPoints": 40})") +
        ", " +
        Target("Apple", {3.f, 1.9f, 6.f}, {0.5f, 0.5f, 0.5f}, 0, "Untagged",
               R"({"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}, {"type": "AppleFall"})");
    Field(5, 0, objects);
    WeaponBehavior& m4 = InHand();
    // Without spread the shots follow the line of sight, so each hit depends only on where the
    // player looks.
    m4.shotSpread = 0.f;
    auto& crate = *engine().find("Crate")->get_component<BreakableObject>();
    Tap("Fire");
    EXPECT_FLOAT_EQ(crate.hitPoints, 40.f - static_cast<float>(m4.damage));
    EXPECT_EQ(Effects().marksPlaced, 1);
    Seconds(0.5f);
    Tap("Fire");
    Frames(1);
    // Two shots use up the 40 hit points. The crate reference is dead from here on and must not be
    // read again.
    EXPECT_EQ(engine().find("Crate"), nullptr);
    // The mark stuck to the crate went back to the pool before the crate went.
    for (auto& mark : Pool().objRegistry[1].pooledObjs)
        EXPECT_TRUE(mark) << "a mark died with the crate";

    // The angle is atan(3 / 6), about 26.57°.
    Look().rotationX = 26.57f; // towards the apple, 3 m right and 6 m ahead
    Seconds(1.5f);
    auto& apple = *engine().find("Apple")->get_component<AppleFall>();
    Tap("Fire");
    EXPECT_TRUE(apple.fallen);
    EXPECT_GT(Player().hitTime, Now() - 0.1f); // the hit marker
    const float y = engine().find("Apple")->transform().position().y;
    Seconds(0.5f);
    // Half a second of free fall at 9.81 m/s² is about 1.2 m, so 0.3 m leaves ample margin while
    // still ruling out an apple that merely twitched.
    EXPECT_LT(engine().find("Apple")->transform().position().y, y - 0.3f);
}
