// Widgets through a real headless engine: change notification, wiring by name from scene
// files, and panels that slide in real time.
#include "engine/core/Reflection.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/Harness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands in for a screen controller: every operation records what it received.
struct UiReceiver : eng::Component {
    // Entries are appended in call order, so comparing the whole vector checks which operations
    // ran, their arguments, their order and how often they ran.
    std::vector<std::string> log;
    // Ten times the value, with the rest cut off, gives text that compares exactly: 25 is logged
    // as "zoom 250". Scale does the same, so 1.5 becomes "scale 15".
    void OnZoom(float v) { log.push_back("zoom " + std::to_string(static_cast<int>(v * 10))); }
    void Add(int n) { log.push_back("add " + std::to_string(n)); }
    void Scale(float f) { log.push_back("scale " + std::to_string(static_cast<int>(f * 10))); }
    void SetLabel(std::string s) { log.push_back("label " + s); }
    void Flag(bool b) { log.push_back(b ? "flag on" : "flag off"); }
    // The reference is tested before its name is read, so an empty one logs "pick none" instead of
    // being dereferenced.
    void Pick(eng::Ref<eng::SceneObject> o) {
        log.push_back("pick " + (o ? o->name() : std::string("none")));
    }
    void Resume() { log.push_back("resume"); }
};
// This namespace-scope constant registers the type during static initialisation, before a test
// loads a scene. The strings are what "type" and "op" in the scene text have to match, so a rename
// here must be repeated there. The parameter types differ on purpose: float, int, string, bool,
// object reference and none exercise separate argument conversions.
const eng::ComponentRegistration<UiReceiver> receiver_reg("UiReceiver", [](auto& t) {
    t.op("OnZoom", &UiReceiver::OnZoom)
        .op("Add", &UiReceiver::Add)
        .op("Scale", &UiReceiver::Scale)
        .op("SetLabel", &UiReceiver::SetLabel)
        .op("Flag", &UiReceiver::Flag)
        .op("Pick", &UiReceiver::Pick)
        .op("Resume", &UiReceiver::Resume);
});

// GoogleTest builds a new fixture for each test, so the engine and the receiver's log do not carry
// over from one test to the next.
struct UiTest : ::testing::Test {
    test::Harness h;
    UiReceiver* receiver() { return h.component<UiReceiver>("Manager"); }
};

// The two wired calls differ in their argument: OnZoom has no "arg" and receives the slider's new
// value, while SetLabel has a fixed one and receives "moved" whatever the value is.
TEST_F(UiTest, SliderClampsAndNotifiesWiredCallsAndListenersOnlyOnChange) {
    h.load_text(R"({"objects": [
        {"name": "Manager", "components": [{"type": "UiReceiver"}]},
        {"name": "ZoomSlider", "components": [{"type": "Slider", "min_value": 0, "max_value": 25, "value": 15,
            "on_value_changed": [
                {"target": "/Manager:UiReceiver", "op": "OnZoom"},
                {"target": "/Manager:UiReceiver", "op": "SetLabel", "arg": "moved"}]}]}
    ]})");
    auto* slider = h.component<eng::Slider>("ZoomSlider");
    ASSERT_TRUE(slider && receiver());
    EXPECT_FLOAT_EQ(slider->value, 15.f); // loading a value notifies nobody
    EXPECT_TRUE(receiver()->log.empty());

    std::vector<float> heard;
    slider->add_listener([&](float v) { heard.push_back(v); });

    slider->set_value(40.f); // clamped to the maximum
    EXPECT_FLOAT_EQ(slider->value, 25.f);
    // The receiver gets the clamped 25, not the requested 40, and the calls run in the order the
    // scene lists them.
    EXPECT_EQ(receiver()->log, (std::vector<std::string>{"zoom 250", "label moved"}));
    EXPECT_EQ(heard, (std::vector<float>{25.f}));

    slider->set_value(25.f); // no change, no call
    slider->set_value(99.f); // clamps to the same value: still no change
    EXPECT_EQ(heard.size(), 1u);

    slider->set_value(-3.f);
    EXPECT_FLOAT_EQ(slider->value, 0.f);
    // The operation by name, as a console or another widget would call it.
    ASSERT_TRUE(slider->call("set_value", eng::Value(12.5f)));
    // The full history shows that the call by name notifies just as a direct call does, and that
    // the two requests which left the value at 25 added nothing.
    EXPECT_EQ(heard, (std::vector<float>{25.f, 0.f, 12.5f}));

    // The flag takes effect in set_value: 3.4 is stored as 3, which rounding to nearest and
    // dropping the fraction would both give.
    slider->whole_numbers = true;
    slider->set_value(3.4f);
    EXPECT_FLOAT_EQ(slider->value, 3.f);
}

TEST_F(UiTest, ListenerOfADestroyedOwnerIsNeverCalledAgain) {
    auto& s = h.load_text(R"({"objects": [{"name": "Owner", "components": [{"type": "UiReceiver"}]}]})");
    // The widgets sit on an object of their own, so they outlive Owner and can still fire after it
    // is gone.
    auto* widgets = s.create_object("Widgets");
    auto* slider = widgets->add_component<eng::Slider>();
    auto* toggle = widgets->add_component<eng::Toggle>();
    auto* owner = h.component<UiReceiver>("Owner");
    ASSERT_TRUE(owner);

    int owned_slider = 0, owned_toggle = 0, free_slider = 0;
    // Passing the owner ties the listener to its lifetime. The callbacks only touch local
    // counters, so a call made after the owner's removal would show up as a wrong count rather
    // than as an access to a dead object.
    slider->add_listener(*owner, [&](float) { ++owned_slider; });
    toggle->add_listener(*owner, [&](bool) { ++owned_toggle; });
    slider->add_listener([&](float) { ++free_slider; });
    slider->set_value(0.5f);
    toggle->set_is_on(true);
    EXPECT_EQ(owned_slider, 1);
    EXPECT_EQ(owned_toggle, 1);

    // The `owner` pointer refers into the object removed here, so nothing below may use it.
    s.destroy(*h.find("Owner"));
    h.frames(1); // removal happens at the end of the frame
    ASSERT_EQ(h.find("Owner"), nullptr);

    slider->set_value(0.75f);
    toggle->set_is_on(false);
    EXPECT_EQ(owned_slider, 1);
    EXPECT_EQ(owned_toggle, 1);
    EXPECT_EQ(free_slider, 2); // the untied listener still hears
    // The counts show that listeners of a dead owner leave the list instead of merely being
    // skipped. They are read after both widgets have changed again, so the test leaves open
    // whether that happens on destruction or at the next notification.
    EXPECT_EQ(slider->listener_count(), 1u);
    EXPECT_EQ(toggle->listener_count(), 0u);
}

TEST_F(UiTest, ListenersMaySubscribeAndUnsubscribeWhileBeingNotified) {
    auto* slider = h.load_text(R"({"objects": []})").create_object("S")->add_component<eng::Slider>();
    std::vector<std::string> calls;
    int self = 0;
    // The callback needs its own id, which exists only once add_listener has returned, so `self`
    // is declared first and captured by reference. The lambda goes on using its captures after
    // removing itself, so the slider has to keep a running callback alive until it returns.
    self = slider->add_listener([&](float) {
        calls.push_back("once");
        slider->remove_listener(self);
        // Here `calls` is captured as the test's own vector, not through the outer lambda, so this
        // listener stays valid after the outer one is removed.
        slider->add_listener([&](float) { calls.push_back("late"); });
    });
    slider->add_listener([&](float) { calls.push_back("steady"); });

    // The list starts as once, steady. During the call the first removes itself and appends late;
    // steady must not be skipped because an entry before it went away. What remains is steady,
    // late.
    slider->set_value(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "steady"})); // the newcomer waits for the next change
    calls.clear();
    slider->set_value(0.4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"steady", "late"}));
}

TEST_F(UiTest, ToggleNotifiesWithItsStateAndTapsFlipIt) {
    h.load_text(R"({"objects": [
        {"name": "Manager", "components": [{"type": "UiReceiver"}]},
        {"name": "Sound", "components": [{"type": "Toggle", "is_on": true,
            "on_value_changed": [{"target": "/Manager:UiReceiver", "op": "Flag"}]}]}
    ]})");
    auto* toggle = h.component<eng::Toggle>("Sound");
    ASSERT_TRUE(toggle);
    toggle->set_is_on(true); // already on
    EXPECT_TRUE(receiver()->log.empty());
    // The flip goes through the same notification as a set, which gives "flag off" below; the call
    // by name then gives "flag on".
    toggle->toggle();
    EXPECT_FALSE(toggle->is_on);
    ASSERT_TRUE(toggle->call("set_is_on", eng::Value(true)));
    EXPECT_EQ(receiver()->log, (std::vector<std::string>{"flag off", "flag on"}));

    toggle->interactable = false;
    // With interactable off a tap is ignored, so the state stays on from the call by name above.
    toggle->toggle();
    EXPECT_TRUE(toggle->is_on);
}

// Arguments are written as strings in the scene and converted to the parameter type of the
// operation: "3" to an int, "1.5" to a float, "true" to a bool and "/Target" to an object
// reference.
TEST_F(UiTest, ButtonRunsOperationsWiredByNameInOrderWithTheirArguments) {
    h.load_text(R"({"objects": [
        {"name": "Manager", "components": [{"type": "UiReceiver"}]},
        {"name": "Target"},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "BtnResume", "components": [{"type": "Button", "on_click": [
                {"target": "/Manager:UiReceiver", "op": "Resume"},
                {"target": "/Manager:UiReceiver", "op": "Add", "arg": "3"},
                {"target": "/Manager:UiReceiver", "op": "Scale", "arg": "1.5"},
                {"target": "/Manager:UiReceiver", "op": "SetLabel", "arg": "Mission 2"},
                {"target": "/Manager:UiReceiver", "op": "Flag", "arg": "true"},
                {"target": "/Manager:UiReceiver", "op": "Pick", "arg": "/Target"}]}]}]}
    ]})");
    auto* button = h.component<eng::Button>("Canvas/BtnResume");
    ASSERT_TRUE(button);
    int code_listener = 0;
    button->add_listener([&] { ++code_listener; });

    ASSERT_TRUE(button->call("click"));
    const std::vector<std::string> once{"resume",          "add 3",   "scale 15",
                                        "label Mission 2", "flag on", "pick Target"};
    EXPECT_EQ(receiver()->log, once);
    EXPECT_EQ(code_listener, 1);

    // Not interactable, or hidden: a click does nothing.
    button->interactable = false;
    button->click();
    // Interactable is restored first, so that only the hidden canvas can block the next click. The
    // button's own active flag is untouched; it is hidden through its parent.
    button->interactable = true;
    h.find("Canvas")->set_active(false);
    button->click();
    EXPECT_EQ(receiver()->log, once);
    EXPECT_EQ(code_listener, 1);
}

// Four of the five calls fail, each for a different reason: an unknown operation, an argument that
// does not parse, a target that is gone and an object path that leads nowhere. The good call comes
// last, so it runs only if earlier failures do not stop the list.
TEST_F(UiTest, MiswiredCallsPrintOneLineAndCallNothing) {
    h.load_text(R"({"objects": [
        {"name": "Manager", "components": [{"type": "UiReceiver"}]},
        {"name": "Gone", "components": [{"type": "UiReceiver"}]},
        {"name": "Btn", "components": [{"type": "Button", "on_click": [
            {"target": "/Manager:UiReceiver", "op": "NoSuchOperation"},
            {"target": "/Manager:UiReceiver", "op": "Add", "arg": "three"},
            {"target": "/Gone:UiReceiver", "op": "Resume"},
            {"target": "/Manager:UiReceiver", "op": "Pick", "arg": "/Nowhere"},
            {"target": "/Manager:UiReceiver", "op": "Add", "arg": "7"}]}]}
    ]})");
    auto& scene = *h.engine.active_scene();
    // Gone exists while the scene loads and is removed afterwards, so this covers a target lost at
    // run time rather than a mistyped path. The frame is needed for the removal to take place.
    scene.destroy(*h.find("Gone"));
    h.frames(1);

    // Capture starts after loading and the frame, so that the newline count below covers only what
    // the click prints.
    testing::internal::CaptureStderr();
    h.component<eng::Button>("Btn")->click();
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(receiver()->log, (std::vector<std::string>{"add 7"})); // the good call still runs
    EXPECT_NE(err.find("/Btn: UiReceiver has no operation \"NoSuchOperation\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"three\" is not an integer"), std::string::npos) << err;
    EXPECT_NE(err.find("call \"Resume\" has no target"), std::string::npos) << err;
    EXPECT_NE(err.find("no object at \"/Nowhere\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4);
}

struct PanelTest : UiTest {
    // The switch is static and shared by the whole process. Resetting it here rather than in the
    // test body also works when a failed ASSERT leaves the body early; otherwise later tests would
    // inherit the changed setting.
    void TearDown() override { eng::AnimatedPanel::set_auto_start(true); }
    eng::AnimatedPanel* panel(const std::string& path) { return h.component<eng::AnimatedPanel>(path); }
    float y(const std::string& path) { return h.component<eng::RectTransform>(path)->anchored_position.y; }
};

TEST_F(PanelTest, SlidesInAndOutInRealTimeWhileTheTimeScaleIsZero) {
    h.load_text(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pause", "active": false, "components": [
            {"type": "RectTransform", "anchored_position": [0, 40, 0]},
            {"type": "AnimatedPanel", "duration": 0.5, "offscreen_offset": [0, -800, 0]}]}]}]})");
    eng::SceneObject* obj = h.find("Canvas/Pause");
    ASSERT_TRUE(obj);
    // With a scale of zero game time stands still, so a panel driven by it would not move at all.
    h.engine.time().scale = 0;
    const double game_now = h.engine.time().now;

    auto* p = panel("Canvas/Pause");
    ASSERT_TRUE(p);
    p->move_in(); // shows the hidden panel off screen and starts the slide
    EXPECT_TRUE(obj->active_in_hierarchy());
    EXPECT_TRUE(p->shown);
    EXPECT_FLOAT_EQ(p->progress, 0.f);
    EXPECT_FLOAT_EQ(y("Canvas/Pause"), 40.f - 800.f);

    h.frames(15); // a quarter of a second
    EXPECT_NEAR(p->progress, 0.5f, 1e-4);
    EXPECT_TRUE(p->moving());
    // Only bounds are checked, between -760 and 40, so the test does not depend on the easing
    // curve.
    float halfway = y("Canvas/Pause");
    EXPECT_GT(halfway, 40.f - 800.f);
    EXPECT_LT(halfway, 40.f);

    // With the 15 frames before, this makes 31 at 60 per second, one more than the 0.5 s slide
    // needs, as slack for rounding.
    h.frames(16);
    EXPECT_FLOAT_EQ(p->progress, 1.f);
    EXPECT_FALSE(p->moving());
    EXPECT_FLOAT_EQ(y("Canvas/Pause"), 40.f);

    p->move_out();
    EXPECT_FALSE(p->shown);
    // Ten frames are about 0.17 s of the 0.5 s slide. The object has to stay active until progress
    // reaches 0, or the panel would vanish instead of sliding out.
    h.frames(10);
    EXPECT_TRUE(obj->active_self()); // still on its way out
    h.frames(21);
    EXPECT_FLOAT_EQ(p->progress, 0.f);
    EXPECT_FALSE(obj->active_self());
    EXPECT_EQ(h.engine.time().now, game_now); // all of it happened with game time stopped
}

TEST_F(PanelTest, ReversingHalfwaySlidesBackFromWhereItIs) {
    h.load_text(R"({"objects": [{"name": "Shop", "components": [
        {"type": "RectTransform"}, {"type": "AnimatedPanel", "duration": 1.0}]}]})");
    auto* p = panel("Shop");
    p->move_out();
    // A quarter of the 1 s duration takes progress from 1 down to 0.75. Going back needs 15 frames
    // plus one for rounding, whereas a slide restarted from 0 would need 60 and fail the check
    // below.
    h.frames(15);
    EXPECT_NEAR(p->progress, 0.75f, 1e-4);
    p->move_in();
    h.frames(16);
    EXPECT_FLOAT_EQ(p->progress, 1.f);
    EXPECT_TRUE(h.find("Shop")->active_self());
}

TEST_F(PanelTest, WithChildrenMovesEveryPanelBelowAndPanelOnlyLeavesThemAlone) {
    h.load_text(R"({"objects": [{"name": "Menu", "components": [
            {"type": "RectTransform"}, {"type": "AnimatedPanel", "duration": 0.2}], "children": [
        {"name": "Title", "components": [
            {"type": "RectTransform"}, {"type": "AnimatedPanel", "duration": 0.4}]},
        {"name": "Box", "children": [
            {"name": "Badge", "components": [
                {"type": "RectTransform"}, {"type": "AnimatedPanel", "duration": 0.1}]}]}]}]})");
    auto* menu = panel("Menu");
    auto* title = panel("Menu/Title");
    auto* badge = panel("Menu/Box/Badge");
    ASSERT_TRUE(menu && title && badge);

    menu->move_out_with_children();
    EXPECT_TRUE(title->moving() && badge->moving());
    h.frames(13); // past the menu's 0.2 s; the longer title goes with it
    EXPECT_FALSE(h.find("Menu")->active_self());
    EXPECT_FALSE(h.find("Menu/Title")->active_self());
    EXPECT_FALSE(h.find("Menu/Box/Badge")->active_self());
    // By its own 0.4 s the title would be only about halfway after 13 frames; it is at 0 because
    // the menu's end completes it.
    EXPECT_FLOAT_EQ(title->progress, 0.f);

    menu->move_in(); // panel only
    h.frames(13);
    EXPECT_TRUE(h.find("Menu")->active_self());
    // The title's own flag is checked, because its parent is active again and would no longer hide
    // it.
    EXPECT_FALSE(h.find("Menu/Title")->active_self());
    EXPECT_FALSE(title->shown);

    menu->move_in_with_children();
    // The title needs 24 frames, the longest of the three, plus one for rounding.
    h.frames(25);
    EXPECT_TRUE(h.find("Menu/Title")->active_in_hierarchy());
    EXPECT_TRUE(h.find("Menu/Box/Badge")->active_in_hierarchy());
    EXPECT_FLOAT_EQ(title->progress, 1.f);
    EXPECT_FLOAT_EQ(badge->progress, 1.f);
}

TEST_F(PanelTest, StartAnimationsFollowTheProcessWideSwitch) {
    const char* scene = R"({"objects": [{"name": "Banner", "components": [
        {"type": "RectTransform"}, {"type": "AnimatedPanel", "play_on_start": true}]}]})";
    h.load_text(scene);
    h.frames(1); // start runs before the first update
    EXPECT_TRUE(panel("Banner")->moving());
    EXPECT_LT(panel("Banner")->progress, 1.f);

    // The switch must be off before the new scene's first frame, since that is when start runs.
    // The panel then rests at its shown position, progress 1.
    eng::AnimatedPanel::set_auto_start(false);
    h.load_text(scene);
    h.frames(1);
    EXPECT_FALSE(panel("Banner")->moving());
    EXPECT_FLOAT_EQ(panel("Banner")->progress, 1.f);
}

TEST(RectTransformTest, LaysOutInsideTheParentRectangle) {
    struct Case {
        const char* what;
        glm::vec3 anchor_min, anchor_max, pivot, position, size;
        eng::Rect expected;
    };
    const eng::Rect parent{{0, 0}, {1280, 720}};
    // The origin is the bottom left with y upwards. Size is the anchor span times the parent size
    // plus the size delta, and the minimum is the anchor point plus the position minus pivot times
    // size. The centred case gives 640 - 100 = 540 and 360 - 50 = 310; the corner case gives y =
    // 720 - 30 - 50 = 640; the stretched case gives a width of 1280 - 40 = 1240.
    const Case cases[] = {
        {"centred point anchor",
         {.5f, .5f, 0},
         {.5f, .5f, 0},
         {.5f, .5f, 0},
         {0, 0, 0},
         {200, 100, 0},
         {{540, 310}, {200, 100}}},
        {"offset from the corner",
         {0, 1, 0},
         {0, 1, 0},
         {0, 1, 0},
         {20, -30, 0},
         {100, 50, 0},
         {{20, 640}, {100, 50}}},
        {"stretched with a margin",
         {0, 0, 0},
         {1, 1, 0},
         {.5f, .5f, 0},
         {0, 0, 0},
         {-40, -20, 0},
         {{20, 10}, {1240, 700}}},
        {"bottom strip", {0, 0, 0}, {1, 0, 0}, {.5f, 0, 0}, {0, 5, 0}, {0, 90, 0}, {{0, 5}, {1280, 90}}},
    };
    test::Harness h;
    auto* rt = h.load_text(R"({"objects": []})").create_object("W")->add_component<eng::RectTransform>();
    // One component serves all cases, so each must set all five fields or values from the previous
    // case would leak in.
    for (const Case& c : cases) {
        rt->anchor_min = c.anchor_min;
        rt->anchor_max = c.anchor_max;
        rt->pivot = c.pivot;
        rt->anchored_position = c.position;
        rt->size_delta = c.size;
        eng::Rect r = rt->rect_in(parent);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3) << c.what;
        EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3) << c.what;
        EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3) << c.what;
    }
}

TEST(RectTransformTest, CanvasRectFollowsNestedWidgetsUpToTheCanvas) {
    test::Harness h;
    h.load_text(R"({"objects": [{"name": "Canvas", "components": [
            {"type": "Canvas", "reference_resolution": [1000, 500, 0]}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform",
            "anchor_min": [0, 0, 0], "anchor_max": [0.5, 1, 0], "size_delta": [0, 0, 0]}], "children": [
            {"name": "Icon", "components": [{"type": "RectTransform", "anchor_min": [1, 1, 0],
                "anchor_max": [1, 1, 0], "pivot": [1, 1, 0], "size_delta": [50, 40, 0]}]}]}]}]})");
    auto* icon = h.component<eng::RectTransform>("Canvas/Panel/Icon");
    ASSERT_TRUE(icon);
    // Panel fills the left half of the canvas, 500 by 500. Icon hangs by its top right corner from
    // Panel's, so its minimum is 500 - 50 = 450 and 500 - 40 = 460. These numbers are exact in
    // floating point, so plain equality works.
    EXPECT_EQ(icon->canvas_rect(), (eng::Rect{{450, 460}, {50, 40}}));
}

} // namespace
