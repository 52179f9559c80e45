// The object model, lifecycle, delayed calls, routines and messages, through a real engine.
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/Harness.h"

#include <string>
#include <vector>

namespace {

// Runs small components through a real engine and checks which hooks, delayed calls, routines and
// messages reach them, and when. Probe writes its hooks to this shared log, Quiet counts calls,
// and Runner records how far its coroutines have got. Tests build objects in a scene, advance
// frames or seconds, and compare those records. The log is global, so the fixture clears it before
// each test.
std::vector<std::string> g_log;

// Overrides the whole set of hooks, so the log shows their order and also any that ran when they
// should not. The label is still "p" when awake runs, because add_component calls it before a test
// can change the field.
struct Probe : eng::Component {
    std::string label = "p";
    int hits = 0;
    eng::Ref<eng::SceneObject> other;
    eng::Ref<Probe> peer;
    void awake() override { g_log.push_back(label + ".awake"); }
    void on_enable() override { g_log.push_back(label + ".on_enable"); }
    void start() override { g_log.push_back(label + ".start"); }
    void fixed_update() override { g_log.push_back(label + ".fixed_update"); }
    void update() override { g_log.push_back(label + ".update"); }
    void late_update() override { g_log.push_back(label + ".late_update"); }
    void on_disable() override { g_log.push_back(label + ".on_disable"); }
    void on_destroy() override { g_log.push_back(label + ".on_destroy"); }
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }
};
// The fields are registered for the copying test, and the operations so that messages can find
// them by name.
const eng::ComponentRegistration<Probe> probe_reg("Probe", [](auto& t) {
    t.field("label", &Probe::label).field("hits", &Probe::hits).field("other", &Probe::other).field("peer", &Probe::peer);
    t.op("Hit", &Probe::Hit).op("HitBy", &Probe::HitBy);
});

// No per-frame hooks: must never be put on the frame's lists.
struct Quiet : eng::Component {
    int calls = 0;
    void Ping() { ++calls; }
};
const eng::ComponentRegistration<Quiet> quiet_reg("Quiet", [](auto& t) { t.op("Ping", &Quiet::Ping); });

// Each routine adds a step after a wait, so the length of the list tells which wait it is still
// in.
struct Runner : eng::Component {
    std::vector<std::string> steps;
    // Waits on game time first and real time second, so a test can stop the time scale during
    // either one.
    eng::Routine Waits(float game, float real) {
        steps.push_back("begin");
        co_await eng::wait_seconds(game);
        steps.push_back("game");
        co_await eng::wait_realtime(real);
        steps.push_back("real");
    }
    eng::Routine Child() {
        co_await eng::next_frame();
        steps.push_back("child");
    }
    // Awaits a whole routine, not a timer: it goes on only once Child has finished.
    eng::Routine Parent() {
        co_await Child();
        steps.push_back("parent");
    }
    eng::Routine Phases() {
        co_await eng::next_fixed_step();
        // Records whether the routine was resumed while the fixed-step flag was set or after it
        // was cleared.
        steps.push_back(eng::time().in_fixed_step ? "fixed-inside" : "fixed");
        co_await eng::end_of_frame();
        steps.push_back("end");
    }
};
const eng::ComponentRegistration<Runner> runner_reg("Runner", [](auto&) {});

struct CoreTest : ::testing::Test {
    test::Harness h;
    // Loads a fresh empty scene on each call, so a test calls it once and keeps the reference.
    eng::Scene& scene() { return h.load_text(R"({"objects": []})"); }
    void SetUp() override { g_log.clear(); }
};

TEST_F(CoreTest, LifecycleRunsInOrderWithStartOnTheNextFrame) {
    auto& s = scene();
    auto* obj = s.create_object("A");
    auto* p = obj->add_component<Probe>();
    // Both hooks have run by the time add_component returns, because the object is active. Start
    // has not.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.awake", "p.on_enable"}));
    g_log.clear();
    // With a step this short the second frame below gets exactly one fixed update.
    h.engine.time().fixed_delta = 1.f / 60;
    h.frames(1);
    // Physics steps come before starts in a frame, and nothing steps before its start.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.start", "p.update", "p.late_update"}));
    g_log.clear();
    h.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.fixed_update", "p.update", "p.late_update"}));
    g_log.clear();
    obj->set_active(false);
    obj->set_active(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.on_disable", "p.on_enable"}));
    g_log.clear();
    s.destroy(*obj);
    EXPECT_TRUE(g_log.empty()) << "removal waits for the end of the frame";
    // Taken after destroy() but before the frame ends, while the component still exists. It must
    // turn empty once the removal happens.
    eng::Ref<Probe> ref(p);
    h.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_log.back(), "p.on_destroy");
}

TEST_F(CoreTest, DisabledComponentAwakesButDoesNotStartUntilEnabled) {
    auto& s = scene();
    auto* obj = s.create_object("A");
    obj->set_active(false);
    auto* p = obj->add_component<Probe>();
    EXPECT_TRUE(g_log.empty()) << "nothing runs on an inactive object";
    // Disabled while its object is still inactive, so activating the object runs awake but neither
    // on_enable nor start.
    p->set_enabled(false);
    obj->set_active(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.awake"}));
    h.frames(2);
    EXPECT_EQ(g_log.size(), 1u);
    p->set_enabled(true);
    h.frames(1);
    // Looks for the start alone, since on_enable and the per-frame hooks are logged around it.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "p.start"), g_log.end());
}

TEST_F(CoreTest, DelayedCallsFollowGameTimeAndStopWithTheObject) {
    auto& s = scene();
    auto* obj = s.create_object("A");
    auto* q = obj->add_component<Quiet>();
    q->invoke("Ping", 1.0f);
    EXPECT_TRUE(q->is_invoking("Ping"));
    h.engine.time().scale = 0;
    h.seconds(3);
    EXPECT_EQ(q->calls, 0) << "delayed calls do not fire while the time scale is 0";
    h.engine.time().scale = 1;
    // The three seconds at scale 0 must not count. 0.9 s is short of the 1 s delay, and 0.2 s more
    // makes 1.1 and passes it.
    h.seconds(0.9f);
    EXPECT_EQ(q->calls, 0);
    h.seconds(0.2f);
    EXPECT_EQ(q->calls, 1);
    EXPECT_FALSE(q->is_invoking("Ping"));

    // Both calls stay pending under one name; the second does not replace the first.
    q->invoke("Ping", 0.5f);
    q->invoke("Ping", 0.6f);
    q->cancel_invoke("Ping");
    h.seconds(1);
    EXPECT_EQ(q->calls, 1) << "cancel removes every pending call of that name";

    q->invoke("Ping", 0.5f);
    s.destroy(*obj);
    h.seconds(1);
    // Quiet's counter went with the object, so the check is on the engine's own list of pending
    // calls.
    EXPECT_EQ(h.engine.invoker().count(), 0u) << "a destroyed object's delayed calls are dropped";
}

TEST_F(CoreTest, RoutinesWaitInGameAndRealTime) {
    auto& s = scene();
    auto* r = s.create_object("R")->add_component<Runner>();
    r->start_routine("Waits", r->Waits(1.f, 1.f));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin"})) << "the body runs at once up to its first wait";
    h.engine.time().scale = 0;
    h.seconds(2);
    EXPECT_EQ(r->steps.size(), 1u) << "game-time waits stand still at scale 0";
    h.engine.time().scale = 1;
    h.seconds(1.05f);
    // Begin and game: the first wait is over, and the real-time wait has started with most of its
    // second still to run.
    EXPECT_EQ(r->steps.size(), 2u);
    h.engine.time().scale = 0;
    // Longer than the real-time wait of 1 s, so it ends here even though the scale is 0.
    h.seconds(1.05f);
    EXPECT_EQ(r->steps.back(), "real") << "real-time waits run while game time is stopped";
}

TEST_F(CoreTest, RoutineAwaitsAnotherAndPhasesAreHonoured) {
    auto& s = scene();
    auto* r = s.create_object("R")->add_component<Runner>();
    r->start_routine("Parent", r->Parent());
    // Parent ran at once into Child, which stopped at its own wait, so neither has recorded a
    // step.
    EXPECT_TRUE(r->steps.empty());
    h.frames(1);
    // Child resumes and finishes, and Parent goes on in the same frame, not one frame later.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"child", "parent"}));
    r->steps.clear();
    // Makes sure that the single frame below contains a fixed step for the routine to wait on.
    h.engine.time().fixed_delta = 1.f / 60;
    r->start_routine("Phases", r->Phases());
    h.frames(1);
    // The plain "fixed" means the routine resumed after the step had ended, with the flag already
    // cleared.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"fixed", "end"}));
}

TEST_F(CoreTest, RoutinesStopByHandleNameDeactivationAndDestruction) {
    auto& s = scene();
    auto* obj = s.create_object("R");
    auto* r = obj->add_component<Runner>();
    auto h1 = r->start_routine("Waits", r->Waits(0.1f, 0.1f));
    // Stopped through its handle, while the next one is stopped by name. Each had already run up
    // to its first wait, which is why two "begin" steps remain.
    r->stop_routine(h1);
    r->start_routine("Waits", r->Waits(0.1f, 0.1f));
    r->stop_routine("Waits");
    h.seconds(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin", "begin"}));

    r->start_routine("Waits", r->Waits(0.1f, 0.1f));
    // Switched off and straight on again. The routine must not pick up where it was, so only its
    // "begin" is added, as the third step.
    obj->set_active(false);
    obj->set_active(true);
    h.seconds(1);
    EXPECT_EQ(r->steps.size(), 3u) << "deactivation stops the object's routines";
    EXPECT_EQ(h.engine.routines().count(), 0u);

    r->start_routine("Waits", r->Waits(0.1f, 0.1f));
    s.destroy(*obj);
    h.seconds(1);
    EXPECT_EQ(h.engine.routines().count(), 0u);
}

TEST_F(CoreTest, MessagesReachRegisteredReceivers) {
    auto& s = scene();
    auto* root = s.create_object("Root");
    auto* mid = s.create_object("Mid", root);
    auto* leaf = s.create_object("Leaf", mid);
    auto* a = root->add_component<Probe>();
    // Quiet sits between the two probes and has no Hit operation, so a message has to pass over it
    // and still reach the other end.
    auto* b = mid->add_component<Quiet>();
    auto* c = leaf->add_component<Probe>();
    leaf->send_message("Hit");
    EXPECT_EQ(c->hits, 1);
    leaf->send_message_upwards("Hit");
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(c->hits, 2);
    // Goes to the root itself and to everything below it: 1 + 5 = 6 at the root and 2 + 5 = 7 at
    // the leaf.
    root->broadcast_message("HitBy", eng::Value(5));
    EXPECT_EQ(a->hits, 6);
    EXPECT_EQ(c->hits, 7);
    leaf->send_message("NoSuchOperation"); // no receiver is not an error
    EXPECT_EQ(b->calls, 0);
}

TEST_F(CoreTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    auto& s = scene();
    auto* outside = s.create_object("Outside");
    auto* tmpl = s.create_object("Template");
    auto* child = s.create_object("Child", tmpl);
    auto* p = tmpl->add_component<Probe>();
    auto* cp = child->add_component<Probe>();
    p->label = "t";
    // These two references point inside the template and must lead to the copied child. The
    // child's own reference points outside and must stay as it is.
    p->other = child;
    p->peer = cp;
    cp->other = outside;
    auto* copy = eng::instantiate(*tmpl);
    auto* q = copy->get_component<Probe>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->label, "t");
    EXPECT_EQ(q->other.get(), copy->find_child("Child"));
    // Component references are remapped just like object references, to the matching component in
    // the copy.
    EXPECT_EQ(q->peer.get(), copy->find_child("Child")->get_component<Probe>());
    EXPECT_EQ(copy->find_child("Child")->get_component<Probe>()->other.get(), outside);
}

TEST_F(CoreTest, SurvivorsOfASceneLoadKeepRunning) {
    auto& s = scene();
    auto* keep = s.create_object("Keeper");
    auto* q = keep->add_component<Quiet>();
    h.engine.dont_destroy_on_load(*keep);
    s.create_object("Gone");
    // Still pending when the next scene loads, so the call has to survive the load along with its
    // object.
    q->invoke("Ping", 0.1f);
    h.load_text(R"({"objects": [{"name": "New"}]})");
    h.seconds(0.5f);
    EXPECT_EQ(q->calls, 1);
    EXPECT_NE(h.find("Keeper"), nullptr);
    EXPECT_EQ(h.find("Gone"), nullptr);
    EXPECT_NE(h.find("New"), nullptr);
}

TEST_F(CoreTest, SeededRandomRepeats) {
    eng::Random a(42), b(42), c(7);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
        float f = a.value();
        // The value is thrown away; drawing it keeps b level with a, so that the next range()
        // calls still agree.
        b.value();
        EXPECT_GE(f, 0.f);
        EXPECT_LT(f, 1.f);
    }
    // One difference in a hundred draws is enough, as two seeds may well agree now and then.
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range answers its low end";
}

} // namespace
