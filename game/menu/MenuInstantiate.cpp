/*
 * Copies the template once at start and keeps the result in copy; without a template nothing is
 * created.
 */
#include "game/menu/MenuInstantiate.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"

namespace {

const eng::ComponentRegistration<MenuInstantiate> reg("MenuInstantiate", [](auto& t) {
    t.field("Menu", &MenuInstantiate::Menu);
});

} // namespace

void MenuInstantiate::start() {
    if (Menu) copy = eng::instantiate(*Menu);
}
