// What the window shows, checked headless at the reference resolution (1280 × 720, where a
// window pixel is a canvas unit): every screen of the menu and the mission HUD lays its
// widgets out on the canvas where a press reaches them, the on-screen controls keep the
// look zone and the buttons apart, and each mission's scenery leaves the ground walkable
// from the player's start to the enemies' spawn points.
#include "engine/input/TouchControls.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointer.h"
#include "tests/game/menu/MenuFixture.h"

#include <algorithm>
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

// Whether the object itself puts something on screen: an image that is not see-through, a
// text with letters, an on-screen control or a slider.
bool Draws(const eng::SceneObject& o) {
    if (auto* i = o.get_component<eng::Image>(); i && i->enabled() && i->color.a > 0.f) return true;
    if (auto* t = o.get_component<eng::Text>(); t && t->enabled() && !t->text.empty()) return true;
    if (auto* b = o.get_component<eng::TouchButton>(); b && b->enabled() && !eng::TouchControls::hidden())
        return true;
    auto* s = o.get_component<eng::Slider>();
    return s && s->enabled();
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max().x <= outer.max().x + slack && inner.max().y <= outer.max().y + slack;
}

// The widgets below `root` that draw, each with its rectangle on a 1280 × 720 window.
// `outermost` keeps only those with no drawing widget above them (a button's label goes
// with its button).
std::vector<Widget> drawn(eng::SceneObject& root, const eng::CanvasView& view, bool outermost) {
    std::vector<Widget> out;
    std::function<void(eng::SceneObject&, bool)> walk = [&](eng::SceneObject& o, bool under_drawn) {
        if (!o.active_in_hierarchy()) return;
        eng::Rect r;
        const bool draws = eng::widget_rect(o, view, r) && Draws(o);
        if (draws && !(outermost && under_drawn)) out.push_back({path_of(o), nullptr, r, false});
        for (eng::SceneObject* child : o.children())
            walk(*child, under_drawn || draws);
    };
    walk(root, false);
    return out;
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

// What a mission frame shows: the HUD's widgets lie on the canvas and apart from one another
// (a stretched touch area or warning tint aside), and each pop-up, window and screen keeps
// its widgets inside itself and on the canvas. The pop-ups that come and go during play
// (notices, the task banner) never cover a HUD widget; a whole screen (pause, mission over)
// lets no press through to what lies behind it.
TEST_F(MenuTest, TheMissionHudsWidgetsKeepApartAndEveryPanelFitsTheCanvas) {
    Load(1);
    Frames(2);
    Find("/Canvas/Briefing")->set_active(false);
    eng::TouchControls::set_hidden(false);
    Seconds(1.f); // the cash tag slides in
    ASSERT_TRUE(Shown("/Canvas/OfferPanels/Cash"));
    const eng::Rect canvas{{0.f, 0.f}, {static_cast<float>(W), static_cast<float>(H)}};
    const eng::CanvasView view = eng::canvas_view(On<eng::Canvas>("/Canvas"), W, H);
    auto spans_canvas = [&](const Widget& w) { return w.rect.size.x * w.rect.size.y > 0.2f * W * H; };
    // Drawn as one mark: the crosshair and its centre dot.
    auto together = [](const Widget& a, const Widget& b) {
        return a.path.ends_with("/crossHair1") && b.path.ends_with("/crossCentre");
    };

    std::vector<Widget> hud;
    for (const char* group : {"/Canvas/HUD", "/Canvas/TouchControls", "/Canvas/OfferPanels", "/Canvas/Offers"})
        for (Widget& w : drawn(*Find(group), view, true))
            if (!spans_canvas(w)) hud.push_back(std::move(w));
    EXPECT_GE(hud.size(), 25u);
    for (const char* must : {"/powerbar", "/TxtHealth", "/TxtAmmo", "/TxtCash", "/OfferPanels/Cash",
                             "/BtnHealthOffer", "/BtnAmmoOffer", "/TxtAmo", "/TxtGarnade", "/Use", "/Fire"})
        EXPECT_TRUE(std::ranges::any_of(hud, [&](const Widget& w) { return w.path.ends_with(must); })) << must;
    for (size_t i = 0; i < hud.size(); ++i) {
        EXPECT_TRUE(Inside(hud[i].rect, canvas)) << hud[i].path;
        for (size_t j = i + 1; j < hud.size(); ++j) {
            if (together(hud[i], hud[j]) || together(hud[j], hud[i])) continue;
            EXPECT_FALSE(Overlap(hud[i].rect, hud[j].rect)) << hud[i].path << " and " << hud[j].path;
        }
    }

    struct Panel {
        const char* path;
        bool during_play; // comes up while the player is fighting
    };
    const Panel panels[] = {
        {"/Canvas/Pause", false},
        {"/Canvas/GameOver", false},
        {"/Canvas/Gamecompleted", false},
        {"/Canvas/OfferPanels/health", false},
        {"/Canvas/OfferPanels/bullets", false},
        {"/Canvas/OfferPanels/Lackofcash", false},
        {"/Canvas/Notices/EnjoyingWindow", false},
        {"/Canvas/Notices/RateusWindow", false},
        {"/Canvas/Notices/HeadShoot", true},
        {"/Canvas/Notices/healthFull", true},
        {"/Canvas/Notices/armorEquiped", true},
        {"/Canvas/Notices/MagazineFull", true},
        {"/Canvas/Notices/healthEquiped", true},
        {"/Canvas/Notices/AmmoEquiped", true},
        {"/Canvas/Notices/FreeGrenade", true},
        {"/Canvas/Notices/FreeArmor", true},
        {"/Canvas/Notices/TextMinesNearby", true},
        {"/Canvas/Notices/TextExtraWarning", true},
        {"/Canvas/TaskBanner/TargetTask", true},
        {"/Canvas/TaskBanner/ExtraTaskComplete", true},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.path);
        eng::SceneObject* panel = Find(p.path);
        ASSERT_NE(panel, nullptr);
        auto* slide = panel->get_component<eng::AnimatedPanel>();
        if (slide)
            slide->move_in();
        else
            panel->set_active(true);
        Seconds(1.f);
        ASSERT_TRUE(panel->active_in_hierarchy());
        std::vector<Widget> widgets = drawn(*panel, view, false);
        ASSERT_FALSE(widgets.empty());
        const eng::Rect frame = widgets.front().rect; // the panel itself
        EXPECT_EQ(widgets.front().path, path_of(*panel));
        EXPECT_TRUE(Inside(frame, canvas));
        for (const Widget& w : widgets)
            EXPECT_TRUE(Inside(w.rect, frame)) << w.path;
        if (p.during_play) {
            for (const Widget& h : hud)
                EXPECT_FALSE(Overlap(frame, h.rect)) << "covers " << h.path;
        }
        if (Inside(canvas, frame)) { // a whole screen: nothing behind it takes a press
            eng::UiPointer& pointer = engine().renderer().pointer();
            for (const Widget& w : pressable()) {
                if (w.path == path_of(*panel) || w.path.starts_with(path_of(*panel) + "/")) continue;
                glm::vec2 centre = w.rect.center();
                pointer.press(0, {centre.x, static_cast<float>(H) - centre.y}, W, H);
                EXPECT_FALSE(pointer.pressed(w.target)) << w.path << " takes a press through the screen";
                pointer.cancel_all();
            }
        }
        if (slide)
            slide->move_out();
        else
            panel->set_active(false);
        Seconds(1.f);
    }
}
