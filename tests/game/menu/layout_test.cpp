// What the window shows, checked headless at the reference resolution (1280 × 720, where a
// window pixel is a canvas unit): every screen of the menu and the mission HUD lays its
// widgets out on the canvas where a press reaches them, the on-screen controls keep the
// look zone and the buttons apart, and each mission's scenery leaves the ground walkable
// from the player's start to the enemies' spawn points.
#include "engine/input/TouchControls.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointer.h"
#include "tests/game/menu/MenuFixture.h"

#include <functional>

namespace {

constexpr int W = 1280, H = 720;

struct Widget {
    std::string path;
    eng::Component* target;
    eng::Rect rect;
    bool clipped;
};

std::string path_of(const eng::SceneObject& o) {
    return o.parent() ? path_of(*o.parent()) + "/" + o.name() : o.name();
}

// Every pressable widget on the enabled canvases that a player could reach without
// scrolling, with its rectangle.
std::vector<Widget> pressable() {
    std::vector<Widget> out;
    std::vector<eng::Canvas*> canvases;
    eng::Canvas::enabled(canvases);
    for (eng::Canvas* c : canvases) {
        eng::CanvasView view = eng::canvas_view(*c, W, H);
        std::function<void(eng::SceneObject&, const eng::Rect*)> walk = [&](eng::SceneObject& o,
                                                                            const eng::Rect* clip) {
            if (!o.active_in_hierarchy()) return;
            eng::Rect r;
            bool has = eng::widget_rect(o, view, r);
            if (has && eng::clip_out(clip, r)) return;
            if (has) {
                eng::Component* target = nullptr;
                if (auto* b = o.get_component<eng::Button>()) target = b;
                if (auto* t = o.get_component<eng::Toggle>()) target = t;
                if (auto* s = o.get_component<eng::Slider>(); s && s->interactable) target = s;
                if (auto* tb = o.get_component<eng::TouchButton>()) target = tb;
                if (target && target->enabled()) out.push_back({path_of(o), target, r, false});
                if (o.get_component<eng::ScrollRect>()) clip = &r;
            }
            for (eng::SceneObject* child : o.children())
                walk(*child, clip);
        };
        walk(c->object(), nullptr);
    }
    return out;
}

// A press at the middle of each widget must land on that widget, on a rectangle of its own
// inside the canvas; the press is then let go of without clicking.
// `within` limits the check to the widgets below that path; `covered` names one widget that
// the screen covers on purpose.
void ExpectAllReachable(eng::Engine& engine, const std::string& screen, size_t at_least,
                        const std::string& within = "", const std::string& covered = "") {
    SCOPED_TRACE(screen);
    eng::UiPointer& pointer = engine.renderer().pointer();
    std::vector<Widget> widgets = pressable();
    std::erase_if(widgets, [&](const Widget& w) { return !w.path.starts_with(within) || w.path == covered; });
    EXPECT_GE(widgets.size(), at_least);
    for (const Widget& w : widgets) {
        SCOPED_TRACE(w.path);
        EXPECT_GT(w.rect.size.x, 8.f);
        EXPECT_GT(w.rect.size.y, 8.f);
        EXPECT_GE(w.rect.min.x, 0.f);
        EXPECT_GE(w.rect.min.y, 0.f);
        EXPECT_LE(w.rect.max().x, static_cast<float>(W));
        EXPECT_LE(w.rect.max().y, static_cast<float>(H));
        glm::vec2 centre = w.rect.center();
        EXPECT_TRUE(pointer.press(0, {centre.x, static_cast<float>(H) - centre.y}, W, H));
        EXPECT_TRUE(pointer.pressed(w.target)) << "covered by another widget";
        pointer.cancel_all();
    }
}

} // namespace

TEST_F(MenuTest, EveryScreenOfTheMenuLaysOutItsWidgetsWherePressesReachThem) {
    store().set_int("Total_unlock_levels", 3); // no card's lock covers its button
    OpenMenu();
    Seconds(1.f);
    ExpectAllReachable(engine(), "main", 8);

    struct Screen {
        const char* name;
        void (MM_Animation::*open)();
        void (MM_Animation::*close)();
        size_t widgets;
    };
    const Screen screens[] = {
        {"missions", &MM_Animation::MenuToLevelSelection, &MM_Animation::LevelSelectionToMenu, 4},
        {"shop", &MM_Animation::MenuToShop, &MM_Animation::ShopToMenu, 14},
        {"store", &MM_Animation::MenuToStore, &MM_Animation::StoreToMenu, 5},
        {"quests", &MM_Animation::MenuToQuest, &MM_Animation::QuestToMenu, 1},
        {"score", &MM_Animation::MenuToScore, &MM_Animation::ScoreToMenu, 1},
        {"settings", &MM_Animation::MenuToSetting, &MM_Animation::SettingToMenu, 5},
    };
    for (const Screen& s : screens) {
        (Anim().*s.open)();
        Seconds(1.f);
        ExpectAllReachable(engine(), s.name, s.widgets);
        (Anim().*s.close)();
        Seconds(1.f);
    }
    // The shop's item tab: the item's upgrade button takes the gun's place.
    Anim().MenuToShop();
    Menu().openOtherItem("grenade");
    Seconds(1.f);
    ExpectAllReachable(engine(), "shop items", 10, "", "Canvas/Shop/Upgrade");
    Anim().ShopToMenu();
    Seconds(1.f);
    // An open window takes every press: its own buttons work, nothing behind it does.
    Click("/Canvas/MainMenu/BtnExit");
    Frames(1);
    ExpectAllReachable(engine(), "exit window", 2, "Canvas/Windows/Exit_window/");
    eng::UiPointer& pointer = engine().renderer().pointer();
    for (glm::vec2 at : {glm::vec2{640.f, 270.f}, glm::vec2{160.f, 660.f}}) {
        EXPECT_TRUE(pointer.press(0, at, W, H));
        EXPECT_TRUE(pointer.pressed(&On<eng::Button>("/Canvas/Windows/Exit_window")));
        pointer.release(0, at);
    }
    EXPECT_TRUE(Shown("/Canvas/Windows/Exit_window"));
    EXPECT_EQ(Anim().status, "Menu");
}

TEST_F(MenuTest, TheQuestListScrollsThroughAllItsRowsAndOnlyShowsWholeRows) {
    OpenMenu();
    Anim().MenuToQuest();
    Seconds(1.f);
    eng::SceneObject* list = Find("/Canvas/Quest/List");
    ASSERT_NE(list, nullptr);
    auto& scroll = On<eng::ScrollRect>("/Canvas/Quest/List");
    eng::UiPointer& pointer = engine().renderer().pointer();
    eng::Canvas& canvas = On<eng::Canvas>("/Canvas");
    eng::CanvasView view = eng::canvas_view(canvas, W, H);
    eng::Rect viewport;
    ASSERT_TRUE(eng::widget_rect(*list, view, viewport));
    auto visible_rows = [&] {
        int n = 0;
        for (eng::SceneObject* row : list->children()) {
            eng::Rect r;
            if (row->active_in_hierarchy() && eng::widget_rect(*row, view, r) && !eng::clip_out(&viewport, r))
                ++n;
        }
        return n;
    };
    const int first_page = visible_rows();
    EXPECT_GE(first_page, 6);
    EXPECT_LT(first_page, 20);

    // The wheel over the list scrolls it, and never past its last row.
    glm::vec2 over{640.f, 360.f};
    EXPECT_TRUE(pointer.wheel(over, -3.f, W, H));
    EXPECT_FLOAT_EQ(scroll.offset, 3.f * scroll.wheel_step);
    for (int i = 0; i < 400; ++i)
        pointer.wheel(over, -3.f, W, H);
    const float end = scroll.offset;
    EXPECT_GT(end, 5000.f);
    pointer.wheel(over, -3.f, W, H);
    EXPECT_FLOAT_EQ(scroll.offset, end);
    EXPECT_GE(visible_rows(), first_page - 1);
    // The last row lies wholly inside the list at the end.
    float lowest = 1e9f;
    for (eng::SceneObject* row : list->children()) {
        eng::Rect r;
        if (eng::widget_rect(*row, view, r)) lowest = std::min(lowest, r.min.y);
    }
    EXPECT_GE(lowest, viewport.min.y - 0.5f);

    // A drag across the rows (no widget there) scrolls back up; the wheel elsewhere is not the list's.
    EXPECT_TRUE(pointer.press(0, {400.f, 300.f}, W, H));
    pointer.move(0, {400.f, 500.f}); // 200 units down the screen
    pointer.release(0, {400.f, 500.f});
    EXPECT_FLOAT_EQ(scroll.offset, end - 200.f);
    EXPECT_FALSE(pointer.wheel({640.f, 700.f}, 1.f, W, H));

    // Opened again, the list starts from the top.
    Anim().QuestToMenu();
    Seconds(1.f);
    Anim().MenuToQuest();
    Seconds(1.f);
    EXPECT_FLOAT_EQ(scroll.offset, 0.f);
}

TEST_F(MenuTest, TheMissionHudIsLaidOutAndItsControlsKeepTheViewAndTheButtonsApart) {
    Load(1);
    Frames(2);
    Find("/Canvas/Briefing")->set_active(false);
    Frames(1);
    eng::TouchControls touch;
    eng::Input& input = engine().input();
    input.add_source(touch);
    eng::TouchControls::set_hidden(false);
    ExpectAllReachable(engine(), "hud", 14);

    // A fire press, even one that slides, fires and never turns the view.
    eng::UiPointer& pointer = engine().renderer().pointer();
    eng::SceneObject* fire = Find("/Canvas/TouchControls/Fire");
    ASSERT_NE(fire, nullptr);
    eng::Rect r;
    ASSERT_TRUE(eng::widget_rect(*fire, eng::canvas_view(On<eng::Canvas>("/Canvas"), W, H), r));
    glm::vec2 at{r.center().x, static_cast<float>(H) - r.center().y};
    EXPECT_TRUE(pointer.press(1, at, W, H));
    pointer.move(1, at + glm::vec2(30.f, 20.f));
    Frames(1);
    EXPECT_TRUE(input.held("Fire"));
    EXPECT_FLOAT_EQ(input.axis_raw("Mouse X"), 0.f);
    EXPECT_FLOAT_EQ(input.axis_raw("Mouse Y"), 0.f);
    // A second finger on the empty right half turns it.
    EXPECT_TRUE(pointer.press(2, {800.f, 300.f}, W, H));
    pointer.move(2, {840.f, 300.f});
    Frames(1);
    EXPECT_GT(input.axis_raw("Mouse X"), 0.f);
    EXPECT_TRUE(input.held("Fire"));
    pointer.release(1, at);
    pointer.release(2, {840.f, 300.f});
    // A thumb on the left half moves, from wherever it landed.
    EXPECT_TRUE(pointer.press(3, {300.f, 500.f}, W, H));
    pointer.move(3, {300.f, 420.f});
    Frames(1);
    EXPECT_GT(input.axis_raw("Joystick Move Y"), 0.5f);
    pointer.release(3, {300.f, 420.f});

    // With a gamepad in use the controls step aside: nothing on screen takes the press.
    eng::TouchControls::set_hidden(true);
    EXPECT_FALSE(pointer.press(4, at, W, H));
    eng::TouchControls::set_hidden(false);

    // The pause panel takes every press: its buttons work, the controls behind it do not.
    Click("/Canvas/HUD/Menu/BtnPause");
    Seconds(1.f);
    ExpectAllReachable(engine(), "pause", 3, "Canvas/Pause/");
    EXPECT_TRUE(pointer.press(5, at, W, H));
    EXPECT_TRUE(pointer.pressed(&On<eng::Button>("/Canvas/Pause")));
    pointer.release(5, at);
    EXPECT_TRUE(pointer.press(6, {800.f, 300.f}, W, H));
    pointer.move(6, {900.f, 300.f});
    Frames(1);
    EXPECT_FLOAT_EQ(input.axis_raw("Mouse X"), 0.f);
    pointer.release(6, {900.f, 300.f});
    input.remove_source(touch);
}

TEST_F(MenuTest, EachMissionsSceneryIsWalkableFromTheStartToTheEnemiesSpawnPoints) {
    for (int mission = 1; mission <= 3; ++mission) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        Load(mission);
        Frames(1);
        ASSERT_NE(Find("/Scenery"), nullptr);
        ASSERT_NE(Find("/Scenery/Sun"), nullptr);
        eng::NavWorld& nav = engine().nav();
        ASSERT_TRUE(nav.has_mesh());
        const glm::vec3 start{0.f, 0.f, 0.f};
        // Clear ground round the player's start, every way.
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * 0.785398f;
            glm::vec3 p = start + 3.f * glm::vec3(std::cos(a), 0.f, std::sin(a));
            EXPECT_TRUE(nav.is_on_mesh(p, 0.3f)) << p.x << ", " << p.z;
        }
        for (const char* spawn : {"/Level/SpawnPoints/Spawn1", "/Level/SpawnPoints/Spawn2",
                                  "/Level/SpawnPoints/Spawn3", "/Level/SpawnPoints/Spawn4"}) {
            SCOPED_TRACE(spawn);
            eng::SceneObject* s = Find(spawn);
            ASSERT_NE(s, nullptr);
            glm::vec3 to = s->transform().position();
            EXPECT_TRUE(nav.is_on_mesh(to, 0.3f));
            eng::NavPath path;
            ASSERT_TRUE(nav.find_path(start, to, path));
            EXPECT_EQ(path.status, eng::NavPathStatus::complete);
        }
    }
}
