// Scene transitions and the small pieces around them: the loading picture's fades, the 3D
// buttons tapped through ClickBehaviour, the mission scene's pause component and the menu
// template copy.
#include "MenuFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Image.h"
#include "game/menu/ClickBehaviour.h"
#include "game/menu/LoadSceneButton.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuInstantiate.h"
#include "game/menu/OtherButton.h"
#include "game/player/FPSPlayer.h"

#include <cmath>
#include <glm/trigonometric.hpp>

namespace {

// Builds small scenes from JSON text and runs them frame by frame to check the components that
// surround a scene change. In the button scene a tap becomes a ray from the camera, the ray finds
// a button by its collider and layer, and a load button fades the loading picture in before it
// changes the scene. The other tests load their own text to check the pause component and the
// template copy. Time only moves through frame, Frames and Seconds, so values read before those
// calls are still those of the press itself.
class SceneLoadingTest : public MenuTest {
public:
    // A camera at the origin looking along +Z with the loading picture, a scene-load button
    // (layer 11) and a link button (layer 12) five metres ahead, side by side.
    void LoadButtons(float fadeSpeed) {
        Load(MenuScene); // reads the build list
        std::string error;
        const std::string text = R"({ "objects": [
            { "name": "Cam", "tag": "MainCamera", "components": [
                { "type": "Camera" },
                { "type": "LoadingScreen", "fadeSpeed": )" +
                                 std::to_string(fadeSpeed) + R"(, "image": "sprites/loading.png" },
                { "type": "ClickBehaviour" } ] },
            { "name": "Play", "layer": 11, "position": [-1, 0, 5], "components": [
                { "type": "BoxCollider" }, { "type": "LoadSceneButton", "SceneID": 1 } ] },
            { "name": "Site", "layer": 12, "position": [1, 0, 5], "components": [
                { "type": "BoxCollider" }, { "type": "OtherButton", "LinkButton": true, "URL": "https://example.org/" } ] },
            { "name": "Wall", "layer": 0, "position": [0, 2, 5], "components": [
                { "type": "BoxCollider" }, { "type": "LoadSceneButton", "SceneID": 2 } ] }
        ] })";
        // A scene loaded from text has no place in the build list, so the active index is -1 until
        // a button loads a listed scene. The tests below use that to tell whether a load has
        // happened.
        ASSERT_TRUE(engine().scenes().load_text(text, "buttons.json", error)) << error;
        engine().frame();
    }
    LoadingScreen& Screen() { return On<LoadingScreen>("Cam"); }
    // The point of the window where the world point `p` shows.
    glm::vec3 ScreenPoint(glm::vec3 p) {
        // Perspective projection for a camera at the origin, valid only for points with z above 0.
        // The point (1, 0, 5) lies at 0.2 of its depth, half the view's width there is about 1.026
        // of it, and x comes out near 0.597 with y at 0.5. Height is subtracted because y runs
        // downward: (0, 2, 5) gives y near 0.154.
        const float aspect = 1280.f / 720.f;
        const float t = std::tan(glm::radians(30.f)); // half the vertical field of view
        return {0.5f + p.x / p.z / (t * aspect) * 0.5f, 0.5f - p.y / p.z / t * 0.5f, 0.f};
    }
};

TEST_F(SceneLoadingTest, TheLoadingPictureHoldsThenFadesOutOnce) {
    LoadButtons(2.f);
    LoadingScreen& s = Screen();
    EXPECT_TRUE(s.showTex);
    EXPECT_FLOAT_EQ(s.fadeCol.a, 1.f);
    Seconds(1.4f);
    EXPECT_FLOAT_EQ(s.fadeCol.a, 1.f); // held for 1.5 s the first time
    // 1.7 s in total, so the fade has been running for only 0.2 s and the picture is thinner but
    // still on show.
    Seconds(0.3f);
    EXPECT_LT(s.fadeCol.a, 1.f);
    EXPECT_TRUE(s.showTex);
    Seconds(3.f);
    EXPECT_FALSE(s.showTex);
    EXPECT_EQ(s.fadeCol, (eng::Color{0, 0, 0, 0}));
    EXPECT_FALSE(s.isStart);
    // Drawn by its own overlay, above every canvas, only while it shows.
    auto* overlay = Find("/Cam/LoadingScreenOverlay/Picture")->get_component<eng::Image>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->enabled());
    // The first fade has cleared isStart, so a single frame is enough to bring the alpha below 1.
    s.start_routine("FadeToWhite", s.FadeToWhite()); // no hold after the first time
    engine().frame();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_EQ(overlay->sprite.path, "sprites/loading.png");
    EXPECT_LT(s.fadeCol.a, 1.f);
}

TEST_F(SceneLoadingTest, TappingTheLoadButtonCoversTheScreenThenLoads) {
    LoadButtons(4.f);
    auto& click = On<ClickBehaviour>("Cam");
    click.Tap(ScreenPoint({-1, 0, 5}));
    // The button is 5 ahead and 1 to the side, so the normalised direction has z = 5 / sqrt(26),
    // about 0.98.
    EXPECT_GT(click.ray.direction.z, 0.9f);
    LoadingScreen& s = Screen();
    EXPECT_TRUE(s.showTex);
    EXPECT_LT(s.fadeCol.a, 0.5f); // covering from clear
    Seconds(0.3f);
    EXPECT_EQ(engine().scenes().active_index(), -1); // not before the picture is white
    Seconds(2.f);
    EXPECT_EQ(engine().scenes().active_index(), 1);
}

TEST_F(SceneLoadingTest, WithNoFadeSpeedTheSceneIsNeverLoaded) {
    LoadButtons(0.f);
    // Started directly, without a tap. The load waits for the picture to be nearly opaque, and at
    // speed 0 the alpha doesn't get there, so five seconds pass without a scene change.
    On<LoadSceneButton>("Play").StartLoading();
    Seconds(5.f);
    EXPECT_LT(Screen().fadeCol.a, 0.96f);
    EXPECT_EQ(engine().scenes().active_index(), -1);
}

TEST_F(SceneLoadingTest, TapsReachOnlyTheButtonLayers) {
    LoadButtons(4.f);
    auto& click = On<ClickBehaviour>("Cam");
    auto& site = On<OtherButton>("Site");
    click.Tap(ScreenPoint({1, 0, 5}));
    EXPECT_TRUE(site.clicked);
    // Cleared so that the later checks can tell whether another tap sets the flag again.
    site.SetUnclicked();
    EXPECT_FALSE(site.clicked);
    click.Tap(ScreenPoint({0, 2, 5})); // a load button on a scenery layer
    click.Tap({0.02f, 0.98f, 0.f});    // nothing there
    // Long enough for a wrongly accepted tap on the wall to fade in and load scene 2, which would
    // change the index below.
    Seconds(3.f);
    EXPECT_EQ(engine().scenes().active_index(), -1);
    EXPECT_FALSE(site.clicked);
    // The pointer press does the same as a tap at the pointer.
    engine().input().set_axis("Pointer X", ScreenPoint({1, 0, 5}).x);
    engine().input().set_axis("Pointer Y", ScreenPoint({1, 0, 5}).y);
    engine().input().press("Fire");
    engine().frame();
    engine().input().release("Fire");
    EXPECT_TRUE(site.clicked);
}

TEST_F(SceneLoadingTest, TheFullScreenKeySwitchesOnceHoweverManyLoadButtonsListen) {
    // The last argument keeps a video driver already chosen in the environment. This and the two
    // config values are set before the test first uses the engine.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    config.windowed = true;
    config.headless = false;
    LoadButtons(4.f); // two load buttons, each listening to the key
    eng::Window* window = engine().renderer().window();
    if (!window) GTEST_SKIP() << "no window: " << engine().renderer().window_error();
    const bool before = window->fullscreen();
    // If both buttons acted on the press, the second switch would undo the first and the window
    // would end as it began.
    engine().input().press("FullScreen");
    engine().frame();
    engine().input().release("FullScreen");
    // A frame with the key up makes the next press count as a new one.
    engine().frame();
    EXPECT_NE(window->fullscreen(), before);
    engine().input().press("FullScreen");
    engine().frame();
    EXPECT_EQ(window->fullscreen(), before);
}

TEST_F(SceneLoadingTest, ThePauseComponentShowsTheEnemyGroupOfTheGameTypeAndSwitchesOff) {
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        TearDown();
        SetUp();
        // Type 0 is left unwritten, so the first pass also covers a profile without the key.
        if (type) store().set_int("Game Type", type);
        std::string error;
        const std::string text = R"({ "objects": [
            { "name": "Player", "components": [{ "type": "FPSPlayer" }] },
            { "name": "Cam", "tag": "MainCamera", "components": [
                { "type": "Camera" }, { "type": "CameraControl", "playerObj": "/Player" },
                { "type": "MainMenu", "NpcGroups": ["/G0", "/G1", "/G2"] } ] },
            { "name": "G0" }, { "name": "G1" }, { "name": "G2", "active": false }
        ] })";
        ASSERT_TRUE(engine().scenes().load_text(text, "pause.json", error)) << error;
        engine().frame();
        auto& menu = On<MainMenu>("Cam");
        EXPECT_FALSE(menu.enabled());
        EXPECT_FALSE(menu.npcGoupsNull);
        EXPECT_EQ(menu.FPSPlayerComponent.get(), Find("Player")->get_component<FPSPlayer>());
        ASSERT_TRUE(menu.aSource);
        EXPECT_FALSE(menu.aSource->is_playing());
        // G0 and G1 start active and G2 inactive, so the pass for type 2 needs groups switched
        // both on and off.
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(Find("/G" + std::to_string(g))->active_self(), g == type) << g;
        // Enabled by the player's pause menu, it waits for the resume press.
        menu.set_enabled(true);
        // A frame without a resume press, after which the component has to be still enabled.
        engine().frame();
        EXPECT_TRUE(menu.enabled());
        FPSPlayer& player = *menu.FPSPlayerComponent;
        player.menuTime = 0.7f; // the time scale the player's menu froze
        // Puts the player in the paused state by hand. On resume the component clears both flags,
        // takes the time scale back from menuTime and switches itself off, all within one frame.
        player.paused = player.menuDisplayed = true;
        menu.resumePress = true;
        engine().frame();
        EXPECT_FALSE(menu.resumePress);
        EXPECT_FALSE(menu.enabled());
        EXPECT_FLOAT_EQ(engine().time().scale, 0.7f);
        EXPECT_FALSE(player.paused);
        EXPECT_FALSE(player.menuDisplayed);
        engine().time().scale = 1.f;
        // Button sounds only while sound effects are on.
        menu.PlayButtonFx(eng::AssetRef{"audio/ui_click.wav"}, 0.5f);
        EXPECT_TRUE(menu.aSource->is_playing());
        EXPECT_FLOAT_EQ(menu.aSource->volume, 0.5f);
        // Stopped so that a playing source further down could only come from the second call.
        menu.aSource->stop();
        PlayerPref::IsSoundOn = false;
        menu.PlayButtonFx(eng::AssetRef{"audio/ui_click.wav"}, 1.f);
        EXPECT_FALSE(menu.aSource->is_playing());
    }
}

TEST_F(SceneLoadingTest, WithoutThreeGroupsThePauseComponentLeavesThemAlone) {
    std::string error;
    // The middle entry is null. The profile has no game type, which with three groups would pick
    // G0 and hide G2, so finding both active shows that one missing entry cancels the whole
    // choice.
    const std::string text = R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "components": [
            { "type": "Camera" }, { "type": "MainMenu", "NpcGroups": ["/G0", null, "/G2"] } ] },
        { "name": "G0" }, { "name": "G2" }
    ] })";
    ASSERT_TRUE(engine().scenes().load_text(text, "pause.json", error)) << error;
    engine().frame();
    EXPECT_TRUE(On<MainMenu>("Cam").npcGoupsNull);
    EXPECT_TRUE(Find("G0")->active_self());
    EXPECT_TRUE(Find("G2")->active_self());
}

TEST_F(SceneLoadingTest, MenuInstantiateCopiesItsTemplateOnce) {
    std::string error;
    const std::string text = R"({ "objects": [
        { "name": "Template", "active": false, "children": [{ "name": "Label", "components": [
            { "type": "Text", "text": "PAUSED" } ] }] },
        { "name": "Maker", "components": [{ "type": "MenuInstantiate", "Menu": "/Template" }] }
    ] })";
    ASSERT_TRUE(engine().scenes().load_text(text, "copy.json", error)) << error;
    // Several frames, so that a copy made on each one would show up in the count below.
    Frames(3);
    auto& maker = On<MenuInstantiate>("Maker");
    ASSERT_TRUE(maker.copy);
    EXPECT_NE(maker.copy.get(), Find("/Template"));
    EXPECT_EQ(maker.copy->name(), "Template");
    // The label is looked up under the copy, which shows that children and their components are
    // copied too.
    EXPECT_EQ(maker.copy->find_child("Label")->get_component<eng::Text>()->text, "PAUSED");
    int copies = 0;
    for (eng::SceneObject* root : engine().active_scene()->roots())
        copies += root->name() == "Template";
    // The inactive template and its single copy. One copy per frame would make it 4.
    EXPECT_EQ(copies, 2);
}

} // namespace
