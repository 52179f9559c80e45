// Time bombs: the countdown on the bomb, defusing by aiming within reach, a defuse broken
// off and resumed, and a timed mission with two bombs completing only with its kills.
#include "HazardFixture.h"

#include "engine/render/TextMesh.h"
#include "game/mission/GP_animation.h"
#include "game/mission/TimeBomb.h"

namespace {

// A timed mission of 3 minutes with two bombs and 2 kills to make.
const char* kTimedMission =
    R"(, "GPMissionInfo": {"TotalExtraItemTime": 3, "IsExtraItemPick": true, "TotalExtraItemPick": 2})";

class TimeBombTest : public HazardTest {
public:
    void SetUp() override {
        HazardTest::SetUp();
        PlayerPref::TotalEnemy = 2;
    }
    // A bomb at eye height `ahead` metres in front of where the player stands at `x`.
    TimeBomb& Bomb(float ahead, float x = 0) {
        return *Spawn("prefabs/objectives/time_bomb.json", {x, EyeHeight(), ahead}).get_component<TimeBomb>();
    }
    float EyeHeight() { return Find("FPS Player/Main Camera/Weapon Camera")->transform().position().y; }
    static std::string Text(const eng::Ref<eng::TextMesh>& t) { return t ? t->text : "<none>"; }
    std::string Notice() { return TextOf(On<GP_animation>("GP_Manager").TxtExtraTaskComple); }
};

TEST_F(TimeBombTest, TheCountdownShowsTheMissionLimitAndStopsAtZero) {
    PlayArena("", kTimedMission);
    TimeBomb& bomb = Bomb(30); // out of reach
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(bomb.RemainingTime, 180.f);
    struct Case {
        float elapsed;
        const char* shown;
    };
    for (const Case& c : {Case{60.4f, "01:59"}, Case{179.5f, "00:00"}, Case{400.f, "00:00"}}) {
        bomb.timer = c.elapsed;
        Frames(1);
        EXPECT_EQ(Text(bomb.TxtTimeBump), c.shown) << c.elapsed << " s in";
        EXPECT_GE(bomb.temp, 0.f);
    }
}

TEST_F(TimeBombTest, AimingAtABombInReachDefusesItInThreeSeconds) {
    PlayArena("", kTimedMission);
    TimeBomb& bomb = Bomb(3);
    Seconds(0.2f);
    EXPECT_TRUE(bomb.IsStartDufusingBomp);
    Seconds(2.f);
    EXPECT_FALSE(bomb.IsDifuseBump);
    EXPECT_EQ(Text(bomb.Bar), "--");
    Seconds(1.f);
    EXPECT_TRUE(bomb.IsDifuseBump);
    EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
    EXPECT_EQ(Notice(), "Diffuse Bomb  1/2");
    EXPECT_EQ(Text(bomb.TxtTimeBump), "STOP");
    EXPECT_EQ(Text(bomb.Bar), "");
    EXPECT_TRUE(Shown(bomb.SparkEffect));
    EXPECT_FALSE(bomb.get_component<eng::AudioSource>()->enabled()); // its own sound silenced
    Seconds(2.1f);
    EXPECT_TRUE(Shown(bomb.TxtDiffuse));
    EXPECT_FALSE(Shown(bomb.SparkEffect));
    EXPECT_EQ(Text(bomb.TxtTimeBump), "");
    Seconds(5.f);
    EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1); // counted once
}

TEST_F(TimeBombTest, LookingAwayPausesTheBarAndLookingBackResumesIt) {
    PlayArena("", kTimedMission);
    TimeBomb& bomb = Bomb(3);
    Seconds(1.5f); // 6 → about 3 of progress
    const glm::vec3 away{20, 1, 0};
    MovePlayer(away);
    Seconds(0.2f);
    EXPECT_FALSE(bomb.IsStartDufusingBomp);
    const float paused = bomb.defusetime;
    EXPECT_GT(paused, 2.5f);
    EXPECT_LT(paused, 3.6f);
    const std::string bar = Text(bomb.Bar);
    Seconds(3.f);
    EXPECT_FLOAT_EQ(bomb.defusetime, paused);
    EXPECT_EQ(Text(bomb.Bar), bar);
    MovePlayer({0, 1, 0});
    // The rest takes half the progress value left in seconds: under 1.8 s, not the 3 s of a
    // fresh defuse.
    const float rest = paused * 0.5f;
    Seconds(rest - 0.1f);
    EXPECT_FALSE(bomb.IsDifuseBump);
    Seconds(0.2f);
    EXPECT_TRUE(bomb.IsDifuseBump);
}

TEST_F(TimeBombTest, NoDefusingBeyondReachOrBehindCover) {
    struct Case {
        const char* name;
        float ahead;
        bool cover;
        glm::vec3 caseSize;
    };
    const Case cases[] = {
        // A long case whose front is within the 5 m ray while its centre is 6.2 m away.
        {"centre beyond 6 m", 6.2f, false, {0.5f, 0.6f, 7.f}},
        {"behind a wall", 4.f, true, {0.5f, 0.6f, 0.3f}},
        {"the ray too short", 5.3f, false, {0.5f, 0.6f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayArena("", kTimedMission);
        TimeBomb& bomb = Bomb(c.ahead);
        bomb.get_component<eng::BoxCollider>()->set_size(c.caseSize);
        if (c.cover) Wall({0, 1.5f, 2}, {2, 3, 0.2f});
        Seconds(4.f);
        EXPECT_FALSE(bomb.IsStartDufusingBomp);
        EXPECT_FALSE(bomb.IsDifuseBump);
        EXPECT_FLOAT_EQ(bomb.defusetime, 6.f);
    }
}

TEST_F(TimeBombTest, AimingAtOneOfTwoBombsDefusesOnlyThatOne) {
    PlayArena("", kTimedMission);
    TimeBomb& aimed = Bomb(3);
    TimeBomb& beside = Bomb(3, 1.2f); // within 6 m too, but not under the crosshair
    Seconds(3.3f);
    EXPECT_TRUE(aimed.IsDifuseBump);
    EXPECT_FALSE(beside.IsDifuseBump);
    EXPECT_FLOAT_EQ(beside.defusetime, 6.f);
}

TEST_F(TimeBombTest, TheTwoBombMissionCompletesWithTheKillsAndBothBombs) {
    PlayArena("", kTimedMission);
    GP_manager& m = gp();
    Bomb(3);
    TimeBomb& second = Bomb(3, 30);
    Seconds(3.3f);
    EXPECT_EQ(Notice(), "Diffuse Bomb  1/2");
    ReportKill();
    ReportKill();
    Seconds(2.5f);
    EXPECT_FALSE(Shown(m.GPGameCompleted.Gamecompleted)); // one bomb still ticks
    MovePlayer({30, 1, 0});
    Seconds(3.5f);
    EXPECT_TRUE(second.IsDifuseBump);
    EXPECT_EQ(Notice(), "Diffuse Bomb  2/2");
    EXPECT_EQ(store().get_int("Total_unlock_levels"), 2);
    Seconds(2.1f);
    EXPECT_TRUE(Shown(m.GPGameCompleted.Gamecompleted));
    EXPECT_EQ(store().get_int("TotalDoller"), 2 * 2 + 12);
}

} // namespace
