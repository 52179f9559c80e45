// Real frames from the OpenGL backend, drawn by Mesa's software renderer through SDL's
// offscreen video driver, judged by regions and colours rather than exact pixels: the menu
// shows its title and buttons; a mission frame shows the HUD over a lit scene; the scope
// covers the view and hides the weapon; the game-over frame is colour-corrected (the HUD
// is not); the high quality level adds surface detail. Each test has its own time limit.
#include "engine/console/Console.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Desktop.h"
#include "engine/render/ColorCorrection.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/SoftwareWindow.h"
#include "tests/support/Harness.h"

#include <SDL.h>
#include <stb_image.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using test::drivers_pinned;
using test::Watchdog;

constexpr int W = 800, H = 450; // a canvas of 1280 × 720 at scale 0.625

struct Picture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    struct Rgb {
        int r, g, b;
        int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
    };
    Rgb at(int x, int y) const {
        const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the region (window pixels, x0..x1 × y0..y1) for which `pred` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
    double mean_luma(int x0, int y0, int x1, int y1) const {
        double s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                s += at(x, y).luma();
        return s / ((x1 - x0) * (y1 - y0));
    }
    double luma_spread(int x0, int y0, int x1, int y1) const {
        double m = mean_luma(x0, y0, x1, y1), s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                s += (at(x, y).luma() - m) * (at(x, y).luma() - m);
        return std::sqrt(s / ((x1 - x0) * (y1 - y0)));
    }
};

// Canvas units (1280 × 720, lower-left origin) to this window's pixels.
int px_x(float canvas_x) {
    return static_cast<int>(canvas_x * W / 1280.f);
}
int px_y(float canvas_y) {
    return static_cast<int>((720.f - canvas_y) * H / 720.f);
}

struct ScreenshotTest : ::testing::Test {
    static eng::EngineConfig windowed() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::EngineConfig c;
        c.windowed = true;
        c.headless = false;
        c.width = W;
        c.height = H;
        return c;
    }
    Watchdog watchdog{90, ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    test::Harness h{windowed()};

    void SetUp() override {
        ASSERT_TRUE(drivers_pinned);
        ASSERT_FALSE(h.engine.renderer().headless())
            << "no OpenGL window: " << h.engine.renderer().window_error()
            << " (needs libgl1-mesa-dri for the software renderer)";
    }
    Picture draw(int frames = 2) {
        h.frames(frames);
        Picture p;
        EXPECT_TRUE(h.engine.renderer().read_pixels(p.px, p.w, p.h));
        EXPECT_EQ(p.w, W);
        EXPECT_EQ(p.h, H);
        return p;
    }
};

const char* menu_scene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "RectTransform", "anchor_min": [0, 1, 0], "anchor_max": [1, 1, 0],
        "pivot": [0.5, 1, 0], "anchored_position": [0, -60, 0], "size_delta": [0, 100, 0]},
        {"type": "Text", "text": "MISSION SHOOTER", "font_size": 72, "alignment": 4, "color": [1, 0.8, 0.1, 1]}]},
    {"name": "BtnPlay", "components": [{"type": "RectTransform", "anchored_position": [0, 0, 0], "size_delta": [400, 90, 0]},
        {"type": "Button"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "anchor_min": [0, 0, 0], "anchor_max": [1, 1, 0],
          "size_delta": [0, 0, 0]}, {"type": "Text", "text": "PLAY", "font_size": 40, "alignment": 4}]}]},
    {"name": "BtnShop", "components": [{"type": "RectTransform", "anchored_position": [0, -140, 0], "size_delta": [400, 90, 0]},
        {"type": "Button"}]}
  ]}
]})";

TEST_F(ScreenshotTest, TheMenuShowsItsTitleAndButtons) {
    h.load_text(menu_scene);
    Picture p = draw();
    auto yellow = [](Picture::Rgb c) { return c.r > 200 && c.g > 140 && c.b < 110; };
    // The title's band is full of its letters; the rest of the sky has none of that colour.
    EXPECT_GT(p.count(px_x(200), px_y(660), px_x(1080), px_y(560), yellow), 1500);
    EXPECT_EQ(p.count(0, px_y(450), px_x(400), px_y(300), yellow), 0); // beside the buttons
    // The buttons: a dark plate with its light label inside, an orange rim around it.
    auto dark = [](Picture::Rgb c) { return c.luma() < 60; };
    auto light = [](Picture::Rgb c) { return c.luma() > 200; };
    int plate = p.count(px_x(460), px_y(395), px_x(820), px_y(325), dark);
    EXPECT_GT(plate, (px_x(820) - px_x(460)) * (px_y(325) - px_y(395)) / 2);
    EXPECT_GT(p.count(px_x(560), px_y(385), px_x(720), px_y(335), light), 150);      // "PLAY"
    EXPECT_GT(p.count(px_x(460), px_y(255), px_x(820), px_y(185), dark), plate / 2); // the second button
    auto orange = [](Picture::Rgb c) { return c.r > 150 && c.g > 70 && c.b < 110; };
    EXPECT_GT(p.count(px_x(460), px_y(410), px_x(820), px_y(400), orange), (px_x(820) - px_x(460)) / 2);
    // Sky behind: blue above, the haze of the horizon lower.
    Picture::Rgb sky = p.at(20, 20);
    EXPECT_GT(sky.b, sky.r + 30);
}

// A lit world with the mission HUD over it: a health bar, the magazine label and the
// crosshair. The gun is on layer 8 for the weapon camera.
std::string mission_scene(bool sun, const std::string& extra_hud = "", int gun_layer = 8) {
    std::string s = R"({"objects": [
  {"name": "Sun", "active": )" +
                    std::string(sun ? "true" : "false") + R"(, "rotation": [45, 20, 0],
      "components": [{"type": "Light", "kind": "directional", "intensity": 1.1}]},
  {"name": "Look", "components": [{"type": "RenderSettings", "ambient": [0.15, 0.15, 0.17, 1]}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.7, -6], "rotation": [10, 0, 0], "components": [
      {"type": "Camera", "culling_mask": -4194561},
      {"type": "ColorCorrection", "enabled": false, "saturation": 0}], "children": [
    {"name": "Weapon Camera", "components": [{"type": "Camera", "field_of_view": 90, "culling_mask": 256, "depth": 1}]},
    {"name": "Gun", "layer": )" +
                    std::to_string(gun_layer) + R"(, "position": [0.3, -0.3, 0.7], "scale": [0.1, 0.12, 0.6],
        "components": [{"type": "MeshRenderer", "color": [1, 0, 1, 1], "emission": [0.5, 0, 0.5, 1]}]}]},
  {"name": "Ground", "scale": [10, 1, 10], "components": [
      {"type": "MeshRenderer", "mesh": "plane", "color": [0.55, 0.45, 0.3, 1], "surface": "Dirt"}]},
  {"name": "Crate", "position": [-1.5, 0.5, 1], "components": [
      {"type": "MeshRenderer", "color": [0.6, 0.4, 0.2, 1], "surface": "Wood"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Health", "components": [{"type": "RectTransform", "anchor_min": [0, 1, 0], "anchor_max": [0, 1, 0],
        "pivot": [0, 1, 0], "anchored_position": [20, -20, 0], "size_delta": [400, 32, 0]},
        {"type": "Image", "color": [0.1, 0.9, 0.2, 1], "fill_amount": 0.75}]},
    {"name": "TxtBulletLeft", "components": [{"type": "RectTransform", "anchor_min": [1, 0, 0], "anchor_max": [1, 0, 0],
        "pivot": [1, 0, 0], "anchored_position": [-30, 30, 0], "size_delta": [300, 80, 0]},
        {"type": "Text", "text": "30/90", "font_size": 64, "alignment": 8, "color": [1, 1, 1, 1]}]},
    {"name": "crossHair1", "components": [{"type": "RectTransform", "size_delta": [48, 48, 0]},
        {"type": "Image", "sprite": "builtin:crosshair", "color": [1, 1, 1, 1]}]})";
    s += extra_hud;
    s += "]}]}";
    return s;
}

TEST_F(ScreenshotTest, AMissionFrameShowsTheHudOverALitScene) {
    h.load_text(mission_scene(true));
    Picture lit = draw();
    auto green = [](Picture::Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; };
    // The health bar is three quarters full: green up to 320 of its 400 canvas units.
    EXPECT_GT(lit.count(px_x(24), px_y(696), px_x(310), px_y(672), green), (px_x(310) - px_x(24)) * 12);
    EXPECT_EQ(lit.count(px_x(345), px_y(696), px_x(420), px_y(672), green), 0);
    auto white = [](Picture::Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(lit.count(px_x(950), px_y(110), px_x(1250), px_y(30), white), 400);    // "30/90"
    EXPECT_GT(lit.count(W / 2 - 16, H / 2 - 16, W / 2 + 16, H / 2 + 16, white), 30); // crosshair
    // The weapon camera draws the gun on top (magenta).
    auto magenta = [](Picture::Rgb c) { return c.r > 120 && c.b > 120 && c.g < 60; };
    EXPECT_GT(lit.count(W / 2, H / 2, W, H, magenta), 500);

    // The same view without its sun is much darker on the ground: the scene is lit.
    h.find("Sun")->set_active(false);
    Picture dark = draw();
    double ground_lit = lit.mean_luma(px_x(100), px_y(200), px_x(500), px_y(120));
    double ground_dark = dark.mean_luma(px_x(100), px_y(200), px_x(500), px_y(120));
    EXPECT_GT(ground_lit, 70.0);
    EXPECT_GT(ground_lit, ground_dark + 40.0);
}

TEST_F(ScreenshotTest, ZoomedWithTheSniperTheScopeCoversTheViewAndHidesTheWeapon) {
    // Zoomed in: the weapon is moved to layer 22 and the full-screen scope image shows.
    h.load_text(mission_scene(true, R"(, {"name": "Zoomimage", "components": [{"type": "RectTransform",
        "anchor_min": [0, 0, 0], "anchor_max": [1, 1, 0], "size_delta": [0, 0, 0]},
        {"type": "Image", "sprite": "builtin:scope", "color": [0, 0, 0, 1]}]})",
                              22));
    Picture p = draw();
    auto black = [](Picture::Rgb c) { return c.luma() < 12; };
    for (auto [x, y] : {std::pair{5, 5}, std::pair{W - 6, 5}, std::pair{5, H - 6}, std::pair{W - 6, H - 6},
                        std::pair{W / 2 - H / 2 - 20, H / 2}, std::pair{W / 2 + H / 2 + 20, H / 2}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(black(p.at(x, y)));
    }
    // Through the glass the world shows, and no part of the gun does.
    int r = H / 2;
    EXPECT_LT(p.count(W / 2 - r / 2, H / 2 - r / 2, W / 2 + r / 2, H / 2 + r / 2, black), r * r / 10);
    auto magenta = [](Picture::Rgb c) { return c.r > 120 && c.b > 120 && c.g < 60; };
    EXPECT_EQ(p.count(0, 0, W, H, magenta), 0);
}

TEST_F(ScreenshotTest, TheGameOverFrameIsColourCorrectedButItsHudIsNot) {
    h.load_text(mission_scene(true, R"(, {"name": "GameOver", "components": [{"type": "RectTransform",
        "anchored_position": [0, 200, 0], "size_delta": [800, 100, 0]},
        {"type": "Text", "text": "MISSION FAILED", "font_size": 64, "alignment": 4, "color": [1, 0.2, 0.1, 1]}]})"));
    Picture before = draw();
    h.engine.find("Main Camera")->get_component<eng::ColorCorrection>()->set_enabled(true);
    Picture after = draw();
    auto grey = [](Picture::Rgb c) { return std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8; };
    // The sky and the ground, coloured before, are grey now.
    int region = (px_x(1200) - px_x(700)) * (px_y(620) - px_y(690));
    EXPECT_LT(before.count(px_x(700), px_y(690), px_x(1200), px_y(620), grey), region / 2);
    EXPECT_GT(after.count(px_x(700), px_y(690), px_x(1200), px_y(620), grey), region * 9 / 10);
    int ground = (px_x(500) - px_x(100)) * (px_y(120) - px_y(200));
    EXPECT_GT(after.count(px_x(100), px_y(200), px_x(500), px_y(120), grey), ground * 9 / 10);
    // The interface is drawn after the effect, in its own colours.
    auto red = [](Picture::Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; };
    EXPECT_GT(after.count(px_x(300), px_y(600), px_x(980), px_y(520), red), 800);
    auto green = [](Picture::Rgb c) { return c.g > 180 && c.r < 90 && c.b < 90; };
    EXPECT_GT(after.count(px_x(24), px_y(696), px_x(310), px_y(672), green), 1000);
}

TEST_F(ScreenshotTest, TheHighQualityLevelAddsSurfaceDetailToTheLowOne) {
    h.load_text(mission_scene(true));
    eng::Renderer& r = h.engine.renderer();
    r.set_quality_level(3);
    Picture low = draw();
    EXPECT_LE(r.stats().draw_calls, 12);
    r.set_quality_level(4);
    Picture high = draw();
    // The dirt's pattern makes the ground's brightness vary at level 4.
    double spread_low = low.luma_spread(px_x(100), px_y(200), px_x(500), px_y(120));
    double spread_high = high.luma_spread(px_x(100), px_y(200), px_x(500), px_y(120));
    EXPECT_GT(spread_high, spread_low + 3.0);
    EXPECT_GT(high.mean_luma(px_x(100), px_y(200), px_x(500), px_y(120)), 50.0);
}

TEST_F(ScreenshotTest, AnExplosionGlowsAndABombTimerReadsInTheWorld) {
    std::string scene = mission_scene(true);
    const std::string ground = R"({"name": "Ground")";
    scene.replace(scene.find(ground), ground.size(), R"(
        {"name": "Blast", "position": [2, 1, 2], "components": [{"type": "ParticleSystem", "preset": "explosion"}]},
        {"name": "Timer", "position": [-1.5, 1.5, 0.45], "components": [
            {"type": "TextMesh", "text": "0:15", "size": 0.5, "color": [1, 0.1, 0.1, 1]}]},
        {"name": "Ground")");
    h.load_text(scene);
    Picture before = draw();
    h.engine.find("Blast")->get_component<eng::ParticleSystem>()->play();
    Picture after = draw(6);
    // The blast's fireball, right of centre: glowing particles add up to near white, brighter
    // than anything the sky or the ground has.
    auto fire = [](Picture::Rgb c) { return c.r > 230 && c.g > 170; };
    int fire_before = before.count(W / 2, 0, W, H * 2 / 3, fire);
    int fire_after = after.count(W / 2, 0, W, H * 2 / 3, fire);
    EXPECT_GT(fire_after, fire_before + 2000);
    // The countdown stands on the crate's face, red on brown, left of centre.
    auto red = [](Picture::Rgb c) { return c.r > 170 && c.g < 70 && c.b < 70; };
    EXPECT_GT(after.count(0, H / 4, W / 2, H * 3 / 4, red), 150);
}

// Notes what the window's events made happen.
struct EventLog : eng::Component {
    std::string log;
    glm::vec2 fired_at{-1.f}; // "Pointer X", "Pointer Y" at the last fire press
    void Play() { log += "play "; }
    void Said(std::string what) { log += "said:" + what + " "; }
    void update() override {
        auto& in = eng::Engine::current().input();
        if (in.pressed("Jump")) log += "jump ";
        if (in.pressed("Fire")) {
            log += "fire ";
            fired_at = {in.axis_raw("Pointer X"), in.axis_raw("Pointer Y")};
        }
    }
};
const eng::ComponentRegistration<EventLog> event_log_reg("ScreenshotEventLog", [](auto& t) {
    t.op("Play", &EventLog::Play).op("Said", &EventLog::Said);
});

void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 0;
    SDL_PushEvent(&e);
}
void push_key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}
// A finger at a fraction of the window (0..1 from the upper left).
void push_finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}
// Typed text arrives in pieces that fit an event, as from a real keyboard.
void push_text(std::string_view text) {
    while (!text.empty()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        size_t n = std::min(text.size(), sizeof e.text.text - 1);
        std::memcpy(e.text.text, text.data(), n);
        SDL_PushEvent(&e);
        text.remove_prefix(n);
    }
}

// Loads the menu with its PLAY button wired to the event log; returns the options of a
// desktop run of `frames` frames.
eng::DesktopOptions load_logged_menu(test::Harness& h, long frames) {
    std::string scene = menu_scene;
    scene.replace(scene.find(R"({"type": "Button"}], "children")"), 18,
                  R"({"type": "Button", "on_click": [{"target": "/Log:ScreenshotEventLog", "op": "Play"}]})");
    scene.insert(scene.find('[') + 1, R"({"name": "Log", "components": [{"type": "ScreenshotEventLog"}]},)");
    h.load_text(scene);
    eng::DesktopOptions options;
    options.frames = frames;
    options.bindings_file = h.dir.file("bindings.txt");
    return options;
}

TEST_F(ScreenshotTest, WindowEventsReachTheWidgetsTheGameAndTheConsole) {
    const eng::DesktopOptions options = load_logged_menu(h, 4);
    eng::Console console(h.engine);
    eng::Desktop desktop(h.engine, console, options);
    // A click on the PLAY button (the window's centre) presses it and is not the game's fire;
    // a click on the empty sky is.
    push_mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2);
    push_mouse(SDL_MOUSEBUTTONUP, W / 2, H / 2);
    push_mouse(SDL_MOUSEBUTTONDOWN, 30, 30);
    push_key(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(desktop.run(), 0);
    auto* log = h.component<EventLog>("Log");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->log, "play jump fire ");

    // The backquote opens the console: typed keys go to it, not to the game.
    log->log.clear();
    push_mouse(SDL_MOUSEBUTTONUP, 30, 30);
    push_key(SDL_SCANCODE_SPACE, false);
    push_key(SDL_SCANCODE_GRAVE, true);
    push_text("`");
    push_text("call Log:ScreenshotEventLog.Said \"hi\"");
    push_key(SDL_SCANCODE_SPACE, true);
    push_key(SDL_SCANCODE_RETURN, true);
    eng::Desktop again(h.engine, console, options);
    EXPECT_EQ(again.run(), 0);
    EXPECT_EQ(log->log, "said:hi ");
}

TEST_F(ScreenshotTest, TouchesReachTheWidgetsOrTapTheWorldAtThePointerAndF11SwitchesFullScreen) {
    eng::Console console(h.engine);
    eng::Desktop desktop(h.engine, console, load_logged_menu(h, 3));
    eng::Window* window = h.engine.renderer().window();
    ASSERT_TRUE(window);
    const bool windowed = !window->fullscreen();
    // A tap on PLAY plays; a finger on the empty sky is the primary pointer button there.
    push_finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7);
    push_finger(SDL_FINGERUP, 0.5f, 0.5f, 7);
    push_finger(SDL_FINGERDOWN, 0.1f, 0.2f, 8);
    push_key(SDL_SCANCODE_F11, true);
    EXPECT_EQ(desktop.run(), 0);
    auto* log = h.component<EventLog>("Log");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->log, "play fire ");
    EXPECT_NEAR(log->fired_at.x, 0.1f, 0.01f);
    EXPECT_NEAR(log->fired_at.y, 0.2f, 0.01f);
    EXPECT_EQ(window->fullscreen(), windowed);
    push_finger(SDL_FINGERUP, 0.1f, 0.2f, 8);
    push_key(SDL_SCANCODE_F11, false);
    EXPECT_EQ(desktop.run(), 0);
    EXPECT_FALSE(h.engine.input().held("Fire"));
    window->set_fullscreen(false);
}

TEST_F(ScreenshotTest, TheDesktopLoopWritesThePngAfterTheFramesAskedFor) {
    h.load_text(menu_scene);
    eng::Console console(h.engine);
    eng::DesktopOptions options;
    options.frames = 3;
    options.screenshot = h.dir.file("menu.png");
    options.bindings_file = h.dir.file("bindings.txt");
    uint64_t before = h.engine.time().frame_count;
    eng::Desktop desktop(h.engine, console, options);
    EXPECT_EQ(desktop.run(), 0);
    EXPECT_EQ(h.engine.time().frame_count, before + 3);
    int w = 0, hh = 0, n = 0;
    unsigned char* data = stbi_load(options.screenshot.c_str(), &w, &hh, &n, 4);
    ASSERT_TRUE(data) << "no PNG at " << options.screenshot;
    EXPECT_EQ(w, W);
    EXPECT_EQ(hh, H);
    // It is the menu: the title's yellow is in it.
    int yellow = 0;
    for (int i = 0; i < w * hh; ++i)
        yellow += data[i * 4] > 200 && data[i * 4 + 1] > 140 && data[i * 4 + 2] < 110;
    stbi_image_free(data);
    EXPECT_GT(yellow, 2000);
}

} // namespace
