// Barrels and grenades: the delay after the emptying shot, the fall-off of the blast, cover,
// the push, chains of barrels, the armour a blast pierces, removal and the grenade's fuse.
#include "HazardFixture.h"

#include "game/enemies/CharacterDamage.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/GrenadeObject.h"

#include <glm/geometric.hpp>

namespace {

class ExplosiveTest : public HazardTest {
public:
    // A barrel in the open, 40 m from the player.
    ExplosiveObject& Barrel(glm::vec3 position = {40, 0.6f, 0}) {
        return *Spawn("prefabs/hazards/barrel.json", position).get_component<ExplosiveObject>();
    }
    // A barrel that takes blasts without going off: what a blast dealt is what it lost.
    ExplosiveObject& Target(glm::vec3 position) {
        ExplosiveObject& e = Barrel(position);
        e.hitPoints = 10000;
        return e;
    }
    static float Dealt(const ExplosiveObject& target) { return 10000 - target.hitPoints; }
};

TEST_F(ExplosiveTest, TheEmptyingShotSetsTheBarrelOffAfterItsDelay) {
    PlayArena();
    ExplosiveObject& barrel = Barrel();
    ExplosiveObject& near = Target({43.5f, 0.6f, 0});
    Frames(1);
    barrel.ApplyDamage(60);
    EXPECT_FALSE(barrel.detonated);
    barrel.ApplyDamage(40); // exactly to 0
    EXPECT_TRUE(barrel.detonated);
    Seconds(0.17f);
    EXPECT_FLOAT_EQ(Dealt(near), 0.f);
    Seconds(0.05f);
    EXPECT_FLOAT_EQ(Dealt(near), 100.f); // half the radius away: half the damage
    EXPECT_TRUE(barrel.audioPlayed);
    barrel.ApplyDamage(500); // a second set-off does nothing
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Dealt(near), 100.f);
}

TEST_F(ExplosiveTest, DamageFallsOffLinearlyAndBelowOneIsNotDealt) {
    PlayArena();
    ExplosiveObject& barrel = Barrel({40, 0.6f, 0});
    struct Case {
        glm::vec3 direction;
        float distance, dealt;
    };
    // Each in its own direction, so none shields another.
    const Case cases[] = {
        {{1, 0, 0}, 1.75f, 150.f},         {{-1, 0, 0}, 3.5f, 100.f}, {{0, 0, 1}, 5.25f, 50.f},
        {{0, 0, -1}, 6.98f, 0.f}, // 0.57 by the formula: below 1, not dealt
        {{0.7071f, 0, 0.7071f}, 7.f, 0.f},
    };
    std::vector<ExplosiveObject*> targets;
    for (const Case& c : cases)
        targets.push_back(&Target(barrel.transform().position() + c.direction * c.distance));
    Frames(1);
    barrel.ApplyDamage(100);
    Seconds(0.3f);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(Dealt(*targets[i]), cases[i].dealt, 0.05f) << "at " << cases[i].distance << " m";
}

TEST_F(ExplosiveTest, TheVictimsLayerDecidesWhoTakesTheDamage) {
    PlayArena();
    ExplosiveObject& barrel = Barrel({40, 0.6f, 0});
    eng::SceneObject* npc = engine().active_scene()->create_object("Enemy");
    npc->set_layer(13);
    npc->transform().set_position({43.5f, 0.6f, 0});
    npc->add_component<eng::CapsuleCollider>();
    auto* character = npc->add_component<CharacterDamage>();
    ExplosiveObject& elsewhere = Target({40, 0.6f, 3.5f});
    elsewhere.object().set_layer(5); // an explosive off the scenery layer takes no blast damage
    Frames(1);
    barrel.ApplyDamage(100);
    Seconds(0.25f);
    EXPECT_NEAR(character->hitPoints, 0.f, 1e-3f); // 100 of its 100
    EXPECT_FLOAT_EQ(Dealt(elsewhere), 0.f);
}

TEST_F(ExplosiveTest, CoverShieldsFromDamageAndPush) {
    PlayArena();
    ExplosiveObject& barrel = Barrel({40, 0.6f, 0});
    ExplosiveObject& hidden = Target({44, 0.6f, 0});
    Wall({42, 1, 0}, {0.3f, 3, 3});
    // Two loose crates, one behind the wall and one in the open.
    auto crate = [&](glm::vec3 at) -> eng::Rigidbody& {
        eng::SceneObject* obj = engine().active_scene()->create_object("Crate");
        obj->set_layer(1);
        obj->transform().set_position(at);
        obj->add_component<eng::BoxCollider>();
        auto* body = obj->add_component<eng::Rigidbody>();
        body->mass = 2;
        return *body;
    };
    eng::Rigidbody& open = crate({40, 0.5f, 4});
    eng::Rigidbody& covered = crate({44, 0.5f, 0.8f});
    Seconds(0.5f); // the crates settle
    barrel.ApplyDamage(100);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Dealt(hidden), 0.f);
    EXPECT_GT(open.velocity().z, 1.f); // pushed away from the blast
    EXPECT_LT(glm::length(covered.velocity()), 0.1f);
}

TEST_F(ExplosiveTest, BarrelsChainOneDelayApart) {
    PlayArena();
    ExplosiveObject& first = Barrel({40, 0.6f, 0});
    ExplosiveObject& second = Barrel({43, 0.6f, 0});
    // Behind the second barrel as seen from the first: only the second's blast reaches it.
    ExplosiveObject& third = Barrel({46, 0.6f, 0});
    Frames(1);
    first.ApplyDamage(100);
    Seconds(0.22f);
    EXPECT_TRUE(second.detonated); // 114 of 200 at 3 m
    EXPECT_FALSE(third.detonated);
    Seconds(0.2f);
    EXPECT_TRUE(third.detonated);
    EXPECT_FALSE(third.audioPlayed);
    Seconds(0.2f);
    EXPECT_TRUE(third.audioPlayed);
}

TEST_F(ExplosiveTest, ABarrelBlastPiercesRunningArmour) {
    PlayArena();
    ExplosiveObject& barrel = Barrel({3.5f, 1, 0});
    Frames(1);
    PlayerPref::IsPickArmor = true; // an armour charge on
    barrel.ApplyDamage(100);
    Seconds(0.25f);
    EXPECT_FALSE(PlayerPref::IsPickArmor);
    EXPECT_NEAR(Player().hitPoints, 0.f, 0.5f); // 100 of 100, none absorbed
}

TEST_F(ExplosiveTest, AnExplodedBarrelStopsBlockingAndGoesOnceItsSoundEnds) {
    PlayArena();
    ExplosiveObject& barrel = Barrel({40, 0.6f, 0});
    eng::Ref<eng::SceneObject> obj = &barrel.object();
    Frames(1);
    barrel.ApplyDamage(100);
    Seconds(0.25f);
    EXPECT_FALSE(obj->get_component<eng::CapsuleCollider>()->enabled());
    EXPECT_FALSE(obj->find_child("Body")->get_component<eng::MeshRenderer>()->enabled());
    EXPECT_TRUE(barrel.aSource->is_playing());
    Seconds(2.f);
    EXPECT_TRUE(obj); // the blast sound (2.5 s) still plays
    Seconds(0.8f);
    EXPECT_FALSE(obj);
}

class GrenadeTest : public ExplosiveTest {
public:
    // A grenade as the weapon throws it: an explosive with a fuse, enabled once placed.
    GrenadeObject& Grenade(glm::vec3 position, float fuse, int poolIndex = 0) {
        eng::SceneObject* obj = engine().active_scene()->create_object("Grenade");
        obj->set_active(false);
        obj->transform().set_position(position);
        obj->add_component<eng::CapsuleCollider>()->set_enabled(true);
        auto* explosive = obj->add_component<ExplosiveObject>();
        explosive->hitPoints = 1;
        explosive->radius = 5;
        explosive->objectPoolIndex = poolIndex;
        auto* fuseComponent = obj->add_component<GrenadeObject>();
        fuseComponent->fuseTimeAmt = fuse;
        obj->set_active(true);
        return *fuseComponent;
    }
};

TEST_F(GrenadeTest, TheFuseDetonatesOnceAtItsTime) {
    PlayArena();
    GrenadeObject& grenade = Grenade({40, 0.6f, 0}, 2.f);
    ExplosiveObject& target = Target({42.5f, 0.6f, 0});
    ExplosiveObject& explosive = *grenade.ExplosiveObjectComponent;
    Seconds(1.95f);
    EXPECT_FALSE(explosive.detonated);
    Seconds(0.1f);
    EXPECT_TRUE(explosive.detonated);
    Seconds(0.3f);
    EXPECT_NEAR(Dealt(target), 100.f, 0.5f); // 2.5 of 5 m
    Seconds(3.f);
    EXPECT_NEAR(Dealt(target), 100.f, 0.5f);
}

TEST_F(GrenadeTest, TheGrenadeUpgradeRaisesItsStrengthOnceEachThrow) {
    PlayArena();
    struct Case {
        int level;
        float damage, force;
    };
    for (const Case& c : {Case{0, 200, 15}, Case{1, 220, 16}, Case{2, 240, 18}, Case{4, 280, 21}}) {
        store().set_int("upgradegrenade", c.level);
        GrenadeObject& grenade = Grenade({40, 0.3f, 0}, 10.f);
        ExplosiveObject& e = *grenade.ExplosiveObjectComponent;
        EXPECT_FLOAT_EQ(e.explosionDamage, c.damage) << "level " << c.level;
        EXPECT_FLOAT_EQ(e.blastForce, c.force) << "level " << c.level;
        grenade.object().set_active(false); // back in the pool, then thrown again
        grenade.object().set_active(true);
        EXPECT_FLOAT_EQ(e.explosionDamage, c.damage) << "level " << c.level << ", thrown again";
    }
}

TEST_F(GrenadeTest, APooledGrenadeReArmsWhenItsBlastIsOver) {
    PlayArena();
    GrenadeObject& grenade = Grenade({40, 0.3f, 0}, 0.5f, 3);
    ExplosiveObject& e = *grenade.ExplosiveObjectComponent;
    Seconds(0.8f);
    EXPECT_TRUE(e.detonated);
    Seconds(0.5f); // no sound on this one: the next clean-up look finds it over
    EXPECT_FALSE(e.detonated);
    EXPECT_FALSE(e.audioPlayed);
    EXPECT_FLOAT_EQ(e.hitPoints, 1.f);
    EXPECT_FALSE(grenade.object().active_self()); // no pool in the arena: out of play
    grenade.object().set_active(true);            // lent out again: a fresh fuse
    Seconds(0.4f);
    EXPECT_FALSE(e.detonated);
    Seconds(0.2f);
    EXPECT_TRUE(e.detonated);
}

} // namespace
