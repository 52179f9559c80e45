// The shipped menu and mission scenes drawn by the OpenGL backend (Mesa's software renderer
// through SDL's offscreen driver), judged by regions and colours: the menu's title and its
// play button, and a mission frame with its lit scenery, health bar and fire button; zoomed
// in, the scope covers the view; the proving ground is lit like the missions. Each test has
// a time limit.
#include "MenuFixture.h"

#include "engine/render/Renderer.h"
#include "game/mission/GP_manager.h"
#include "tests/engine/SoftwareWindow.h"

namespace {

constexpr int W = 1280, H = 720;

struct Rgb {
    int r, g, b;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

class WindowTest : public MenuTest {
public:
    test::Watchdog limit{120, ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::vector<uint8_t> px;
    int w = 0, h = 0;

    void SetUp() override {
        ASSERT_TRUE(test::drivers_pinned);
        MenuTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        config.windowed = true;
        config.headless = false;
        config.width = W;
        config.height = H;
    }
    bool Draw() {
        if (engine().renderer().headless()) return false;
        Frames(2);
        return engine().renderer().read_pixels(px, w, h) && w == W && h == H;
    }
    // Canvas units (lower-left origin) to the pixel there.
    Rgb At(int cx, int cy) const {
        const uint8_t* p = px.data() + (static_cast<size_t>(H - 1 - cy) * W + cx) * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of a canvas region for which `pred` holds, as a fraction of the region.
    template <class Pred>
    double Share(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pred(At(x, y)) ? 1 : 0;
        return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
    }
};

bool Green(Rgb c) {
    return c.g > c.r + 40 && c.g > c.b + 40;
}
bool White(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool Black(Rgb c) {
    return c.luma() < 8;
}

} // namespace

TEST_F(WindowTest, TheMenuShowsItsTitleAndItsPlayButton) {
    OpenMenu();
    Seconds(1.f);
    if (!Draw()) GTEST_SKIP() << "no OpenGL window: " << engine().renderer().window_error();
    EXPECT_GT(Share(420, 600, 860, 680, White), 0.08); // "KESTRELFALL"
    EXPECT_LT(Share(420, 520, 860, 580, White), 0.01); // nothing under it
    EXPECT_GT(Share(470, 420, 810, 480, Green), 0.6);  // the PLAY plate
    EXPECT_GT(Share(560, 430, 720, 470, White), 0.05); // its label
}

TEST_F(WindowTest, AMissionFrameShowsItsSceneryUnderTheHudAndTheScopeCoversItWhenZoomed) {
    Load(1);
    Frames(2);
    Find("/Canvas/Briefing")->set_active(false);
    Seconds(2.f); // the loading picture fades out
    if (!Draw()) GTEST_SKIP() << "no OpenGL window: " << engine().renderer().window_error();
    EXPECT_GT(Share(30, 676, 320, 694, Green), 0.8); // the health bar, full
    // Sky above the horizon, lit sand below it: different, and neither black.
    Rgb sky = At(640, 560), ground = At(400, 120);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.r, ground.b + 20);
    EXPECT_GT(ground.luma(), 60);
    // Buildings stand on the horizon: the band there is far from a plain gradient.
    int changes = 0;
    for (int x = 20; x < 1260; x += 4)
        changes += std::abs(At(x, 350).luma() - At(x + 4, 350).luma()) > 12 ? 1 : 0;
    EXPECT_GT(changes, 6);
    // The fire button, reddish, bottom right.
    Rgb fire = At(1280 - 150 - 50, 170);
    EXPECT_GT(fire.r, fire.b + 30);

    auto* gp = engine().find("/GP_Manager")->get_component<GP_manager>();
    ASSERT_NE(gp, nullptr);
    gp->Zoom_in1();
    Seconds(0.5f);
    ASSERT_TRUE(Draw());
    EXPECT_GT(Share(0, 0, 200, 200, Black), 0.95);      // the scope's frame
    EXPECT_GT(Share(1080, 520, 1280, 720, Black), 0.6); // (the HUD's buttons lie over a corner)
    EXPECT_LT(Share(560, 400, 720, 520, Black), 0.3);   // the view through it
}

TEST_F(WindowTest, TheProvingGroundIsLitBySunAndSky) {
    Load(4);
    Seconds(1.f);
    if (!Draw()) GTEST_SKIP() << "no OpenGL window: " << engine().renderer().window_error();
    auto lit = [](Rgb c) { return c.luma() > 40; }; // unlit, the floor is near black (about 18)
    EXPECT_GT(Share(40, 40, 200, 160, lit), 0.9);  // the floor beside the tower
    EXPECT_GT(Share(560, 20, 720, 100, lit), 0.9); // the runway under the player's feet
    Rgb sky = At(640, 680);
    EXPECT_GT(sky.b, sky.r);
}
