/*
 * Turns the first hit on a mission computer into one extra-task report and a dying screen.
 * FireAtComputer latches Firecomplete before doing anything else, then starts a one-second tween
 * whose callbacks are given as strings: UpdateMonitor toggles the screen while it runs and offlcd
 * ends it. Those strings must match the names registered here.
 */
#include "game/mission/ComputerDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/mission/MissionLinks.h"

namespace {

const eng::ComponentRegistration<ComputerDestroy> reg("ComputerDestroy", [](auto& t) {
    t.field("Firecomplete", &ComputerDestroy::Firecomplete)
        .field("lcd", &ComputerDestroy::lcd)
        .field("MiniMap", &ComputerDestroy::MiniMap)
        .field("MMIcon", &ComputerDestroy::MMIcon)
        .op("FireAtComputer", &ComputerDestroy::FireAtComputer)
        .op("UpdateMonitor", &ComputerDestroy::UpdateMonitor)
        .op("offlcd", &ComputerDestroy::offlcd);
});

constexpr float kFlickerSeconds = 1.f;

eng::MeshRenderer* Screen(const eng::Ref<eng::SceneObject>& lcd) {
    return lcd ? lcd->get_component<eng::MeshRenderer>() : nullptr;
}

} // namespace

void ComputerDestroy::FireAtComputer() {
    if (Firecomplete) return;
    Firecomplete = true;
    MissionLinks::ReportExtraTask("Target Destroy  ");
    eng::Engine::current().tweens().value(*this, 2.f, 1.f, kFlickerSeconds, "UpdateMonitor", "offlcd");
    MissionLinks::RemoveMarker(MMIcon);
}

// Takes no tween value, so only the number of steps matters; that number may leave the screen lit,
// which is why offlcd forces it off.
void ComputerDestroy::UpdateMonitor() {
    if (auto* screen = Screen(lcd)) screen->set_enabled(!screen->enabled());
}

void ComputerDestroy::offlcd() {
    if (auto* screen = Screen(lcd)) screen->set_enabled(false);
}
