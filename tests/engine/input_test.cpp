// Named input through a real headless engine: press and release edges as components see them
// frame by frame, axes and their smoothing, sources, and names nobody defines.
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"

#include <string>
#include <vector>

namespace {

// Records, each frame, what a player component would read.
struct InputProbe : eng::Component {
    std::string name = "Fire";
    std::vector<std::string> frames;
    void update() override {
        auto& in = eng::Engine::current().input();
        std::string f;
        f += in.held(name) ? 'H' : '-';
        f += in.pressed(name) ? 'P' : '-';
        f += in.released(name) ? 'R' : '-';
        frames.push_back(f);
    }
};
const eng::ComponentRegistration<InputProbe> probe_reg("InputProbe",
                                                       [](auto& t) { t.field("name", &InputProbe::name); });

struct InputTest : ::testing::Test {
    test::Harness h;
    eng::Input& input() { return h.engine.input(); }
    InputProbe* probe() {
        h.load_text(R"({"objects": [{"name": "Player", "components": [{"type": "InputProbe"}]}]})");
        return h.component<InputProbe>("Player");
    }
};

TEST_F(InputTest, PressAndReleaseEdgesLastExactlyOneFrame) {
    auto* p = probe();
    h.frames(1);
    input().press("Fire");
    h.frames(3);
    input().press("Fire"); // already held: no new edge
    h.frames(1);
    input().release("Fire");
    h.frames(2);
    EXPECT_EQ(p->frames, (std::vector<std::string>{"---", "HP-", "H--", "H--", "H--", "--R", "---"}));
}

TEST_F(InputTest, ATapBetweenTwoFramesIsStillSeenAsAPress) {
    auto* p = probe();
    input().press("Fire");
    input().release("Fire");
    h.frames(2);
    EXPECT_EQ(p->frames, (std::vector<std::string>{"-PR", "---"}));

    // Pressed during a frame (a console command, a touch handler): seen from the next one.
    p->frames.clear();
    h.engine.at_end_of_frame([this] { input().press("Fire"); });
    h.frames(3);
    EXPECT_EQ(p->frames, (std::vector<std::string>{"---", "HP-", "H--"}));
}

TEST_F(InputTest, NamesNoSourceDefinesAnswerNotHeldAndZero) {
    const eng::Name known("Fire"); // a name the program knows (an operation, say) but no source defines
    h.frames(1);
    for (const char* name : {"Nope", "", "Fire", "Back "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(input().held(name));
        EXPECT_FALSE(input().pressed(name));
        EXPECT_FALSE(input().released(name));
        EXPECT_EQ(input().axis(name), 0.f);
        EXPECT_EQ(input().axis_raw(name), 0.f);
    }
    EXPECT_FALSE(input().defines("Nope"));
    input().set_axis("Joystick Move X", 0.4f);
    EXPECT_TRUE(input().defines("Joystick Move X"));
    EXPECT_FALSE(input().held("Joystick Move X")); // an axis is not a button
}

TEST_F(InputTest, AxesFollowTheRawValueAtTheirSensitivityAndFallBackAtTheirGravity) {
    input().set_axis("Horizontal", 1.f);
    h.frames(1);
    EXPECT_FLOAT_EQ(input().axis_raw("Horizontal"), 1.f);
    EXPECT_NEAR(input().axis("Horizontal"), 3.f / 60, 1e-5);
    h.seconds(0.4f);
    EXPECT_FLOAT_EQ(input().axis("Horizontal"), 1.f);

    input().set_axis("Horizontal", -1.f); // a reversal snaps through 0
    h.frames(1);
    EXPECT_NEAR(input().axis("Horizontal"), -3.f / 60, 1e-5);

    input().set_axis("Horizontal", 0.f);
    h.frames(1);
    EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0.f);

    input().set_axis("Horizontal", 7.f);
    EXPECT_FLOAT_EQ(input().axis_raw("Horizontal"), 1.f); // clamped to -1..1

    // A stick reads through unsmoothed when its layout says so.
    input().define_axis("Joystick Look X", {0.f, 0.f, false});
    input().set_axis("Joystick Look X", -0.3f);
    h.frames(1);
    EXPECT_FLOAT_EQ(input().axis("Joystick Look X"), -0.3f);
}

TEST_F(InputTest, SourcesArePolledBeforeTheFramesEdges) {
    struct Pad : eng::InputSource {
        bool jump = false;
        void poll(eng::Input& in) override {
            in.set_button("Jump", jump);
            in.set_axis("Vertical", jump ? 1.f : 0.f);
        }
    } pad;
    input().add_source(pad);
    auto* p = probe();
    p->name = "Jump";
    h.frames(1);
    pad.jump = true;
    h.frames(2);
    pad.jump = false;
    h.frames(1);
    input().remove_source(pad);
    EXPECT_EQ(p->frames, (std::vector<std::string>{"---", "HP-", "H--", "--R"}));
}

TEST_F(InputTest, TheBackKeyIsTheButtonEscape) {
    EXPECT_TRUE(input().defines(eng::Input::back_name));
    input().press("Escape");
    h.frames(1);
    EXPECT_TRUE(input().back_pressed());
    EXPECT_FALSE(input().back_released());
    input().release("Escape");
    h.frames(1);
    EXPECT_FALSE(input().back_pressed());
    EXPECT_TRUE(input().back_released());
    h.frames(1);
    EXPECT_FALSE(input().back_released());
}

TEST_F(InputTest, ResetReleasesEverythingWithoutEdges) {
    input().press("Fire");
    input().set_axis("Horizontal", 1.f);
    h.frames(30);
    input().reset();
    h.frames(1);
    EXPECT_FALSE(input().held("Fire"));
    EXPECT_FALSE(input().released("Fire"));
    EXPECT_EQ(input().axis("Horizontal"), 0.f);
}

} // namespace
