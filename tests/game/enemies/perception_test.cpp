// Sight, hearing and target choice, on a flat field with the real prefab, physics and mesh.
#include "tests/game/enemies/EnemyFixture.h"

#include <array>
#include <cmath>
#include <functional>

namespace {

// Puts a brain in a calm state aimed at the player, its routines stopped so one check can be
// looked at alone.
void Calm(AI& g, eng::SceneObject& player, float chest) {
    g.stop_all_routines();
    g.target = &player;
    g.TargetAIComponent = nullptr;
    g.targetEyeHeight = chest;
    g.timeout = 0.f;
    g.attackedTime = -16.f;
    g.heardPlayer = g.heardTarget = g.huntPlayer = false;
    g.targetVisible = false;
}

} // namespace

// A calm guard does not see the player more than about 117 degrees off its facing; it does
// once hurt in the last 6 s, after hearing the player, while the player sprints, or as a
// hunter.
TEST_F(EnemyTest, PlayerBehindIsSeenOnlyByAnAlertedGuard) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 10.f}, 0.f, R"("standWatch": true)"));
    Seconds(1.5f);
    AI& g = Brain("Guard");
    struct Case {
        const char* what;
        std::function<void()> setup;
        bool seen;
    };
    const Case cases[] = {
        {"calm", [] {}, false},
        {"hurt", [&] { g.attackedTime = Now(); }, true},
        {"heard", [&] { g.heardPlayer = true; }, true},
        {"sprinting", [&] { Walker().sprintActive = true; }, true},
        {"hunter", [&] { g.huntPlayer = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Calm(g, Body(), Capsule().height * 0.25f);
        Walker().sprintActive = false;
        c.setup();
        g.CanSeeTarget();
        EXPECT_EQ(g.targetVisible, c.seen);
        EXPECT_EQ(g.playerIsBehind, !c.seen);
    }
}

TEST_F(EnemyTest, CoverBlocksSight) {
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "behind a wall" : "in the open");
        TearDown();
        SetUp();
        std::string objects = Soldier("Guard", {0.f, 0.f, 10.f}, 180.f, R"("standWatch": true)");
        if (wall) objects += ", " + Slab("Wall", {0.f, 1.5f, 5.f}, {6.f, 3.f, 0.5f});
        LoadArena(objects);
        Seconds(1.5f);
        AI& g = Brain("Guard");
        Calm(g, Body(), Capsule().height * 0.25f);
        g.CanSeeTarget();
        EXPECT_EQ(g.targetVisible, !wall);
        EXPECT_EQ(g.sightBlocked, wall);
        EXPECT_FALSE(g.playerIsBehind);
    }
}

// An unsilenced shot within listenRange is heard through walls, once the player's last drop
// lies 2.5 s back; the character then searches for 6 s.
TEST_F(EnemyTest, GunfireIsHeardWithinListenRange) {
    struct Case {
        float distance;
        float firedAgo;
        bool heard;
    };
    const Case cases[] = {{10.f, 0.f, true}, {25.f, 1.f, true}, {35.f, 0.f, false}, {10.f, 3.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, fired " << c.firedAgo << " s ago");
        TearDown();
        SetUp();
        LoadArena(Soldier("Guard", {0.f, 0.f, c.distance}, 0.f, R"("standWatch": true)") + ", " +
                  Slab("Wall", {0.f, 1.5f, 3.f}, {6.f, 3.f, 0.5f}));
        WeaponBehavior& rifle = Arm();
        Seconds(4.f);
        Walker().dropTime = -10.f;
        AI& g = Brain("Guard");
        g.stop_all_routines();
        g.target = nullptr;
        g.heardPlayer = false;
        rifle.shootStartTime = Now() - c.firedAgo;
        g.CanSeeTarget();
        EXPECT_EQ(g.heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_EQ(g.target.get(), &Body());
            EXPECT_NEAR(g.timeout, Now() + 6.f, 1e-3f);
        }
    }
}

// A crouching player is picked only within attackRangeAmt x sneakRangeMod (0.4), a prone one
// within x 0.3; once the character heard the player the full range applies.
TEST_F(EnemyTest, CrouchedAndProneAreNoticedCloser) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 50.f}, 180.f, R"("standWatch": true)"));
    Frames(2);
    AI& g = Brain("Guard");
    g.stop_all_routines();
    struct Case {
        const char* stance;
        float distance;
        bool heard;
        bool picked;
    };
    const Case cases[] = {{"standing", 20.f, false, true}, {"crouched", 20.f, false, false},
                          {"crouched", 11.f, false, true}, {"prone", 11.f, false, false},
                          {"prone", 8.5f, false, true},    {"prone", 20.f, true, true}};
    const glm::vec3 player = Body().transform().position();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stance << " at " << c.distance << " m");
        g.target = nullptr;
        g.heardPlayer = c.heard;
        Walker().crouched = std::string(c.stance) == "crouched";
        Walker().prone = std::string(c.stance) == "prone";
        Registry().FindClosestTarget(&g.object(), &g, player + glm::vec3(c.distance, 0.f, 0.f), 30.f, 2);
        EXPECT_EQ(g.target.get() == &Body(), c.picked);
    }
}

TEST_F(EnemyTest, FactionTable) {
    struct Case {
        int mine, other;
        bool enemy;
    };
    const Case cases[] = {{1, 1, false}, {1, 2, true}, {1, 3, true}, {2, 1, true},
                          {2, 2, false}, {2, 3, true}, {3, 1, true}, {3, 2, true},
                          {3, 3, false}, {3, 4, true}, {4, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(NPCRegistry::IsEnemyFaction(c.mine, c.other), c.enemy) << c.mine << c.other;
}

// The query picks the nearest character of an enemy faction; a faction-1 character never
// picks the player; a destroyed character is skipped.
TEST_F(EnemyTest, ClosestTargetByFactionAndDistance) {
    LoadArena(Soldier("A", {0.f, 0.f, 20.f}, 0.f, R"("factionNum": 1, "standWatch": true)") + ", " +
              Soldier("B", {5.f, 0.f, 20.f}, 0.f, R"("factionNum": 2, "standWatch": true)") + ", " +
              Soldier("C", {15.f, 0.f, 20.f}, 0.f, R"("factionNum": 2, "standWatch": true)") + ", " +
              Soldier("D", {3.f, 0.f, 20.f}, 0.f, R"("factionNum": 1, "standWatch": true)"));
    Frames(2);
    for (const char* n : {"A", "B", "C", "D"})
        Brain(n).stop_all_routines();
    AI& a = Brain("A");
    AI& b = Brain("B");
    auto pick = [&](AI& who) {
        who.target = nullptr;
        Registry().FindClosestTarget(&who.object(), &who, who.transform().position(), 30.f, who.factionNum);
        return who.target.get();
    };
    EXPECT_EQ(pick(a), Obj("B"));
    EXPECT_EQ(a.TargetAIComponent.get(), &b);
    EXPECT_NEAR(a.lastVisibleTargetPosition.y, b.transform().position().y + b.eyeHeight, 1e-4f);
    EXPECT_EQ(pick(b), Obj("D"));
    // The player is 20 m from A, nearer than no one: faction 1 still leaves it alone.
    EXPECT_NE(pick(a), &Body());

    engine().active_scene()->destroy(*Obj("B"));
    Frames(1);
    EXPECT_EQ(pick(a), Obj("C"));
}

TEST_F(EnemyTest, BlindForTheFirstSecond) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 10.f}, 180.f, R"("standWatch": true)"));
    Frames(2);
    AI& g = Brain("Guard");
    Calm(g, Body(), Capsule().height * 0.25f);
    g.CanSeeTarget();
    EXPECT_FALSE(g.targetVisible);
    Seconds(1.1f);
    g.CanSeeTarget();
    EXPECT_TRUE(g.targetVisible);
}

// The query answers from a grid of the characters around the caller; whatever the range it
// must pick what a plain pass over the list in order picks.
TEST_F(EnemyTest, ClosestTargetMatchesAPlainPassOverTheList) {
    LoadArena("", {0.f, 1.f, 5000.f}); // the player far out of every range
    eng::Scene& scene = *engine().active_scene();
    eng::Random rng(7);
    std::vector<AI*> npcs;
    testing::internal::CaptureStdout(); // bare brains have no agent and say so
    for (int i = 0; i < 300; ++i) {
        eng::SceneObject* o = scene.create_object("Npc");
        // Some share a spot, so ties are tried too.
        const float x = std::round(rng.range(-150.f, 150.f) / 4.f) * 4.f;
        const float z = std::round(rng.range(-150.f, 150.f) / 4.f) * 4.f;
        o->transform().set_position({x, 0.f, z});
        AI* ai = o->add_component<AI>();
        ai->factionNum = rng.range(1, 5);
        npcs.push_back(ai);
    }
    Frames(1);
    testing::internal::GetCapturedStdout();
    for (AI* ai : npcs)
        Registry().RegisterNPC(ai);
    ASSERT_EQ(Registry().Npcs.size(), 300u);
    scene.destroy(npcs[5]->object());
    Frames(1);
    for (int q = 0; q < 400; ++q) {
        AI& me = *npcs[static_cast<size_t>(rng.range(6, 300))];
        const float range = std::array<float, 4>{5.f, 30.f, 210.f, 2048.f}[static_cast<size_t>(q % 4)];
        const glm::vec3 pos = me.transform().position();
        AI* expected = nullptr;
        float nearest = range;
        for (auto& ref : Registry().Npcs) {
            AI* npc = ref.get();
            if (!npc || npc == &me || !NPCRegistry::IsEnemyFaction(me.factionNum, npc->factionNum)) continue;
            const float d = glm::distance(pos, npc->transform().position());
            if (d < range && d < nearest) {
                nearest = d;
                expected = npc;
            }
        }
        me.target = nullptr;
        me.TargetAIComponent = nullptr;
        Registry().FindClosestTarget(&me.object(), &me, pos, range, me.factionNum);
        ASSERT_EQ(me.TargetAIComponent.get(), expected) << "query " << q << ", range " << range;
    }
}

// A leaning player more than 2 m away is aimed at through the lean pivot by a character hurt
// in the last 6 s; when the lean ends, the aim returns to the chest.
TEST_F(EnemyTest, LeaningPlayerIsTrackedThroughTheLeanPivot) {
    LoadArena(Soldier("Guard", {0.f, 0.f, 10.f}, 180.f, R"("standWatch": true)"));
    Seconds(1.5f);
    AI& g = Brain("Guard");
    eng::SceneObject* lean = Walker().leanObj.get();
    ASSERT_TRUE(lean);
    Calm(g, Body(), Capsule().height * 0.25f);
    Walker().leanAmt = 0.5f;
    g.CanSeeTarget();
    EXPECT_EQ(g.target.get(), &Body()) << "a calm guard keeps to the chest";
    g.attackedTime = Now();
    g.CanSeeTarget();
    EXPECT_EQ(g.target.get(), lean);
    EXPECT_FLOAT_EQ(g.targetEyeHeight, 0.f);
    Walker().leanAmt = 0.f;
    g.CanSeeTarget();
    EXPECT_EQ(g.target.get(), &Body());
    EXPECT_FLOAT_EQ(g.targetEyeHeight, Capsule().height * 0.25f);
}

// Two characters fighting find each other through a blocked line if the other is mid-shot
// and within listenRange.
TEST_F(EnemyTest, ShootingCharacterIsHeardThroughCover) {
    LoadArena(Soldier("A", {0.f, 0.f, 40.f}, 0.f, R"("factionNum": 2, "standWatch": true)") + ", " +
                  Soldier("B", {0.f, 0.f, 52.f}, 180.f, R"("factionNum": 1, "standWatch": true)") + ", " +
                  Slab("Wall", {0.f, 1.5f, 46.f}, {6.f, 3.f, 0.5f}),
              {0.f, 1.f, -60.f});
    Seconds(1.5f);
    AI& a = Brain("A");
    AI& b = Brain("B");
    a.stop_all_routines();
    b.stop_all_routines();
    for (bool shooting : {false, true}) {
        SCOPED_TRACE(shooting ? "mid-shot" : "quiet");
        a.target = &b.object();
        a.TargetAIComponent = &b;
        a.targetEyeHeight = b.eyeHeight;
        a.heardTarget = false;
        a.attackedTime = Now(); // no blind spot behind
        b.attackTime = shooting ? Now() + 2.f : -16.f;
        a.CanSeeTarget();
        EXPECT_FALSE(a.targetVisible);
        EXPECT_TRUE(a.sightBlocked);
        EXPECT_EQ(a.heardTarget, shooting);
    }
}
