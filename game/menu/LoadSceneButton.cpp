/*
 * Turns a press into two routines that run side by side on this button: the LoadingScreen's fade
 * to white and Load(), which polls that fade and loads the scene when it has finished. start() has
 * to find the LoadingScreen on the main camera first, otherwise StartLoading() returns at once.
 * update() is independent of this and handles the full-screen input, with one frame number shared
 * by all the buttons.
 */
#include "game/menu/LoadSceneButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/OtherButton.h"

namespace {

const eng::ComponentRegistration<LoadSceneButton> reg("LoadSceneButton", [](auto& t) {
    t.field("SceneID", &LoadSceneButton::SceneID)
        .field("LS", &LoadSceneButton::LS)
        .op("StartLoading", &LoadSceneButton::StartLoading);
});

// The input that switches full-screen mode.
constexpr std::string_view FullScreenInput = "FullScreen";

} // namespace

void LoadSceneButton::start() {
    eng::Camera* main = eng::Camera::main();
    LS = main ? main->get_component<LoadingScreen>() : nullptr;
}

void LoadSceneButton::StartLoading() {
    if (!LS) return;
    // A fade-in still running would keep pulling the same fadeCol towards clear while the new fade
    // pulls it towards white.
    LS->stop_all_routines();
    start_routine("FadeToBlack", LS->FadeToBlack());
    start_routine("Load", Load());
}

eng::Routine LoadSceneButton::Load() {
    for (;;) {
        // The exact comparison holds because FadeToBlack() finishes by assigning White, whose
        // alpha is the literal 1.
        if (LS && LS->fadeCol.a == 1.f) {
            eng::Engine::current().scenes().load(SceneID);
            co_return;
        }
        co_await eng::wait_seconds(eng::time().delta);
    }
}

void LoadSceneButton::update() {
    // Being static, this is shared by every instance, so the first button to see the press answers
    // for that frame. The start value is the largest 64-bit number, which no real frame count
    // reaches.
    static uint64_t answered_frame = ~uint64_t{0};
    const uint64_t frame = eng::time().frame_count;
    if (frame == answered_frame || !eng::Engine::current().input().pressed(FullScreenInput)) return;
    answered_frame = frame;
    OtherButton::ToggleFullScreen();
}
