// The desktop's devices as named inputs: the built-in binding table, the player's
// overrides (a bad line is reported and skipped, the rest applies), and the keyboard,
// mouse and gamepad sources writing through a real engine's Input.
#include "engine/input/Bindings.h"
#include "engine/input/DeviceSources.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"

#include <SDL.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Raw device state goes into km or pads, h.frames lets the engine's Input pick it up, and the
// tests read the result back by name. Both sources are built on one bindings table, so a key and a
// pad control can reach the same name. They are removed in TearDown because the harness, declared
// first, is destroyed last and would otherwise outlive sources still registered with it. The
// BindingsTest case runs no engine: it loads a file and inspects the resulting table.
struct DevicesTest : ::testing::Test {
    test::Harness h;
    // Must stay above km and pads, which are constructed from it: members initialise in
    // declaration order.
    eng::Bindings bindings;
    eng::KeyboardMouse km{bindings};
    eng::Gamepads pads{bindings};
    void SetUp() override {
        h.load_text(R"({"objects": []})");
        h.engine.input().add_source(km);
        h.engine.input().add_source(pads);
    }
    void TearDown() override {
        h.engine.input().remove_source(km);
        h.engine.input().remove_source(pads);
    }
    eng::Input& in() { return h.engine.input(); }
};

TEST_F(DevicesTest, TheDefaultTableDrivesTheGamesNames) {
    struct Case {
        SDL_Scancode key;
        const char* button;
    };
    const Case buttons[] = {
        {SDL_SCANCODE_R, "Reload"},          {SDL_SCANCODE_SPACE, "Jump"},   {SDL_SCANCODE_C, "Crouch"},
        {SDL_SCANCODE_Z, "Prone"},           {SDL_SCANCODE_Q, "Lean Left"},  {SDL_SCANCODE_E, "Lean Right"},
        {SDL_SCANCODE_G, "Throw Grenade"},   {SDL_SCANCODE_F, "Use"},        {SDL_SCANCODE_3, "Slot3"},
        {SDL_SCANCODE_3, "Select Weapon 3"}, {SDL_SCANCODE_ESCAPE, "Escape"}};
    // Each row gets one frame down and one frame up, so no key is still held when the next row
    // starts. The two rows for key 3 show one key driving two names.
    for (const Case& c : buttons) {
        SCOPED_TRACE(c.button);
        km.set_key(c.key, true);
        h.frames(1);
        EXPECT_TRUE(in().held(c.button));
        EXPECT_TRUE(in().pressed(c.button));
        km.set_key(c.key, false);
        h.frames(1);
        EXPECT_FALSE(in().held(c.button));
    }
    // Escape is the last row, so its release fell in the frame just run. The edge lasts a single
    // frame, so a row added after it would make this fail.
    EXPECT_TRUE(in().back_released());

    km.set_mouse_button(SDL_BUTTON_LEFT, true);
    km.set_mouse_button(SDL_BUTTON_RIGHT, true);
    km.set_key(SDL_SCANCODE_W, true);
    km.set_key(SDL_SCANCODE_A, true);
    h.frames(1);
    EXPECT_TRUE(in().held("Fire"));
    EXPECT_TRUE(in().held("Zoom"));
    EXPECT_FLOAT_EQ(in().axis_raw("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(in().axis_raw("Horizontal"), -1.f);
    // W also feeds the name that the pad's left stick drives.
    EXPECT_FLOAT_EQ(in().axis_raw("Joystick Move Y"), 1.f);
    km.set_key(SDL_SCANCODE_D, true); // both ways at once cancel
    h.frames(1);
    EXPECT_FLOAT_EQ(in().axis_raw("Horizontal"), 0.f);

    // Mouse motion is a per-frame delta: up is positive "Mouse Y".
    km.add_motion(30.f, -20.f);
    km.add_wheel(2.f);
    h.frames(1);
    EXPECT_NEAR(in().axis_raw("Mouse X"), 3.f, 1e-5f); // 30 px × 0.1: a fast flick is not capped
    // Raw y grows downwards, so -20 px × -0.1 gives 2.
    EXPECT_NEAR(in().axis_raw("Mouse Y"), 2.f, 1e-5f);
    EXPECT_NEAR(in().axis_raw("Mouse Scroll Wheel"), 0.2f, 1e-5f);
    km.add_motion(4.f, 0.f);
    h.frames(1);
    // 4 px × 0.1, not 3.4: the earlier flick was used up by its own frame.
    EXPECT_NEAR(in().axis_raw("Mouse X"), 0.4f, 1e-5f);
    h.frames(1);
    EXPECT_FLOAT_EQ(in().axis_raw("Mouse X"), 0.f);

    km.release_all();
    h.frames(1);
    EXPECT_FALSE(in().held("Fire"));
    EXPECT_FLOAT_EQ(in().axis_raw("Vertical"), 0.f);
}

TEST_F(DevicesTest, PointerXAndYReportWhereThePointerIsAndStayThere) {
    km.set_pointer({0.25f, 0.75f});
    h.frames(1);
    EXPECT_FLOAT_EQ(in().axis_raw("Pointer X"), 0.25f);
    EXPECT_FLOAT_EQ(in().axis_raw("Pointer Y"), 0.75f);
    // A position, not a motion: it holds on the frames the pointer is still.
    h.frames(2);
    EXPECT_FLOAT_EQ(in().axis_raw("Pointer X"), 0.25f);
    km.add_motion(50.f, 0.f); // captured-mouse motion turns the view, not the pointer
    // Both coordinates lie outside 0..1 and are clamped, 1.4 to 1 and -0.2 to 0.
    km.set_pointer({1.4f, -0.2f});
    h.frames(1);
    EXPECT_FLOAT_EQ(in().axis_raw("Pointer X"), 1.f);
    EXPECT_FLOAT_EQ(in().axis_raw("Pointer Y"), 0.f);
    km.set_key(SDL_SCANCODE_F11, true);
    h.frames(1);
    EXPECT_TRUE(in().pressed("FullScreen"));

    eng::Bindings bad;
    std::vector<std::string> errors;
    // The second argument supplies the file name that the report puts before the line number.
    bad.parse("button Tap mouse:px\n", "b.txt", [&](const std::string& e) { errors.push_back(e); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "b.txt:1: mouse motion cannot hold a button");
}

TEST_F(DevicesTest, GamepadsAndTheKeyboardShareANameWithoutUndoingEachOther) {
    // A trigger is analogue, yet 0.9 also counts as holding the button "Fire".
    pads.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
    pads.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // stick pushed up
    // Small enough to fall in the dead zone, so the axis reads exactly 0 and not 0.05.
    pads.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0.05f); // resting slightly off centre
    h.frames(1);
    EXPECT_TRUE(in().held("Fire"));
    EXPECT_GT(in().axis_raw("Xbox R Trigger"), 0.85f);
    EXPECT_FLOAT_EQ(in().axis_raw("Joystick Move Y"), 1.f);
    EXPECT_FLOAT_EQ(in().axis_raw("Joystick Move X"), 0.f);
    // The keyboard, idle all along, has not released what the pad holds.
    h.frames(2);
    EXPECT_TRUE(in().held("Fire"));
    pads.set_button(SDL_CONTROLLER_BUTTON_A, true);
    h.frames(1);
    EXPECT_TRUE(in().pressed("Jump"));
    pads.release_all();
    h.frames(1);
    EXPECT_FALSE(in().held("Fire"));
    EXPECT_FALSE(in().held("Jump"));
}

TEST(BindingsTest, PlayerLinesReplaceTheirNamesAndBadLinesAreReportedAndSkipped) {
    test::TempDir dir;
    {
        // The inner block closes the stream, so the text is on disk before load_file reads it.
        std::ofstream f(dir.file("bindings.txt"));
        f << "# my controls\n"
             "button Jump key:J\n"
             "button Reload key:NoSuchKey\n"
             "axis \"Mouse X\" mouse:x*0.25 pad:rightx*oops\n"
             "wiggle Fire key:K\n"
             "button \"Throw Grenade\"\n"
             "axis \"Lean\" key:E -key:Q\n"
             "button \"Unclosed key:U\n";
    }
    eng::Bindings b;
    std::vector<std::string> reports;
    int bad = b.load_file(dir.file("bindings.txt"), [&](const std::string& r) { reports.push_back(r); });
    EXPECT_EQ(bad, 4);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], dir.file("bindings.txt") + ":3: unknown key \"NoSuchKey\"");
    EXPECT_NE(reports[1].find(":4: bad scale"), std::string::npos);
    EXPECT_NE(reports[2].find(":5: a line starts with button or axis"), std::string::npos);
    EXPECT_NE(reports[3].find(":8: unclosed quote"), std::string::npos);

    const eng::Binding* jump = b.find("Jump");
    ASSERT_TRUE(jump);
    ASSERT_EQ(jump->inputs.size(), 1u); // replaced, not added to
    EXPECT_EQ(jump->inputs[0].code, SDL_SCANCODE_J);
    ASSERT_TRUE(b.find("Reload"));
    EXPECT_EQ(b.find("Reload")->inputs[0].code, SDL_SCANCODE_R); // the bad line left the default
    // A line applies whole or not at all: mouse:x*0.25 was well formed, but the bad scale after it
    // kept the default 0.1.
    EXPECT_NEAR(b.find("Mouse X")->inputs[0].scale, 0.1f, 1e-6f);
    EXPECT_TRUE(b.find("Throw Grenade")->inputs.empty()); // unbound
    const eng::Binding* lean = b.find("Lean");
    ASSERT_TRUE(lean);
    EXPECT_TRUE(lean->axis);
    // Inputs keep the order they were written in, and the minus before key:Q becomes a scale of
    // -1.
    EXPECT_FLOAT_EQ(lean->inputs[1].scale, -1.f);

    // A file that does not exist counts as no bad lines.
    EXPECT_EQ(b.load_file(dir.file("missing.txt"), nullptr), 0);
}

} // namespace
