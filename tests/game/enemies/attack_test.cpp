// Bursts of the character's weapon: their length, spacing, spread and damage.
#include "tests/game/enemies/EnemyFixture.h"

#include <glm/geometric.hpp>

#include <set>

namespace {

// Runs one attack (the brain's Fire() and the bursts that follow) and returns the shots.
int Burst(EnemyTest& t, NPCAttack& gun, std::vector<float>* gaps = nullptr) {
    gun.Fire();
    int shots = 0, last = 0;
    float lastTime = t.Now();
    for (int i = 0; i < 240 && !gun.doneShooting; ++i) {
        shots = std::max(shots, gun.shotsFired);
        if (gun.shotsFired != last) {
            if (gaps && gun.shotsFired > 1) gaps->push_back(t.Now() - lastTime);
            lastTime = t.Now();
            last = gun.shotsFired;
        }
        t.Frames(1);
    }
    return std::max(shots, 1);
}

} // namespace

class AttackTest : public EnemyTest {
public:
    void SetUp() override {
        EnemyTest::SetUp();
        LoadArena(Soldier("Shooter", {0.f, 0.f, 6.f}, 180.f, R"("standWatch": true)"));
        Frames(2);
        ai = &Brain("Shooter");
        gun = Obj("Shooter")->get_component<NPCAttack>();
        ai->stop_all_routines();
        ai->target = &Body();
        ai->targetEyeHeight = 0.f;
        ai->lastVisibleTargetPosition = Body().transform().position();
        Player().hitPoints = 100.f;
        Player().invulnerable = true; // the player's vitals are not under test
    }
    AI* ai = nullptr;
    NPCAttack* gun = nullptr;
};

TEST_F(AttackTest, BurstLengthIsBurstShotsPlusARandomExtra) {
    struct Case {
        int burstShots, randomShots, lo, hi;
    };
    const Case cases[] = {{3, 3, 3, 5}, {0, 3, 1, 1}, {0, 0, 1, 1}, {2, 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.burstShots << " + rand(" << c.randomShots << ")");
        gun->burstShots = c.burstShots;
        gun->randomShots = c.randomShots;
        std::set<int> seen;
        for (int i = 0; i < 25; ++i) {
            const int shots = Burst(*this, *gun);
            EXPECT_GE(shots, c.lo);
            EXPECT_LE(shots, c.hi);
            seen.insert(shots);
            Seconds(0.2f); // the brain's pause between attacks
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << "every length turns up";
    }
}

TEST_F(AttackTest, ShotsFollowAtFireRate) {
    gun->burstShots = 5;
    gun->fireRate = 0.2f;
    std::vector<float> gaps;
    EXPECT_EQ(Burst(*this, *gun, &gaps), 5);
    for (float g : gaps) {
        EXPECT_GE(g, 0.2f - 1e-4f);
        EXPECT_LE(g, 0.2f + 1.5f / 60.f);
    }
}

TEST_F(AttackTest, HitsHurtThePlayerWithinDamageRange) {
    Player().invulnerable = false;
    gun->inaccuracy = 0.f;
    gun->burstShots = 4;
    ai->lastVisibleTargetPosition = Body().transform().position();
    ai->targetEyeHeight = Capsule().height * 0.25f;
    for (int i = 0; i < 4; ++i) {
        const float before = Player().hitPoints;
        gun->FireOneShot();
        EXPECT_TRUE(gun->hitObject);
        EXPECT_GE(gun->damageAmt, gun->damage);
        EXPECT_LE(gun->damageAmt, 2.f * gun->damage);
        EXPECT_LT(Player().hitPoints, before);
    }
}

// Within 2.5 m the aim point is exact; beyond, each axis is jittered by up to inaccuracy,
// and a standing player's aim point is raised by targetEyeHeight.
TEST_F(AttackTest, SpreadAroundTheAimPoint) {
    gun->inaccuracy = 0.5f;
    ai->targetEyeHeight = 0.5f;
    const glm::vec3 aim = Body().transform().position();
    ai->lastVisibleTargetPosition = aim;
    float maxOff = 0.f;
    for (int i = 0; i < 50; ++i) {
        gun->FireOneShot();
        const glm::vec3 off = gun->targetPos - (aim + glm::vec3(0.f, 0.5f, 0.f));
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::fabs(off[k]), 0.5f + 1e-4f);
        maxOff = std::max(maxOff, glm::length(off));
    }
    EXPECT_GT(maxOff, 0.05f);
    Walker().crouched = true;
    gun->FireOneShot();
    EXPECT_LE(std::fabs(gun->targetPos.y - aim.y), 0.5f + 1e-4f) << "a crouching player is not raised";
    Walker().crouched = false;

    ai->lastVisibleTargetPosition = Pos("Shooter") + glm::vec3(0.f, 1.f, -2.f);
    for (int i = 0; i < 5; ++i) {
        gun->FireOneShot();
        EXPECT_EQ(gun->targetPos, ai->lastVisibleTargetPosition);
    }
}

TEST_F(AttackTest, BurstEndsWhenTheTargetIsLost) {
    gun->burstShots = 8;
    gun->Fire();
    Frames(1);
    ai->target = nullptr;
    Frames(3);
    EXPECT_TRUE(gun->doneShooting);
    EXPECT_LT(gun->shotsFired, 8);
}

// A shot that passes through the shooter's own body parts goes on to what lies behind them.
TEST_F(EnemyTest, OwnCollidersDoNotStopTheShot) {
    LoadArena(Soldier("Shooter", {0.f, 0.f, 6.f}, 180.f, R"("standWatch": true)") + ", " +
                  Soldier("Victim", {0.f, 0.f, 6.8f}, 180.f, R"("standWatch": true, "factionNum": 3)"),
              {0.f, 1.f, -60.f});
    Frames(2);
    AI& ai = Brain("Shooter");
    for (const char* n : {"Shooter", "Victim"})
        Brain(n).stop_all_routines();
    NPCAttack& gun = *Obj("Shooter")->get_component<NPCAttack>();
    gun.inaccuracy = 0.f;
    ai.target = Obj("Victim");
    ai.TargetAIComponent = &Brain("Victim");
    // Aimed down and back from the eyes, the ray crosses the shooter's own chest first.
    ai.lastVisibleTargetPosition = Pos("Victim") + glm::vec3(0.f, 0.9f, 0.f);
    gun.FireOneShot();
    EXPECT_TRUE(gun.hitObject);
    EXPECT_FLOAT_EQ(Health("Shooter").hitPoints, 100.f);
    EXPECT_LT(Health("Victim").hitPoints, 100.f);
}
