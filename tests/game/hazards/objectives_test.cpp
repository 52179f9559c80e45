// Objectives besides bombs: computers, hostages, areas opened one after another, the bobbing
// pointer and the slow-motion switch.
#include "HazardFixture.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/mission/ComputerDestroy.h"
#include "game/mission/GP_animation.h"
#include "game/mission/Hostage.h"
#include "game/mission/MovePointout.h"
#include "game/mission/Target.h"
#include "game/mission/TimeManager.h"

#include <glm/geometric.hpp>

namespace {

// The leading comma lets this fragment follow members already written in a JSON object, so it is
// not valid JSON by itself. Its TotalExtraItemPick of 2 is the second number in the "1/2" that the
// computer test expects.
const char* kTwoTasks =
    R"(, "GPMissionInfo": {"TotalExtraItemTime": 3, "IsExtraItemPick": true, "TotalExtraItemPick": 2})";

TEST_F(HazardTest, AComputerCountsOnceAndItsScreenGoesDark) {
    PlayArena("", kTwoTasks);
    auto& computer = *Spawn("prefabs/objectives/computer.json", {5, 0, 5}).get_component<ComputerDestroy>();
    auto* screen = computer.lcd->get_component<eng::MeshRenderer>();
    computer.FireAtComputer();
    computer.FireAtComputer(); // a second hit counts nothing
    EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
    EXPECT_EQ(TextOf(On<GP_animation>("GP_Manager").TxtExtraTaskComple), "Target Destroy  1/2");
    EXPECT_TRUE(computer.Firecomplete);
    // Counts changes between one frame and the next, not dark frames. A screen that simply went
    // off once would score 1 and fail the check for more than 10.
    int flips = 0;
    bool was = screen->enabled();
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        flips += screen->enabled() != was;
        was = screen->enabled();
    }
    EXPECT_GT(flips, 10); // a flicker
    Seconds(0.5f);
    EXPECT_FALSE(screen->enabled());
    // Hits the computer again once the screen has gone dark, a different moment from the double
    // hit above. The count must still be 1.
    computer.FireAtComputer();
    EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
}

class HostageTest : public HazardTest {
public:
    // The safe spot has to be an object in the scene because Target points at one. It is assigned
    // before the caller runs its next frame.
    Hostage& Held(glm::vec3 at, glm::vec3 safe) {
        eng::SceneObject* spot = engine().active_scene()->create_object("SafeSpot");
        spot->transform().set_position(safe);
        Hostage& h = *Spawn("prefabs/objectives/hostage.json", at).get_component<Hostage>();
        h.Target = spot;
        return h;
    }
};

TEST_F(HostageTest, TheSecondGuardsDeathFreesTheHostageWhoRunsToSafety) {
    PlayArena();
    Hostage& hostage = Held({10, 0, 10}, {10, 0, 20});
    Seconds(1);
    EXPECT_LT(glm::distance(hostage.transform().position(), glm::vec3(10, 0, 10)), 0.3f); // held
    hostage.Rescue_hostage();
    Seconds(1);
    EXPECT_EQ(hostage.behavior, "default");
    EXPECT_LT(glm::distance(hostage.transform().position(), glm::vec3(10, 0, 10)), 0.3f); // one guard left
    hostage.Rescue_hostage();
    Frames(2);
    EXPECT_TRUE(hostage.anim->is_in_state("Run"));
    // The safe spot is 10 m away and the hostage must end within 1 m of it, so he has to cover
    // about 9 m in these six seconds.
    Seconds(6);
    EXPECT_LE(hostage.TargetDistance, 1.f);
    EXPECT_TRUE(hostage.anim->is_in_state("Idle"));
    EXPECT_TRUE(hostage.agent->is_stopped());
    // Reaching safety must not bring up the game-over panel, which belongs to the hostage's death.
    EXPECT_FALSE(Shown(gp().GPGameOver.GameOver));
}

TEST_F(HostageTest, ShootingAHostageFailsTheMissionTwoSecondsLater) {
    for (bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "held");
        // Reruns the fixture by hand so that the freed case does not inherit the panel, the
        // stopped time or the stored cash of the held case.
        TearDown();
        SetUp();
        PlayArena();
        Hostage& hostage = Held({10, 0, 10}, {10, 0, 30});
        // Kept as a Ref because the last check asks whether the object still exists, which a plain
        // reference could not tell.
        eng::Ref<eng::SceneObject> body = &hostage.object();
        Frames(1);
        if (freed) {
            hostage.Rescue_hostage();
            hostage.Rescue_hostage();
            Seconds(1);
        }
        hostage.Die();
        // The second call stands for a further hit on a dying hostage. The single panel and the
        // total of 12 below are expected in spite of it.
        hostage.Die();
        EXPECT_TRUE(hostage.anim->is_in_state("Death"));
        Seconds(1.9f);
        EXPECT_FALSE(Shown(gp().GPGameOver.GameOver));
        Seconds(0.2f);
        EXPECT_TRUE(Shown(gp().GPGameOver.GameOver));
        EXPECT_EQ(store().get_int("TotalDoller"), 12);
        // Without this the wait below would run at the stopped time scale. The three waits add up
        // to 1.9 + 0.2 + 8 = 10.1 s, just past the removal time.
        engine().time().scale = 1; // the panel stopped time; the body goes 10 s after death
        Seconds(8.f);
        EXPECT_FALSE(body);
    }
}

TEST_F(HazardTest, AreasOpenInOrderAndKillsAfterTheLastChangeNothing) {
    PlayArena();
    auto& areas = *gp().object().add_component<Target>();
    const int sizes[] = {2, 3, 1};
    std::vector<std::vector<eng::SceneObject*>> enemies(3);
    for (int a = 0; a < 3; ++a) {
        GP_TargetArea area;
        for (int i = 0; i < sizes[a]; ++i) {
            eng::SceneObject* e = engine().active_scene()->create_object("Enemy");
            // The same pointers go into the area and into the test's own list, so the lambdas
            // below look at the very objects the component switches on and off.
            enemies[static_cast<size_t>(a)].push_back(e);
            area.Enemyies.push_back(e);
        }
        areas.GPTargetArea.push_back(area);
    }
    // The areas are filled in before this frame runs; the total and the active states are read
    // only after it.
    Frames(1);
    auto open = [&](int a) {
        for (eng::SceneObject* e : enemies[static_cast<size_t>(a)])
            if (!e->active_self()) return false;
        return true;
    };
    // Not the opposite of open: an area with only some of its enemies active is neither open nor
    // closed, so a half-opened area fails both checks.
    auto closed = [&](int a) {
        for (eng::SceneObject* e : enemies[static_cast<size_t>(a)])
            if (e->active_self()) return false;
        return true;
    };
    EXPECT_EQ(areas.TotalArea, 3);
    EXPECT_TRUE(open(0) && closed(1) && closed(2));
    struct Step {
        int kills, area;
    };
    // Kills are running totals, and areas of 2, 3 and 1 enemies are cleared at 2, 5 and 6. At 4
    // kills the second area still lacks one, so the index stays 1; at 6 it becomes 3, one past the
    // last area, and stays there at 9.
    for (const Step& s : {Step{1, 0}, Step{2, 1}, Step{4, 1}, Step{5, 2}, Step{6, 3}, Step{9, 3}}) {
        // Relies on ReportKill raising KillEnemy; if it did not, this loop would never end.
        while (PlayerPref::KillEnemy < s.kills)
            ReportKill();
        EXPECT_EQ(areas.currentArea, s.area) << "after " << s.kills << " kills";
    }
    EXPECT_TRUE(open(2));
    // Kills 7 to 9 came after the last area was cleared and must not be added to its own count of
    // 1.
    EXPECT_EQ(areas.GPTargetArea[2].killEnemy, 1);
}

TEST_F(HazardTest, ThePointerBobsFiveMetresEveryQuarterSecond) {
    PlayArena();
    eng::SceneObject* arrow = engine().active_scene()->create_object("Pointer");
    arrow->transform().set_position({0, 10, 0});
    auto* pointer = arrow->add_component<MovePointout>();
    pointer->uptodown();
    // Each start value lies at the opposite end of the range, so a pointer that never moves leaves
    // lowest at 10 and fails.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, arrow->transform().position().y);
        highest = std::max(highest, arrow->transform().position().y);
    }
    // Heights are sampled once a frame, so this tight tolerance needs the pointer to be at its
    // ends on a sampled frame and not to overshoot them.
    EXPECT_NEAR(lowest, 5.f, 1e-3f);
    EXPECT_NEAR(highest, 10.f, 1e-3f);
}

TEST_F(HazardTest, SlowMotionSlowsTimeAndThePhysicsStep) {
    PlayArena();
    auto* slow = gp().object().add_component<TimeManager>();
    slow->DoSlowmotion();
    EXPECT_FLOAT_EQ(TimeScale(), 0.05f);
    // At a time scale of 0.05, a step of 0.001 game seconds comes round every 0.02 real seconds,
    // so physics stays smooth in slow motion. Both values are read without running a frame, so the
    // call itself must set them.
    EXPECT_FLOAT_EQ(engine().time().fixed_delta, 0.001f);
}

} // namespace
