// What was stuck in something that goes away outlives it: arrows drop to the ground as
// pickups, pooled bullet marks go back to the pool. A character's swap death, a barrel's
// removal after its blast.
#include "tests/game/enemies/EnemyFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/weapons/ArrowObject.h"

namespace {

class StuckObjectsTest : public EnemyTest {
public:
    static std::string Arrow() {
        return R"({"name": "Arrow", "position": [0, 1.2, 4], "components": [
            {"type": "Rigidbody", "mass": 0.1, "use_gravity": false},
            {"type": "BoxCollider", "size": [0.02, 0.02, 0.6]}, {"type": "AmmoPickup", "enabled": false},
            {"type": "ArrowObject"}]})";
    }
    // Shoots the arrow straight down +Z from where it lies into whatever is in front of it.
    ArrowObject& StickArrow() {
        eng::SceneObject& obj = *Obj("Arrow");
        auto& arrow = *obj.get_component<ArrowObject>();
        arrow.InitializeProjectile();
        eng::RaycastHit hit;
        EXPECT_TRUE(eng::physics().raycast(obj.transform().position(), {0.f, 0.f, 1.f}, hit, 20.f,
                                           arrow.rayMask, eng::QueryTriggers::ignore));
        arrow.HitTarget(hit);
        EXPECT_TRUE(arrow.hit);
        EXPECT_NE(obj.parent(), nullptr) << "stuck to what it hit";
        return arrow;
    }
    static void ExpectDropped(ArrowObject& arrow) {
        eng::SceneObject& obj = arrow.object();
        EXPECT_EQ(obj.parent(), nullptr);
        EXPECT_TRUE(arrow.falling);
        EXPECT_EQ(obj.tag(), "Usable");
        EXPECT_FALSE(obj.get_component<eng::Rigidbody>()->is_kinematic);
        EXPECT_FALSE(obj.get_component<eng::BoxCollider>()->is_trigger);
    }
};

TEST_F(StuckObjectsTest, ASwapDeathDropsTheArrowsStuckInTheCharacter) {
    const std::string dead =
        R"({"name": "Templates", "active": false, "children": [{"name": "DeadSoldier"}]})";
    const std::string soldier = R"({"prefab": "prefabs/enemies/soldier.json", "position": [0, 0, 10],
      "components": [{"type": "AI", "standWatch": true},
                     {"type": "CharacterDamage", "DoNotUsetRegdoll": true, "deadReplacement": "/Templates/DeadSoldier"}]})";
    LoadArena(dead + ", " + soldier + ", " + Arrow(), {0.f, 1.f, -30.f});
    Frames(2);
    const eng::Ref<eng::SceneObject> enemy = Obj("Enemy");
    ASSERT_TRUE(enemy);
    ArrowObject& arrow = StickArrow();
    const eng::Ref<eng::SceneObject> arrowObj = &arrow.object();
    CharacterDamage& hp = *enemy->get_component<CharacterDamage>();
    hp.ApplyDamage(500.f, glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 1.f, 0.f), nullptr, false, false);
    Frames(2);
    EXPECT_FALSE(enemy) << "the character is gone";
    ASSERT_TRUE(arrowObj) << "the arrow is not";
    ExpectDropped(arrow);
}

TEST_F(StuckObjectsTest, ABlownUpBarrelGivesBackItsMarksAndDropsItsArrows) {
    LoadArena(R"({"prefab": "prefabs/hazards/barrel.json", "position": [0, 0.6, 10]}, )" + Arrow(),
              {0.f, 1.f, -30.f});
    Frames(2);
    const eng::Ref<eng::SceneObject> barrel = Obj("Barrel");
    ASSERT_TRUE(barrel);
    AzuObjectPool& pool = *AzuObjectPool::instance;
    const eng::Ref<eng::SceneObject> mark =
        pool.SpawnPooledObj(1, {0.f, 0.6f, 9.6f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_TRUE(mark);
    mark->set_parent(barrel.get()); // as a bullet mark is left on what it marks
    ArrowObject& arrow = StickArrow();
    const eng::Ref<eng::SceneObject> arrowObj = &arrow.object();

    barrel->get_component<ExplosiveObject>()->ApplyDamage(500.f);
    Seconds(4.f); // the blast, then its sound, then the barrel goes
    EXPECT_FALSE(barrel);
    ASSERT_TRUE(mark) << "the mark went back to the pool, not with the barrel";
    EXPECT_EQ(mark->parent(), &pool.object());
    EXPECT_FALSE(mark->active_self());
    EXPECT_EQ(pool.KindOf(mark.get()), 1);
    ASSERT_TRUE(arrowObj);
    ExpectDropped(arrow);
}

} // namespace
