// Patrol, guard and attack on the real navigation mesh, stepped through the real loop.
#include "tests/game/enemies/EnemyFixture.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "game/enemies/WaypointGroup.h"

#include <glm/geometric.hpp>

namespace {

// Builds the JSON of a route object with one child per point, in the order given, named WP1, WP2
// and so on. The separator is chosen from whether the children text is still empty, so the first
// child gets none and each later one starts with a comma. Each child must fit in the 128-byte
// buffer, because snprintf cuts longer text and the JSON would then be malformed. The name is
// inserted unescaped.
std::string Route(const std::string& name, std::initializer_list<glm::vec3> points) {
    std::string children;
    int i = 1;
    for (glm::vec3 p : points) {
        char buf[128];
        std::snprintf(buf, sizeof buf, R"(%s{"name": "WP%d", "position": [%g, %g, %g]})",
                      children.empty() ? "" : ", ", i++, p.x, p.y, p.z);
        children += buf;
    }
    return R"({"name": ")" + name + R"(", "components": [{"type": "WaypointGroup"}], "children": [)" +
           children + "]}";
}

} // namespace

// A route of n waypoints is walked 0, 1, ..., n-1, n-2, ..., 0, 1, ...; with patrolOnce the
// character stops at the last one and guards it.
TEST_F(EnemyTest, PatrolWalksTheRouteBackAndForth) {
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "patrolOnce" : "back and forth");
        // The framework has already run SetUp for this test and will run TearDown after it, so
        // tearing down first keeps the calls paired and gives each pass a fresh arena.
        TearDown();
        SetUp();
        // The walker starts 10 m short of the first waypoint, and the legs are 8 m long. Reaching
        // the sixth entry of the expected order takes about 10 + 4 * 8 = 42 m, some 17 s at
        // walkSpeed 2.5, well inside the 40 s loop.
        LoadArena(Route("Route", {{-8.f, 0.f, 60.f}, {0.f, 0.f, 60.f}, {8.f, 0.f, 60.f}}) + ", " +
                      Soldier("Walker", {-8.f, 0.f, 50.f}, 90.f,
                              std::string(R"("waypointGroup": "/Route:WaypointGroup", "walkSpeed": 2.5)") +
                                  (once ? R"(, "patrolOnce": true)" : "")),
                  {0.f, 1.f, -60.f});
        AI& ai = Brain("Walker");
        auto* route = Obj("Route")->get_component<WaypointGroup>();
        ASSERT_EQ(route->wayPoints.size(), 3u);
        std::vector<int> visited;
        for (int i = 0; i < 60 * 40; ++i) {
            Frames(1);
            const int at = route->IndexOf(ai.curWayPoint.get());
            // Only changes of the current waypoint are recorded; the many frames spent walking
            // towards the same one collapse into a single entry.
            if (visited.empty() || visited.back() != at) visited.push_back(at);
        }
        if (!once) {
            // Must stop the test when the list is short, since the copy below reads six entries
            // from its start.
            ASSERT_GE(visited.size(), 6u);
            const std::vector<int> expected = {0, 1, 2, 1, 0, 1};
            EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 6), expected);
        } else {
            // The whole list is compared here, so turning back at any time in the remaining
            // seconds would add an entry and fail.
            EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
            EXPECT_LT(glm::distance(Pos("Walker"), glm::vec3(8.f, 0.f, 60.f)), ai.pickNextDestDist + 0.5f);
            EXPECT_FLOAT_EQ(ai.startPosition.x, 8.f) << "guards the last waypoint";
        }
        // The model shows the walk clip on the route and idles where it stopped.
        EXPECT_TRUE(ai.AnimationComponent->is_playing(once ? "idle" : "walk"));
    }
}

TEST_F(EnemyTest, GuardReturnsToItsPost) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 60.f}, 0.f, R"("standWatch": true)"), {0.f, 1.f, -60.f});
    Frames(2);
    AI& g = Brain("Guard");
    // A copy, so the later distance check still measures from the original post even if the brain
    // changes startPosition.
    const glm::vec3 post = g.startPosition;
    g.agent->warp(post + glm::vec3(6.f, 0.f, 0.f));
    Seconds(1.f);
    // The sign of stepInterval tells the two states apart: positive while the guard walks,
    // negative once it stands at its post again.
    EXPECT_GT(g.stepInterval, 0.f) << "walking back";
    EXPECT_TRUE(g.AnimationComponent->is_playing("walk"));
    Seconds(8.f);
    EXPECT_LT(glm::distance(Pos("Guard"), post), g.pickNextDestDist + 0.1f);
    EXPECT_TRUE(g.AnimationComponent->is_playing("idle"));
    EXPECT_LT(g.stepInterval, 0.f);
}

TEST_F(EnemyTest, OffTheMeshStaysInertAndSaysSo) {
    // Capturing starts before the arena loads, so the message is caught whether it is printed
    // during loading or in a later frame.
    testing::internal::CaptureStdout();
    LoadArena(Soldier("Lost", {500.f, 0.f, 500.f}, 0.f, R"("huntPlayer": true)"));
    Seconds(3.f);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line =
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
        "reposition NPC closer to navmesh.";
    ASSERT_NE(out.find(line), std::string::npos);
    // The first and last match coincide only when the text occurs once; the assertion above has
    // already ruled out both being npos.
    EXPECT_EQ(out.find(line), out.rfind(line)) << "said once";
    EXPECT_FLOAT_EQ(Pos("Lost").x, 500.f);
    EXPECT_FALSE(Brain("Lost").target) << "never attacks";
}

// A soldier facing the player in the open sees it, turns, and shoots bursts that hurt it.
TEST_F(EnemyTest, SoldierShootsThePlayerInRange) {
    // Yaw 160 is 20 degrees short of facing straight down -z, so the soldier has to turn before
    // the facing check at the end can pass.
    LoadArena(Soldier("Shooter", {0.f, 0.f, 12.f}, 160.f, R"("standWatch": true)"));
    Player().hitPoints = 100.f;
    Seconds(6.f);
    AI& ai = Brain("Shooter");
    EXPECT_EQ(ai.target.get(), &Body());
    EXPECT_GT(ai.attackTime, 0.f) << "it fired";
    EXPECT_LT(Player().hitPoints, 100.f);
    // It turned to face the player.
    const glm::vec3 to = glm::normalize(Body().transform().position() - Pos("Shooter"));
    // Height is dropped so that only the heading counts. The limit of 0.95 allows about 18
    // degrees; a 20 degree error gives 0.94 and fails.
    EXPECT_GT(glm::dot(glm::vec3(to.x, 0.f, to.z), ai.transform().forward()), 0.95f);
}

// A hunter runs at the player from beyond its sight range.
TEST_F(EnemyTest, HunterRunsAtThePlayer) {
    LoadArena(Soldier("Hunter", {0.f, 0.f, 80.f}, 0.f, R"("huntPlayer": true)"));
    Frames(2);
    AI& h = Brain("Hunter");
    EXPECT_EQ(h.factionNum, 2);
    EXPECT_FLOAT_EQ(h.attackRange, 2048.f);
    EXPECT_FLOAT_EQ(h.attackRangeAmt, 35.f) << "the enable-time range stays";
    const float before = glm::distance(Pos("Hunter"), Body().transform().position());
    Seconds(5.f);
    const float after = glm::distance(Pos("Hunter"), Body().transform().position());
    // Closing more than 15 m in 5 s needs an average above 3 m/s.
    EXPECT_LT(after, before - 15.f);
    EXPECT_TRUE(h.AnimationComponent->is_playing("run"));
}

// A character that loses sight of its target keeps searching for 6 s, then forgets it.
TEST_F(EnemyTest, LostTargetIsSearchedForThenForgotten) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 25.f}, 180.f, R"("standWatch": true, "shootRange": 5)"));
    Seconds(3.f);
    AI& g = Brain("Guard");
    // Without a target here, the final check that it was forgotten would pass without proving
    // anything.
    ASSERT_EQ(g.target.get(), &Body());
    // The player steps far behind a wall out of reach.
    Teleport({0.f, 1.f, -100.f});
    Seconds(2.f);
    // Two seconds in, the search must still be on: either the target is held or timeout, a point
    // on the same clock as Now(), lies ahead.
    EXPECT_TRUE(g.target || g.timeout > Now());
    // Brings the total to 12 s since the teleport, twice the search time.
    Seconds(10.f);
    EXPECT_FALSE(g.target);
    EXPECT_FALSE(g.heardPlayer);
}

TEST_F(EnemyTest, RandomSpawnChanceZeroRemovesTheCharacter) {
    // The second soldier leaves the chance unset and acts as the control: it must survive the same
    // load.
    LoadArena(Soldier("Maybe", {0.f, 0.f, 20.f}, 0.f, R"("randomSpawnChance": 0)") + ", " +
              Soldier("Sure", {4.f, 0.f, 20.f}, 0.f));
    Frames(2);
    EXPECT_FALSE(Obj("Maybe"));
    ASSERT_TRUE(Obj("Sure"));
    // The registry holds no entry for the character that never was.
    for (auto& npc : Registry().Npcs)
        EXPECT_TRUE(npc);
    // The loop alone would pass on an empty registry, and the size alone would accept a null
    // entry, so both are checked.
    EXPECT_EQ(Registry().Npcs.size(), 1u);
}

// In animator mode the brain drives the state machine's "Idle", "Walk", "Run" and
// "Attacking" parameters instead of clips.
TEST_F(EnemyTest, AnimatorModeSetsTheParameters) {
    // The component entries add to the prefab: the AI entry changes two fields, and the Animator
    // declares the four parameters by the names the brain sets.
    const std::string animator =
        R"({"prefab": "prefabs/enemies/soldier.json", "name": "Anim", "position": [0, 0, 60],
      "components": [{"type": "AI", "useAnimator": true, "standWatch": true},
                     {"type": "Animator", "parameters": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Run"},
                                                         {"name": "Attacking"}]}]})";
    LoadArena(animator, {0.f, 1.f, -60.f});
    Frames(2);
    AI& ai = Brain("Anim");
    eng::Animator& anim = *Obj("Anim")->get_component<eng::Animator>();
    ASSERT_EQ(ai.AnimatorComponent.get(), &anim);
    EXPECT_TRUE(anim.get_bool("Idle"));
    ai.agent->warp(ai.startPosition + glm::vec3(8.f, 0.f, 0.f));
    Seconds(1.f);
    EXPECT_TRUE(anim.get_bool("Walk"));
    EXPECT_FALSE(anim.get_bool("Idle"));
    // Running is forced by hand. No frame passes before the two checks, so TravelToPoint itself
    // must switch Run on and Walk off.
    ai.speedAmt = ai.runSpeed;
    ai.TravelToPoint(ai.startPosition);
    EXPECT_TRUE(anim.get_bool("Run"));
    EXPECT_FALSE(anim.get_bool("Walk"));
    Seconds(8.f);
    EXPECT_TRUE(anim.get_bool("Idle"));
    EXPECT_FALSE(anim.get_bool("Run"));
}

// Every character prefab loads with its name, faction and role.
TEST_F(EnemyTest, CharacterPrefabs) {
    struct Case {
        const char* prefab;
        const char* name;
        int faction;
        bool hunter, commandable;
    };
    const Case cases[] = {{"prefabs/enemies/soldier.json", "Enemy", 2, false, false},
                          {"prefabs/enemies/machinegun.json", "MachineGun", 2, false, false},
                          {"prefabs/enemies/hunter.json", "Enemy", 2, true, false},
                          {"prefabs/enemies/ally.json", "Ally", 1, false, true}};
    // The arena starts without characters; each prefab is then instantiated on its own, and no
    // frame runs in the loop, so the checks see the values as loaded.
    LoadArena("", {0.f, 1.f, -60.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        eng::SceneObject* o = eng::instantiate_prefab(c.prefab);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->name(), c.name);
        EXPECT_EQ(o->layer(), 13);
        AI* ai = o->get_component<AI>();
        ASSERT_TRUE(ai);
        EXPECT_EQ(ai->factionNum, c.faction);
        EXPECT_EQ(ai->huntPlayer, c.hunter);
        EXPECT_EQ(ai->followOnUse, c.commandable);
        ASSERT_TRUE(o->find_child("Head"));
        EXPECT_EQ(o->find_child("Head")->get_component<LocationDamage>()->ShotArea, "HeadShot");
        EXPECT_EQ(o->find_child("Chest")->get_component<LocationDamage>()->ShotArea, "BodyHit");
        EXPECT_EQ(o->find_child("Chest")->layer(), 13);
        engine().active_scene()->destroy(*o);
    }
}
