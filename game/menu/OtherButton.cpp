/*
 * Carries out a scene button's action when Execute runs. The two switches are checked
 * independently, so with both set the screen mode changes first and the address opens after it.
 */
#include "game/menu/OtherButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/platform/App.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

const eng::ComponentRegistration<OtherButton> reg("OtherButton", [](auto& t) {
    t.field("FSButton", &OtherButton::FSButton)
        .field("LinkButton", &OtherButton::LinkButton)
        .field("URL", &OtherButton::URL)
        .field("clicked", &OtherButton::clicked)
        .op("SetClicked", &OtherButton::SetClicked)
        .op("SetUnclicked", &OtherButton::SetUnclicked)
        .op("Execute", &OtherButton::Execute);
});

} // namespace

void OtherButton::ToggleFullScreen() {
    if (eng::Window* window = eng::Engine::current().renderer().window())
        window->set_fullscreen(!window->fullscreen());
}

// Records the state only: Execute does not read clicked, so it acts whatever the flag holds.
void OtherButton::SetClicked() {
    clicked = true;
}

void OtherButton::SetUnclicked() {
    clicked = false;
}

void OtherButton::Execute() {
    if (FSButton) ToggleFullScreen();
    if (LinkButton) eng::Engine::current().app().open_url(URL);
}
