// Allies of faction 1: the use command toggles following and staying; a group move order
// sends the following allies to a point.
#include "tests/game/enemies/EnemyFixture.h"

#include <glm/geometric.hpp>

TEST_F(EnemyTest, CommandTogglesFollowAndStay) {
    LoadArena(
        Soldier("Ally", {0.f, 0.f, 6.f}, 0.f, R"("factionNum": 1, "followOnUse": true, "standWatch": true)"));
    Seconds(1.f);
    AI& ally = Brain("Ally");
    ally.CommandNPC();
    EXPECT_TRUE(ally.followPlayer);
    ally.CommandNPC(); // within 0.5 s of the accepted one: nothing changes
    EXPECT_TRUE(ally.followPlayer);
    Seconds(0.6f);
    ally.CommandNPC();
    EXPECT_FALSE(ally.followPlayer);
    EXPECT_NEAR(glm::distance(ally.startPosition, Pos("Ally")), 0.f, 0.1f) << "guards where it stood";

    // Following: it closes in on the player and stops within pickNextDestDist.
    Seconds(0.6f);
    ally.CommandNPC();
    Teleport({0.f, 1.f, -20.f});
    Seconds(8.f);
    EXPECT_LT(glm::distance(Pos("Ally"), Body().transform().position()), 2.f * ally.pickNextDestDist);

    // A character of another faction, or one that cannot be commanded, ignores it.
    ally.followOnUse = false;
    const bool before = ally.followPlayer;
    Seconds(0.6f);
    ally.CommandNPC();
    EXPECT_EQ(ally.followPlayer, before);
}

TEST_F(EnemyTest, GroupMoveSendsFollowersButNotTheLeader) {
    const std::string ally =
        R"("factionNum": 1, "followOnUse": true, "standWatch": true, "followPlayer": true)";
    LoadArena(Soldier("A1", {2.f, 0.f, 6.f}, 0.f, ally) + ", " + Soldier("A2", {-2.f, 0.f, 6.f}, 0.f, ally) +
              ", " + Soldier("Lead", {0.f, 0.f, 8.f}, 0.f, ally + R"(, "leadPlayer": true)") + ", " +
              Soldier("Foe", {30.f, 0.f, 60.f}, 0.f,
                      R"("factionNum": 2, "standWatch": true, "followPlayer": true)"));
    Frames(2);
    const glm::vec3 point(10.f, 0.f, 20.f);
    Registry().MoveFolowingNpcs(point);
    for (const char* n : {"A1", "A2"}) {
        EXPECT_TRUE(Brain(n).orderedMove) << n;
        EXPECT_FALSE(Brain(n).followPlayer) << n;
        EXPECT_EQ(Brain(n).startPosition, point) << n;
    }
    EXPECT_FALSE(Brain("Lead").orderedMove);
    EXPECT_FALSE(Brain("Foe").orderedMove);
    Seconds(8.f);
    // Both arrive, side by side.
    for (const char* n : {"A1", "A2"})
        EXPECT_LT(glm::distance(Pos(n), point), Brain(n).pickNextDestDist + 2.f) << n;
}

// The player's use action: aimed at an ally it commands it, aimed at the ground it sends the
// following allies there.
TEST_F(EnemyTest, UseOnAnAllyCommandsItAndUseOnTheGroundSendsTheFollowers) {
    LoadArena(Soldier("Ally", {0.f, 0.f, 1.3f}, 180.f, R"("standWatch": true)", "prefabs/enemies/ally.json"));
    Seconds(2.1f);
    AI& ally = Brain("Ally");
    ASSERT_EQ(ally.factionNum, 1);
    ASSERT_TRUE(ally.followOnUse);
    ASSERT_FALSE(ally.followPlayer);

    Tap("Use");
    EXPECT_TRUE(ally.followPlayer);
    EXPECT_EQ(Player().AIComponent.get(), &ally);
    Seconds(1.1f); // the use control answers once a second
    Tap("Use");
    EXPECT_FALSE(ally.followPlayer) << "a second use tells it to stay";
    EXPECT_FALSE(ally.orderedMove);

    // Following again, then the player turns away and looks down at the field.
    Seconds(1.1f);
    Tap("Use");
    ASSERT_TRUE(ally.followPlayer);
    Seconds(1.1f);
    Look().rotationX = 90.f;
    Look().rotationY = -30.f;
    Frames(3);
    Tap("Use");
    EXPECT_TRUE(ally.orderedMove);
    EXPECT_FALSE(ally.followPlayer);
    EXPECT_GT(ally.startPosition.x, 2.f) << "the point the player looked at";
    EXPECT_NEAR(ally.startPosition.y, 0.f, 0.05f);
}
