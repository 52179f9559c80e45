// Pointer and touch on the interface, headless (the null renderer lays out a 1280 × 720
// screen): presses reach the topmost widget, a press on a widget never reaches the look
// zone, on-screen controls become named inputs, and the painter lays widgets out where the
// pointer finds them.
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiPointer.h"
#include "tests/support/Harness.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Counts the calls the widgets wire to it.
struct ClickLog : eng::Component {
    std::string log;
    void A() { log += "A"; }
    void B() { log += "B"; }
    void Back() { log += "b"; }
    void Zoom(float v) { log += "z" + std::to_string(static_cast<int>(std::lround(v * 10))); }
};
const eng::ComponentRegistration<ClickLog> log_reg("ClickLog", [](auto& t) {
    t.op("A", &ClickLog::A).op("B", &ClickLog::B).op("Back", &ClickLog::Back).op("Zoom", &ClickLog::Zoom);
});

// A HUD: the look zone on the right half under everything, a fire button and two
// overlapping buttons, a slider, a toggle, and a second canvas above with one button.
// Window pixels equal canvas units at 1280 × 720 (origin: upper left for pixels, lower
// left for canvas units).
const char* hud = R"({"objects": [
  {"name": "Log", "components": [{"type": "ClickLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Look", "components": [{"type": "RectTransform", "anchor_min": [0.5, 0, 0], "anchor_max": [1, 1, 0],
        "size_delta": [0, 0, 0]}, {"type": "TouchZone", "sensitivity": 0.01}]},
    {"name": "Move", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0.5, 1, 0],
        "size_delta": [0, 0, 0]}, {"type": "TouchStick", "radius": 100}]},
    {"name": "Fire", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [1100, 200, 0], "size_delta": [100, 100, 0]}, {"type": "TouchButton", "input": "Fire"}]},
    {"name": "Under", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [900, 600, 0], "size_delta": [200, 100, 0]},
        {"type": "Button", "on_click": [{"target": "/Log:ClickLog", "op": "A"}]}]},
    {"name": "Over", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [950, 600, 0], "size_delta": [100, 60, 0]},
        {"type": "Button", "on_click": [{"target": "/Log:ClickLog", "op": "B"}]}]},
    {"name": "Zoom", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [300, 100, 0], "size_delta": [200, 40, 0]},
        {"type": "Slider", "on_value_changed": [{"target": "/Log:ClickLog", "op": "Zoom"}]}]},
    {"name": "Sound", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [300, 300, 0], "size_delta": [40, 40, 0]}, {"type": "Toggle"}]}
  ]},
  {"name": "Popup", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
    {"name": "Close", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [0, 0, 0],
        "anchored_position": [1000, 600, 0], "size_delta": [60, 60, 0]},
        {"type": "Button", "on_click": [{"target": "/Log:ClickLog", "op": "Back"}]}]}
  ]}
]})";

struct UiPointerTest : ::testing::Test {
    test::Harness h;
    eng::TouchControls touch;
    void SetUp() override {
        h.load_text(hud);
        h.engine.input().add_source(touch);
        eng::TouchControls::set_hidden(false);
    }
    void TearDown() override { h.engine.input().remove_source(touch); }
    eng::UiPointer& ptr() { return h.engine.renderer().pointer(); }
    // Canvas units (lower-left origin) to window pixels.
    static glm::vec2 at(float x, float y) { return {x, 720.f - y}; }
    bool tap(glm::vec2 p, int id = 0) {
        bool took = ptr().press(id, p, 1280, 720);
        ptr().release(id, p);
        return took;
    }
    std::string& log() { return h.component<ClickLog>("Log")->log; }
};

TEST_F(UiPointerTest, ATapReachesOnlyTheTopmostWidgetAndSlidingOffCancels) {
    EXPECT_TRUE(tap(at(860, 600)));  // only "Under" is here
    EXPECT_TRUE(tap(at(930, 600)));  // "Over" was added later: it is on top
    EXPECT_TRUE(tap(at(1000, 600))); // the popup canvas sorts above both
    EXPECT_EQ(log(), "ABb");

    // Pressed on a button, released elsewhere: no click.
    ASSERT_TRUE(ptr().press(0, at(860, 600), 1280, 720));
    EXPECT_TRUE(ptr().pressed(h.component<eng::Button>("Canvas/Under")));
    ptr().move(0, at(400, 400));
    EXPECT_FALSE(ptr().pressed(h.component<eng::Button>("Canvas/Under")));
    ptr().release(0, at(400, 400));
    EXPECT_EQ(log(), "ABb");

    // With the popup's input switched off, the press falls through to what is below.
    h.component<eng::Canvas>("Popup")->disable_input();
    EXPECT_TRUE(tap(at(1000, 600)));
    EXPECT_EQ(log(), "ABbB");
    // A button that is not interactable still takes the press, and does nothing.
    h.component<eng::Button>("Canvas/Over")->interactable = false;
    EXPECT_TRUE(tap(at(1000, 600)));
    EXPECT_EQ(log(), "ABbB");
}

TEST_F(UiPointerTest, APressOnAWidgetNeverTurnsTheViewButTheLookZoneDoes) {
    eng::Input& in = h.engine.input();
    // Drag starting on the button, across the look zone.
    ASSERT_TRUE(ptr().press(1, at(860, 600), 1280, 720));
    ptr().move(1, at(760, 500));
    h.frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Mouse X"), 0.f);
    ptr().release(1, at(760, 500));
    // Drag starting on the fire button: it fires and never aims.
    ASSERT_TRUE(ptr().press(2, at(1100, 200), 1280, 720));
    ptr().move(2, at(1000, 250));
    h.frames(1);
    EXPECT_TRUE(in.held("Fire"));
    EXPECT_FLOAT_EQ(in.axis_raw("Mouse X"), 0.f);
    ptr().release(2, at(1000, 250));
    h.frames(1);
    EXPECT_FALSE(in.held("Fire"));
    EXPECT_TRUE(in.released("Fire"));

    // A drag on the free part of the look zone moves the axes for the frame it happened in.
    ASSERT_TRUE(ptr().press(3, at(800, 300), 1280, 720));
    ptr().move(3, at(850, 280));
    h.frames(1);
    EXPECT_NEAR(in.axis_raw("Mouse X"), 0.5f, 1e-5f);
    EXPECT_NEAR(in.axis_raw("Mouse Y"), -0.2f, 1e-5f);
    h.frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Mouse X"), 0.f);
    ptr().release(3, at(850, 280));
}

TEST_F(UiPointerTest, TheMovementStickCentresWhereTheThumbLands) {
    eng::Input& in = h.engine.input();
    ASSERT_TRUE(ptr().press(4, at(200, 400), 1280, 720));
    h.frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Joystick Move X"), 0.f); // at the landing point
    ptr().move(4, at(250, 400));
    h.frames(1);
    EXPECT_NEAR(in.axis_raw("Joystick Move X"), 0.5f, 1e-5f);
    ptr().move(4, at(200, 700)); // far past the rim, upwards: full forward
    h.frames(1);
    EXPECT_NEAR(in.axis_raw("Joystick Move X"), 0.f, 1e-5f);
    EXPECT_NEAR(in.axis_raw("Joystick Move Y"), 1.f, 1e-5f);
    ptr().release(4, at(200, 700));
    h.frames(1);
    EXPECT_FLOAT_EQ(in.axis_raw("Joystick Move Y"), 0.f);

    // Hidden while a gamepad is in use: the screen no longer takes presses.
    eng::TouchControls::set_hidden(true);
    EXPECT_FALSE(ptr().press(5, at(200, 400), 1280, 720));
    eng::TouchControls::set_hidden(false);
}

TEST_F(UiPointerTest, SlidersFollowThePointerAndTogglesFlipOnRelease) {
    ASSERT_TRUE(ptr().press(0, at(250, 100), 1280, 720)); // the slider's left edge is at 200
    ptr().move(0, at(350, 100));
    ptr().move(0, at(900, 100)); // past the end
    ptr().release(0, at(900, 100));
    EXPECT_FLOAT_EQ(h.component<eng::Slider>("Canvas/Zoom")->value, 1.f);
    EXPECT_EQ(log(), "z3z8z10");

    auto* t = h.component<eng::Toggle>("Canvas/Sound");
    EXPECT_TRUE(tap(at(300, 300)));
    EXPECT_TRUE(t->is_on);
    EXPECT_TRUE(tap(at(300, 300)));
    EXPECT_FALSE(t->is_on);
}

TEST(UiLayoutTest, TheCanvasScalesWithTheWindowAndAnchorsFollowItsEdges) {
    test::Harness h;
    h.load_text(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "TopRight", "components": [{"type": "RectTransform", "anchor_min": [1, 1, 0], "anchor_max": [1, 1, 0],
            "pivot": [1, 1, 0], "size_delta": [100, 50, 0]}]}]}]})");
    auto* canvas = h.component<eng::Canvas>("C");
    struct Case {
        int w, h;
        float scale;
    };
    for (Case c :
         {Case{1280, 720, 1.f}, Case{2560, 1440, 2.f}, Case{640, 360, 0.5f}, Case{1920, 720, 1.2247449f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        eng::CanvasView v = eng::canvas_view(*canvas, c.w, c.h);
        EXPECT_NEAR(v.scale, c.scale, 1e-4f);
        eng::Rect r;
        ASSERT_TRUE(eng::widget_rect(*h.find("C/TopRight"), v, r));
        // Its upper right corner is the window's, whatever the window's shape.
        glm::vec2 corner = v.to_window(r.max());
        EXPECT_NEAR(corner.x, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(corner.y, 0.f, 1e-2f);
        EXPECT_NEAR(r.size.x * v.scale, 100.f * c.scale, 1e-2f);
    }
}

// The painter's geometry, measured: a half-filled bar is half as wide, text stays inside
// its rectangle on the side its alignment says, and hidden widgets draw nothing.
TEST(UiPainterTest, FillAlignmentAndVisibilityShapeTheGeometry) {
    test::Harness h;
    h.load_text(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "anchor_min": [0, 1, 0], "anchor_max": [0, 1, 0],
            "pivot": [0, 1, 0], "anchored_position": [20, -20, 0], "size_delta": [300, 20, 0]},
            {"type": "Image", "color": [0, 1, 0, 1], "fill_amount": 0.5}]},
        {"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [1, 0, 0], "anchor_max": [1, 0, 0],
            "pivot": [1, 0, 0], "anchored_position": [-10, 10, 0], "size_delta": [400, 60, 0]},
            {"type": "Text", "text": "30/90", "font_size": 40, "alignment": 8, "color": [1, 1, 1, 1]}]}]}]})");
    eng::Renderer& r = h.engine.renderer();
    eng::UiDrawList list;
    r.build_ui(list);
    const uint32_t green = eng::pack_rgba(0, 1, 0, 1), white = eng::pack_rgba(1, 1, 1, 1);
    float bar_min = 1e9f, bar_max = -1e9f, text_min = 1e9f, text_max = -1e9f, text_top = 1e9f,
          text_bottom = -1e9f;
    int glyph_quads = 0;
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const auto& v = list.vertices[i];
        if (v.rgba == green) {
            bar_min = std::min(bar_min, v.position.x);
            bar_max = std::max(bar_max, v.position.x);
        } else if (v.rgba == white) {
            text_min = std::min(text_min, v.position.x);
            text_max = std::max(text_max, v.position.x);
            text_top = std::min(text_top, v.position.y);
            text_bottom = std::max(text_bottom, v.position.y);
            if (i % 4 == 0) ++glyph_quads;
        }
    }
    EXPECT_FLOAT_EQ(bar_min, 20.f);
    EXPECT_FLOAT_EQ(bar_max, 170.f);
    ASSERT_TRUE(r.atlas().has_font()) << "the interface font (fonts-dejavu-core) is missing";
    EXPECT_EQ(glyph_quads, 5);
    // Lower right: the text ends near the rectangle's right edge (1270) and sits in its
    // bottom part (the rectangle spans 650..710 from the top).
    EXPECT_GT(text_max, 1250.f);
    EXPECT_LE(text_max, 1276.f); // the last glyph's soft edge may reach a little past
    EXPECT_GT(text_min, 870.f);
    EXPECT_GE(text_top, 650.f);
    EXPECT_LE(text_bottom, 712.f);

    h.find("C/Label")->set_active(false);
    h.find("C/Bar")->get_component<eng::Image>()->fill_amount = 0.f;
    r.build_ui(list);
    EXPECT_TRUE(list.empty());

    // The immediate-mode pass draws what was asked this frame, over the canvases, then forgets.
    const uint32_t red = eng::pack_rgba(1, 0, 0, 1);
    r.gui().box(eng::Rect{{100, 600}, {200, 50}}, eng::Color::red());
    r.gui().label(eng::Rect{{100, 500}, {400, 50}}, "LOADING 40%", 30, eng::Color::white());
    r.build_ui(list);
    ASSERT_GE(list.vertices.size(), 4u * 11);
    EXPECT_EQ(list.vertices[0].rgba, red);
    EXPECT_EQ(list.vertices[0].position, glm::vec2(100, 70)); // upper left, in window pixels
    EXPECT_EQ(list.vertices[2].position, glm::vec2(300, 120));
    h.frames(1);
    EXPECT_EQ(r.gui().pending(), 0u);
}

} // namespace

TEST(UiPainterTest, NamedSpritesDrawAsGeneratedIconsInTheirColourAndOthersAsPlainRectangles) {
    struct Case {
        const char* sprite;
        int quads; // of the image's own colour (dimmed stars have another)
        bool star_shaped;
    };
    const Case cases[] = {
        {"sprites/stars_0.png", 1, true},
        {"sprites/stars_2.png", 3, true},
        {"builtin:star", 1, true},
        {"sprites/lock.png", 2, false},
        {"sprites/tick.png", 1, false},
        {"sprites/fire.png", 1, false},
        {"sprites/nothing_like_it.png", 1, false},
    };
    EXPECT_EQ(eng::UiPainter::sprite_name("sprites/ui/stars_1.png"), "stars_1");
    EXPECT_EQ(eng::UiPainter::sprite_name("builtin:scope"), "scope");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        test::Harness h;
        h.load_text(
            std::string(R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
            {"name": "Icon", "components": [{"type": "RectTransform", "size_delta": [120, 40, 0]},
            {"type": "Image", "color": [1, 0.8, 0.2, 1], "sprite": ")") +
            c.sprite + R"("}]}]}]})");
        eng::Renderer& r = h.engine.renderer();
        eng::UiDrawList list;
        r.build_ui(list);
        const uint32_t gold = eng::pack_rgba(1, 0.8f, 0.2f, 1);
        const eng::AtlasRegion& star = r.atlas().star();
        int quads = 0, stars = 0;
        for (size_t i = 0; i < list.vertices.size(); i += 4) {
            if (list.vertices[i].rgba != gold) continue;
            ++quads;
            if (list.vertices[i].uv == star.uv0) ++stars;
        }
        EXPECT_EQ(quads, c.quads);
        EXPECT_EQ(stars > 0, c.star_shaped);
    }
}
