// Mines: settling onto the ground, a step and a shot with their different timings, the
// reach and full damage of the blast, the armour it does not pierce, and the mines-nearby
// notice once per mission.
#include "HazardFixture.h"

#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/MineExplosion.h"
#include "game/enemies/MineLight.h"
#include "game/mission/ExtraItemADs.h"

#include <glm/geometric.hpp>

namespace {

class MineTest : public HazardTest {
public:
    MineExplosion& Mine(glm::vec3 position) {
        return *Spawn("prefabs/hazards/mine.json", position).get_component<MineExplosion>();
    }
    // A barrel that takes blasts without going off: what a blast dealt is what it lost.
    ExplosiveObject& Target(glm::vec3 position) {
        ExplosiveObject& e = *Spawn("prefabs/hazards/barrel.json", position).get_component<ExplosiveObject>();
        e.hitPoints = 10000;
        return e;
    }
    static float Dealt(const ExplosiveObject& target) { return 10000 - target.hitPoints; }
};

TEST_F(MineTest, AMineSettlesOntoTheGroundBelowIt) {
    PlayArena();
    MineExplosion& mine = Mine({30, 1.2f, 0});
    MineExplosion& floating = Mine({-30, 3.f, 0}); // more than 2 m up: stays where it is
    Frames(1);
    EXPECT_TRUE(mine.inPosition);
    EXPECT_NEAR(mine.transform().position().y, 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(mine.radius, 1.5f);
    EXPECT_FALSE(floating.inPosition);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 3.f);
}

TEST_F(MineTest, ASteppedOnMineBeepsAndBlowsUpAfterItsDelay) {
    PlayArena();
    MineExplosion& mine = Mine({3, 0, 0});
    ExplosiveObject& near = Target({3, 0.6f, 2}); // 2 m: inside 1.5 × 1.5 m
    Frames(2);
    MovePlayer({2.5f, 1, 0}); // onto the mine
    Frames(3);
    ASSERT_TRUE(mine.triggered);
    EXPECT_TRUE(mine.detonated);
    EXPECT_TRUE(mine.beepFx->is_playing());
    EXPECT_FALSE(mine.audioPlayed);
    Seconds(0.15f);
    EXPECT_FALSE(mine.audioPlayed);
    Seconds(0.1f);
    EXPECT_TRUE(mine.audioPlayed); // exploded, and its blast with it
    EXPECT_NEAR(Dealt(near), 200.f, 1e-3f);
    EXPECT_LT(Player().hitPoints, 1.f); // 200 at the feet
}

TEST_F(MineTest, AShotMineExplodesAtOnceAndBlastsAfterItsDelay) {
    PlayArena();
    MineExplosion& mine = Mine({30, 0, 0});
    ExplosiveObject& reach = Target({31.6f, 0.6f, 1.2f}); // 2.09 m: full damage
    ExplosiveObject& beyond = Target({30, 0.6f, -3.f});   // its surface 2.6 m away: out of reach
    eng::Ref<eng::SceneObject> obj = &mine.object();
    Frames(1);
    mine.ApplyDamage(0.5f); // any amount
    Frames(1);
    EXPECT_TRUE(mine.audioPlayed);
    EXPECT_FALSE(mine.triggered);
    EXPECT_FLOAT_EQ(Dealt(reach), 0.f);
    Seconds(0.22f);
    EXPECT_FLOAT_EQ(Dealt(reach), 200.f);
    EXPECT_FLOAT_EQ(Dealt(beyond), 0.f);
    mine.ApplyDamage(50); // once only
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Dealt(reach), 200.f);
    Seconds(3.f); // gone once its sound has ended
    EXPECT_FALSE(obj);
}

TEST_F(MineTest, AMineBlastLeavesRunningArmourToAbsorbIt) {
    PlayArena();
    MineExplosion& mine = Mine({1.5f, 0, 1.5f});
    Frames(1);
    PlayerPref::IsPickArmor = true;
    mine.ApplyDamage(1);
    Seconds(0.3f);
    EXPECT_TRUE(PlayerPref::IsPickArmor);
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
}

TEST_F(MineTest, ABlastSetsOffAMineThatSetsOffTheNext) {
    PlayArena();
    auto& barrel = *Spawn("prefabs/hazards/barrel.json", {30, 0.6f, 0}).get_component<ExplosiveObject>();
    MineExplosion& first = Mine({36.5f, 0, 0});     // in the barrel's 7 m
    MineExplosion& second = Mine({38.5f, 0, 0.3f}); // beyond it, in the first mine's reach
    Frames(1);
    barrel.ApplyDamage(100);
    Seconds(0.25f);
    EXPECT_TRUE(first.detonated);
    EXPECT_FALSE(second.detonated);
    Seconds(0.2f);
    EXPECT_TRUE(second.detonated);
}

TEST_F(MineTest, TheMinesNearbyNoticeShowsOncePerMission) {
    PlayArena();
    Mine({20, 0, 0});
    Mine({-20, 0, 0});
    auto& notice = On<eng::AnimatedPanel>("/Canvas/Notices/TextMinesNearby");
    Frames(2);
    EXPECT_FALSE(Shown(Find("/Canvas/Notices/TextMinesNearby")));
    MovePlayer({10.8f, 1, 0}); // 9.2 m from the first light
    Frames(2);
    EXPECT_FALSE(PlayerPref::isMinesTextShow);
    MovePlayer({11.2f, 1, 0}); // 8.8 m
    Frames(2);
    EXPECT_TRUE(PlayerPref::isMinesTextShow);
    EXPECT_TRUE(Shown(Find("/Canvas/Notices/TextMinesNearby")));
    Seconds(3.2f);
    EXPECT_FALSE(notice.shown);
    MovePlayer({-15, 1, 0}); // the other mine: no second notice
    Frames(3);
    EXPECT_FALSE(notice.shown);
    // A new mission shows it again.
    PlayArena();
    Mine({5, 0, 0});
    Frames(3);
    EXPECT_TRUE(On<eng::AnimatedPanel>("/Canvas/Notices/TextMinesNearby").shown);
}

TEST_F(MineTest, TheLightPulsesBetweenAQuarterAndFull) {
    PlayArena();
    MineExplosion& mine = Mine({30, 0, 0});
    auto& light = *mine.object().find_child("Light")->get_component<MineLight>();
    float lowest = 2, highest = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        const float r = light.rend->emission.r;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_NEAR(lowest, 0.25f, 0.03f);
    EXPECT_NEAR(highest, 1.f, 0.03f);
}

} // namespace
