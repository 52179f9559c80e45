// Damage, hit zones and death of the soldier prefab, in the skirmish arena (which has the
// mission manager, so kills and hit zones reach the profile through the real chain).
#include "tests/game/enemies/EnemyFixture.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/store/ProfileStore.h"
#include "game/enemies/FacingtoCanera.h"
#include "game/enemies/RemoveBody.h"
#include "game/mission/WeaponPickup.h"

#include <glm/geometric.hpp>

namespace {
const char* kPatroller = "Enemy"; // the first soldier of the arena (several share the name)
}

TEST_F(EnemyTest, SkirmishLoadsWithEnemiesOnTheMesh) {
    LoadSkirmish();
    Frames(5);
    EXPECT_TRUE(engine().nav().has_mesh());
    ASSERT_EQ(Registry().Npcs.size(), 4u);
    for (auto& npc : Registry().Npcs) {
        ASSERT_TRUE(npc);
        EXPECT_TRUE(npc->agent->is_on_nav_mesh()) << npc->object().name();
    }
    // Several roots share the name "Enemy"; the unique ones are still found by name.
    EXPECT_TRUE(Obj("MachineGun"));
    EXPECT_TRUE(Obj("/MachineGun/Head"));
}

// A killing player shot counts one kill, then its zone: the head counts a head shot, any
// other part a body hit; explosions count the kill only.
TEST_F(EnemyTest, KillingHitsCountTheirZone) {
    struct Case {
        const char* part;
        bool explosion;
        int headShots, bodyHits;
    };
    const Case cases[] = {
        {"Head", false, 1, 0}, {"Chest", false, 0, 1}, {"LegL", false, 0, 1}, {"Head", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.explosion ? " explosion" : " shot"));
        TearDown();
        SetUp();
        LoadSkirmish();
        Frames(2);
        const int killsBefore = PlayerPref::KillEnemy;
        LocationDamage& part = Part(kPatroller, c.part);
        const glm::vec3 from = Camera().transform().position();
        part.ApplyDamage(500.f, glm::normalize(part.transform().position() - from), from,
                         &Camera().transform(), true, c.explosion);
        EXPECT_EQ(PlayerPref::KillEnemy, killsBefore + 1);
        EXPECT_EQ(engine().store().get_int("Total HeadShot"), c.headShots);
        EXPECT_EQ(engine().store().get_int("Total BodyHit"), c.bodyHits);
        // A second hit on the body changes nothing.
        part.ApplyDamage(500.f, glm::vec3(0, 0, 1), from, &Camera().transform(), true, false);
        EXPECT_EQ(PlayerPref::KillEnemy, killsBefore + 1);
        EXPECT_EQ(engine().store().get_int("Total HeadShot"), c.headShots);
    }
}

TEST_F(EnemyTest, ZoneMultiplierAppliesToThePlayerOnly) {
    LoadSkirmish();
    Frames(2);
    CharacterDamage& hp = Health(kPatroller);
    LocationDamage& head = Part(kPatroller, "Head");
    ASSERT_FLOAT_EQ(head.damageMultiplier, 3.f);
    PlayerShot(head, 10.f);
    EXPECT_FLOAT_EQ(hp.hitPoints, 70.f);
    // Another character's shot and a blast take the plain damage.
    eng::Transform& other = Obj("MachineGun")->transform();
    head.ApplyDamage(10.f, glm::vec3(0.f), other.position(), &other, false, false);
    EXPECT_FLOAT_EQ(hp.hitPoints, 60.f);
    head.ApplyDamage(10.f, glm::vec3(0.f), other.position(), nullptr, false, true);
    EXPECT_FLOAT_EQ(hp.hitPoints, 50.f);
    EXPECT_EQ(Brain(kPatroller).power, 50);
}

TEST_F(EnemyTest, BodyPartWithoutBrainLogsAndDealsNothing) {
    LoadSkirmish();
    Frames(2);
    LocationDamage& chest = Part(kPatroller, "Chest");
    chest.AIComponent = nullptr;
    testing::internal::CaptureStdout();
    PlayerShot(chest, 50.f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find(
            "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script "
            "component, please set reference in inspector."),
        std::string::npos);
    EXPECT_FLOAT_EQ(Health(kPatroller).hitPoints, 100.f);
}

// The first hit that finds the character below 65 % turns it on its attacker; hits before
// that do not, and a hunter never switches.
TEST_F(EnemyTest, RetaliationStartsBelowSixtyFivePercent) {
    LoadSkirmish();
    Frames(2);
    AI& brain = Brain(kPatroller);
    LocationDamage& chest = Part(kPatroller, "Chest");
    PlayerShot(chest, 40.f); // 100 before the hit: no retaliation yet
    EXPECT_FALSE(brain.damaged);
    EXPECT_FALSE(brain.playerAttacked);
    PlayerShot(chest, 10.f); // 60 before the hit
    EXPECT_TRUE(brain.damaged);
    EXPECT_TRUE(brain.playerAttacked);
    EXPECT_EQ(brain.target.get(), &Body());
    EXPECT_FLOAT_EQ(brain.targetEyeHeight, Capsule().height * 0.25f);

    // Against another character of a different faction, by its shot.
    AI& guard = Brain("MachineGun");
    guard.factionNum = 3;
    CharacterDamage& guardHp = Health("MachineGun");
    eng::Transform& shooter = brain.transform();
    guardHp.ApplyDamage(70.f, glm::vec3(0.f), shooter.position(), &shooter, false, false);
    EXPECT_FALSE(guard.damaged);
    guardHp.ApplyDamage(1.f, glm::vec3(0.f), shooter.position(), &shooter, false, false);
    EXPECT_TRUE(guard.damaged);
    EXPECT_EQ(guard.TargetAIComponent.get(), &brain);
    EXPECT_EQ(guard.target.get(), &brain.object());

    // A hunter keeps its target whoever hurts it.
    guard.damaged = false;
    guard.huntPlayer = true;
    PlayerShot(Part("MachineGun", "Chest"), 1.f);
    EXPECT_FALSE(guard.damaged);
}

TEST_F(EnemyTest, MeleeHitFromBehindDealsThirtyTwoTimes) {
    LoadSkirmish();
    Frames(2);
    WeaponBehavior& knife = Arm();
    AI& brain = Brain(kPatroller);
    CharacterDamage& hp = Health(kPatroller);
    brain.playerIsBehind = true;
    knife.meleeSwingDelay = 0.f;
    PlayerShot(Part(kPatroller, "Chest"), 1.f); // not a melee weapon: plain damage
    EXPECT_FLOAT_EQ(hp.hitPoints, 99.f);
    knife.meleeSwingDelay = 0.5f;
    PlayerShot(Part(kPatroller, "Chest"), 2.f);
    EXPECT_FLOAT_EQ(hp.hitPoints, 99.f - 64.f);
    EXPECT_TRUE(Player().bulletTimeActive) << "a backstab starts slow motion";
}

TEST_F(EnemyTest, HealthBarShowsTheHealthBeforeEachHit) {
    EXPECT_EQ(FacingtoCanera::Label(100.f, 100.f), "100/100");
    EXPECT_EQ(FacingtoCanera::Label(62.5f, 100.f), "62.5/100");
    EXPECT_EQ(FacingtoCanera::Label(0.f, 100.f), "");
    LoadSkirmish();
    Frames(2);
    auto* bar = Obj(kPatroller)->find_path("powerbar/redbar")->get_component<FacingtoCanera>();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->TotalPoint, 100.f);
    Health(kPatroller).ApplyDamage(40.f, glm::vec3(0.f), glm::vec3(0.f), nullptr, false, false);
    EXPECT_EQ(bar->TextPower->text, "100/100");
    EXPECT_FLOAT_EQ(bar->power, 1.f);
    Health(kPatroller).ApplyDamage(100.f, glm::vec3(0.f), glm::vec3(0.f), nullptr, false, false);
    EXPECT_EQ(bar->TextPower->text, "");
}

// A ragdoll death: bones turn physical, the brain, weapon and agent stop, the rifle drops
// 0.35 m in front as a pickup that goes after gunStayTime, and the body after bodyStayTime.
TEST_F(EnemyTest, RagdollDeathDropsTheRifleAndIsRemovedLater) {
    LoadSkirmish();
    Frames(2);
    eng::SceneObject* soldier = Obj(kPatroller);
    CharacterDamage& hp = *soldier->get_component<CharacterDamage>();
    AI& brain = *soldier->get_component<AI>();
    hp.gunStayTime = 5.f;
    hp.bodyStayTime = 10.f;
    ASSERT_GE(hp.bodies.size(), 2u);
    for (auto& bone : hp.bodies)
        EXPECT_TRUE(bone->is_kinematic);
    const glm::vec3 gunAt = soldier->find_child("Gun")->transform().position();
    const glm::vec3 forward = soldier->transform().forward();
    const eng::Ref<eng::SceneObject> chest = soldier->find_child("Chest");
    const glm::vec3 chestBefore = chest->transform().position();

    PlayerShot(Part(kPatroller, "Chest"), 150.f);
    EXPECT_EQ(soldier->name(), "Deadbody");
    EXPECT_FALSE(brain.enabled());
    EXPECT_FALSE(soldier->get_component<NPCAttack>()->enabled());
    EXPECT_FALSE(brain.agent->enabled());
    EXPECT_TRUE(hp.ragdollActive);
    for (auto& npc : Registry().Npcs)
        EXPECT_NE(npc.get(), &brain) << "the dead leave the registry";
    Frames(2);
    for (auto& bone : hp.bodies)
        EXPECT_FALSE(bone->is_kinematic);
    EXPECT_FALSE(soldier->find_child("Gun")->active_self());
    ASSERT_TRUE(hp.gunInst);
    const eng::Ref<eng::SceneObject> pickup = hp.gunInst;
    EXPECT_TRUE(pickup->get_component<WeaponPickup>());
    EXPECT_NEAR(glm::distance(pickup->transform().position(), gunAt + forward * 0.35f), 0.f, 0.05f);
    Seconds(1.f);
    EXPECT_LT(chest->transform().position().y, chestBefore.y) << "the body falls";
    EXPECT_LT(pickup->transform().position().y, gunAt.y - 0.5f) << "the rifle falls to the ground";
    EXPECT_EQ(hp.bodies.size(), 7u) << "the pickup template is not a bone";

    Seconds(4.5f);
    EXPECT_FALSE(pickup) << "the pickup goes after gunStayTime";
    EXPECT_TRUE(chest);
    Seconds(5.f);
    EXPECT_FALSE(chest) << "the body goes after bodyStayTime";
}

TEST_F(EnemyTest, SwapDeathWithoutRagdollRemovesTheCharacter) {
    LoadSkirmish();
    Frames(2);
    const eng::Ref<eng::SceneObject> soldier = Obj(kPatroller);
    CharacterDamage& hp = *soldier->get_component<CharacterDamage>();
    hp.DoNotUsetRegdoll = true;
    const int kills = PlayerPref::KillEnemy;
    PlayerShot(Part(kPatroller, "Head"), 500.f);
    EXPECT_EQ(PlayerPref::KillEnemy, kills + 1);
    // Without a dead-body template the inert character stays where it fell.
    Frames(2);
    EXPECT_TRUE(soldier);
    EXPECT_TRUE(soldier->get_component<AI>()->agent->is_stopped());
}

// The whole chain in the arena: aimed shots at every soldier's head complete the mission,
// with the kills, head shots and per-weapon kills in the profile.
TEST_F(EnemyTest, HeadShotsOnEveryEnemyCompleteTheMission) {
    LoadSkirmish();
    Arm();
    PlayerPref::CurrentWeaponName = "M4";
    PlayerPref::TotalEnemy = 4;
    Frames(2);
    std::vector<eng::Ref<AI>> enemies = Registry().Npcs;
    ASSERT_EQ(enemies.size(), 4u);
    for (auto& npc : enemies) {
        ASSERT_TRUE(npc);
        ASSERT_TRUE(npc->enabled()) << "the weapon only hits characters whose brain is on";
        PlayerShot(*npc->object().find_child("Head")->get_component<LocationDamage>(), 200.f);
    }
    EXPECT_EQ(PlayerPref::KillEnemy, 4);
    EXPECT_EQ(engine().store().get_int("Total HeadShot"), 4);
    EXPECT_EQ(engine().store().get_int("Total Enemies Kills By Weapon M4"), 4);
    EXPECT_TRUE(Registry().Npcs.empty());
    GP_manager& manager = *Obj("GP_Manager")->get_component<GP_manager>();
    Seconds(2.5f);
    EXPECT_TRUE(manager.GPGameCompleted.Gamecompleted->active_self());
}

// The swap death: the character goes and a dead body takes its place in the same pose,
// plays one of its two falls, and is removed after bodyStayTime.
TEST_F(EnemyTest, SwapDeathLeavesADeadBodyInThePose) {
    const std::string dead = R"({"name": "Templates", "active": false, "children": [
      {"name": "DeadSoldier", "components": [
         {"type": "RemoveBody", "enabled": false},
         {"type": "Animator", "clips": [{"name": "fall", "length": 1, "tracks": [
             {"path": "Chest", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [-80, 0, 0]}]}]}],
          "layers": [{"name": "Base", "states": [{"name": "Lying"}, {"name": "Die forward", "clip": "fall"},
                                               {"name": "Die backwards", "clip": "fall"}]}]},
         {"type": "EnemyDeath"}],
       "children": [{"name": "Chest", "position": [0, 1.3, 0], "components": [
                       {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.3]}]},
                    {"name": "Head", "position": [0, 1.72, 0]}]}]})";
    const std::string soldier = R"({"prefab": "prefabs/enemies/soldier.json", "position": [0, 0, 10],
      "components": [{"type": "AI", "standWatch": true},
                     {"type": "CharacterDamage", "DoNotUsetRegdoll": true, "deadReplacement": "/Templates/DeadSoldier",
                      "removeBody": true, "bodyStayTime": 3}]})";
    LoadArena(dead + ", " + soldier, {0.f, 1.f, -30.f});
    Frames(2);
    eng::SceneObject* enemy = Obj("Enemy");
    ASSERT_TRUE(enemy);
    enemy->find_child("Head")->transform().local_position.y = 1.6f; // a pose to copy
    const eng::Ref<eng::SceneObject> alive = enemy;
    CharacterDamage& hp = *enemy->get_component<CharacterDamage>();
    hp.ApplyDamage(500.f, glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 1.f, 0.f), nullptr, false, false);
    ASSERT_TRUE(hp.dead);
    const eng::Ref<eng::SceneObject> body = hp.dead;
    EXPECT_NEAR(glm::distance(body->transform().position(), alive->transform().position()), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(body->find_child("Head")->transform().local_position.y, 1.6f);
    Frames(2);
    EXPECT_FALSE(alive) << "the character itself is gone";
    auto* anim = body->get_component<eng::Animator>();
    EXPECT_TRUE(anim->is_in_state("Die forward") || anim->is_in_state("Die backwards"));
    EXPECT_TRUE(body->get_component<RemoveBody>()->enabled());
    Seconds(1.f);
    EXPECT_TRUE(body);
    Seconds(2.5f);
    EXPECT_FALSE(body) << "removed after bodyStayTime";
}
