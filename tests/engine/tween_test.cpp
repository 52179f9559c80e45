// Value tweens through a real headless engine: steps, completion, the time scale, and
// ownership by the object that started them.
#include "engine/core/Reflection.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/Harness.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A component with callbacks by name, as the game's counters and bars have.
struct TweenReceiver : eng::Component {
    std::vector<float> steps;
    int done = 0;
    // Makes Step() destroy its own object, to test a tween whose owner goes away during the
    // callback.
    bool destroy_on_step = false;
    void Step(float v) {
        steps.push_back(v);
        if (destroy_on_step) object().scene().destroy(object());
    }
    void Done() { ++done; }
};
// Connects the operation names to the methods during static initialization, so tweens can be
// started with "Step" and "Done" as strings.
const eng::ComponentRegistration<TweenReceiver> receiver_reg("TweenReceiver", [](auto& t) {
    t.op("Step", &TweenReceiver::Step).op("Done", &TweenReceiver::Done);
});

struct TweenTest : ::testing::Test {
    test::Harness h;
    eng::TweenManager& tweens() { return h.engine.tweens(); }
    // The object owns the component, so the returned pointer is good until that object is removed.
    TweenReceiver* make(const std::string& name) {
        return scene().create_object(name)->add_component<TweenReceiver>();
    }
    eng::Scene& scene() {
        // Loads an empty scene on first use; later calls reuse it, so objects made earlier stay in
        // place.
        if (!h.engine.active_scene()) h.load_text(R"({"objects": []})");
        return *h.engine.active_scene();
    }
};

TEST_F(TweenTest, NamedStepsRunFromStartToEndAndCompleteOnce) {
    auto* r = make("Counter");
    uint32_t id = tweens().value(*r, 100.f, 250.f, 1.f, "Step", "Done");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(tweens().is_running(id));

    // The harness runs 60 frames per second, so 30 frames are half of the one-second tween: 100 +
    // 150 * 0.5 = 175.
    h.frames(30);
    ASSERT_EQ(r->steps.size(), 30u);
    EXPECT_NEAR(r->steps.back(), 175.f, 0.01f); // linear: halfway at half the time
    for (size_t i = 1; i < r->steps.size(); ++i)
        EXPECT_GT(r->steps[i], r->steps[i - 1]);
    EXPECT_EQ(r->done, 0);

    // The tween ends at frame 60 and this runs to frame 70. The ten spare frames would reveal a
    // second completion.
    h.frames(40);
    EXPECT_EQ(r->steps.back(), 250.f); // the last step lands on the end value exactly
    EXPECT_EQ(r->done, 1);
    EXPECT_FALSE(tweens().is_running(id));
    EXPECT_EQ(tweens().count(), 0u);
    size_t steps = r->steps.size();
    h.frames(5);
    EXPECT_EQ(r->steps.size(), steps);
}

TEST_F(TweenTest, GameTimeTweensStandStillAtTimeScaleZeroWhileRealTimeOnesRun) {
    auto* game = make("Game");
    auto* real = make("Real");
    tweens().value(*game, 0.f, 1.f, 1.f, "Step", "Done");
    // The last argument makes this tween follow real time, so the scale set below does not affect
    // it.
    tweens().value(*real, 0.f, 1.f, 1.f, "Step", "Done", true);
    h.engine.time().scale = 0;

    h.seconds(1.5f);
    EXPECT_TRUE(game->steps.empty());
    EXPECT_EQ(game->done, 0);
    EXPECT_EQ(real->done, 1);
    EXPECT_EQ(real->steps.back(), 1.f);

    h.engine.time().scale = 0.5f; // slow motion: 1 s of game time takes 2 s
    // 1.9 s at half speed is 0.95 s of game time, just short of the end. The next 0.2 s bring it
    // to 1.05 s, past it.
    h.seconds(1.9f);
    EXPECT_EQ(game->done, 0);
    EXPECT_NEAR(game->steps.back(), 0.95f, 0.02f);
    h.seconds(0.2f);
    EXPECT_EQ(game->done, 1);
}

TEST_F(TweenTest, TweensOfADestroyedObjectNeverCallBack) {
    auto* a = make("A");
    int fn_steps = 0, fn_done = 0;
    tweens().value(*a, 0.f, 1.f, 1.f, "Step", "Done");
    // The same object also owns a tween with plain callables, so both callback forms are covered.
    tweens().value(
        *a, 0.f, 1.f, 1.f, [&](float) { ++fn_steps; }, [&] { ++fn_done; });
    h.frames(10);
    EXPECT_EQ(a->steps.size(), 10u);
    EXPECT_EQ(tweens().count(), 2u);

    // The object is removed later, but its tweens must go with the request. The counters then stay
    // at the ten steps already made.
    scene().destroy(*h.find("A"));
    EXPECT_EQ(tweens().count(), 0u); // from the moment of the request, not the removal
    h.frames(90);
    EXPECT_EQ(fn_steps, 10);
    EXPECT_EQ(fn_done, 0);
}

TEST_F(TweenTest, AnObjectDestroyedByItsOwnStepGetsNoCompletion) {
    auto* b = make("B");
    b->destroy_on_step = true;
    int done = 0;
    // The step that reaches the end destroys the object: the completion must not follow.
    tweens().value(
        *b, 0.f, 1.f, 0.f, [&](float) { b->Step(1.f); }, [&] { ++done; });
    // With a duration of 0 the first step is also the last, so one frame is enough.
    h.frames(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(h.find("B"), nullptr);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, StopByIdAndStopAllOfAnObject) {
    auto* a = make("A");
    auto* b = make("B");
    uint32_t first = tweens().value(*a, 0.f, 1.f, 1.f, "Step", "Done");
    tweens().value(*a, 5.f, 6.f, 1.f, "Step", "Done");
    uint32_t other = tweens().value(*b, 0.f, 1.f, 1.f, "Step", "Done");
    h.frames(1);
    tweens().stop(first);
    h.frames(1);
    // Two steps on the first frame plus one on the second make three. The second tween runs from 5
    // to 6, so a last value above 5 shows which one survived.
    EXPECT_EQ(a->steps.size(), 3u); // both on frame one, the second alone on frame two
    EXPECT_GT(a->steps.back(), 5.f);

    tweens().stop_all(a->object());
    // Together with the two earlier frames this makes 72, more than the 60 that the tween on b
    // needs.
    h.frames(70);
    EXPECT_EQ(a->steps.size(), 3u);
    EXPECT_EQ(a->done, 0);
    EXPECT_EQ(b->done, 1); // another object's tween is untouched
    EXPECT_FALSE(tweens().is_running(other));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenAndAStepMayStopItsOwn) {
    auto* light = make("MineLight");
    std::vector<std::string> legs;
    // Each completion starts the opposite leg until four are logged, so three tweens run, 0.3 s or
    // about 18 frames in total. The flag up is captured by value because it is a parameter that is
    // gone when the completion runs; pulse itself is captured by reference and must outlive the
    // tweens.
    std::function<void(bool)> pulse = [&](bool up) {
        legs.push_back(up ? "up" : "down");
        if (legs.size() < 4)
            tweens().value(
                *light, up ? 0.25f : 1.f, up ? 1.f : 0.25f, 0.1f, [](float) {}, [&, up] { pulse(!up); });
    };
    pulse(true);
    h.frames(30);
    EXPECT_EQ(legs, (std::vector<std::string>{"up", "down", "up", "down"}));

    uint32_t self = 0;
    int steps = 0, done = 0;
    // The step reads self by reference, so the id must be assigned before the first step. This
    // works because value() returns before a frame delivers that step.
    self = tweens().value(
        *light, 0.f, 1.f, 0.05f,
        [&](float) {
            ++steps;
            tweens().stop(self);
        },
        [&] { ++done; });
    h.frames(10);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, WaitsWhileItsObjectIsInactive) {
    auto* r = make("Bar");
    tweens().value(*r, 0.f, 1.f, 0.5f, "Step", "Done");
    h.frames(6);
    r->object().set_active(false);
    // One second, twice the tween's length: if time counted while inactive, the tween would be
    // finished on waking.
    h.frames(60);
    EXPECT_EQ(r->steps.size(), 6u);
    r->object().set_active(true);
    // The six frames from before count, so 36 in all pass the 30 needed.
    h.frames(30);
    EXPECT_EQ(r->done, 1);
}

TEST_F(TweenTest, UnknownOperationNamePrintsOneLineAndTheRestStillRuns) {
    auto* r = make("Typo");
    testing::internal::CaptureStderr();
    // The name is looked up when the tween starts, so the message appears before a frame has run.
    tweens().value(*r, 0.f, 1.f, 0.1f, "Stepp", "Done");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tween: TweenReceiver has no operation \"Stepp\"\n");
    h.frames(10);
    EXPECT_TRUE(r->steps.empty());
    EXPECT_EQ(r->done, 1);
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndBendTheRightWay) {
    struct Case {
        eng::Ease ease;
        float at_half;
    };
    // The midpoints follow from the curves: in_quad is 0.5 squared, 0.25, and out_quad mirrors it
    // to 0.75. For out_expo, 1 - 2^(-10 * 0.5) = 0.96875.
    const Case cases[] = {
        {eng::Ease::linear, 0.5f},       {eng::Ease::in_quad, 0.25f},     {eng::Ease::out_quad, 0.75f},
        {eng::Ease::in_out_quad, 0.5f},  {eng::Ease::in_cubic, 0.125f},   {eng::Ease::out_cubic, 0.875f},
        {eng::Ease::in_out_cubic, 0.5f}, {eng::Ease::out_expo, 0.96875f}, {eng::Ease::in_out_sine, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(eng::ease(c.ease, 0.f), 0.f, 1e-6);
        // The plain out_expo formula gives about 0.999 at 1, outside this tolerance, so that curve
        // must reach its end exactly.
        EXPECT_NEAR(eng::ease(c.ease, 1.f), 1.f, 1e-6);
        EXPECT_NEAR(eng::ease(c.ease, 0.5f), c.at_half, 1e-5);
        EXPECT_NEAR(eng::ease(c.ease, 2.f), 1.f, 1e-6); // clamped outside 0..1
    }
}

} // namespace
