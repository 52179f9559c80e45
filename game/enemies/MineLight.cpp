/*
 * Pulses a renderer's emission and raises a shared notice when the player is near. start() saves
 * the full colour and begins the pulse; two tweens then hand over to each other by method name,
 * with colorUpdate applying each value. Apart from that, update() measures the distance each
 * frame, and the static flag in PlayerPref makes one notice serve all the lights.
 */
#include "game/enemies/MineLight.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/MissionLinks.h"

#include <glm/geometric.hpp>

namespace {

// The tweens call these ops by their string names, so a renamed op must be changed in
// increasingPower and decreasingPower too.
const eng::ComponentRegistration<MineLight> reg("MineLight", [](auto& t) {
    t.field("rend", &MineLight::rend)
        .field("Target", &MineLight::Target)
        .field("Ob_GPmanaer", &MineLight::Ob_GPmanaer)
        .field("playerDistance", &MineLight::playerDistance)
        .op("colorUpdate", &MineLight::colorUpdate)
        .op("increasingPower", &MineLight::increasingPower)
        .op("decreasingPower", &MineLight::decreasingPower);
});

constexpr float kDim = 0.25f;
constexpr float kBright = 1.f;
constexpr float kPulseSeconds = 0.35f;
constexpr float kNoticeDistance = 9.f; // metres

} // namespace

void MineLight::start() {
    if (!rend) rend = get_component<eng::MeshRenderer>();
    // Read before the pulse starts, because colorUpdate overwrites the emission. A black emission
    // would stay black at any brightness, so the default colour is kept then.
    if (rend && (rend->emission.r > 0 || rend->emission.g > 0 || rend->emission.b > 0)) lit_ = rend->emission;
    if (eng::SceneObject* player = eng::Engine::current().find("FPS Player")) Target = player;
    if (!Ob_GPmanaer) Ob_GPmanaer = MissionLinks::OnAppliedManager<ExtraItemADs>();
    increasingPower();
}

void MineLight::increasingPower() {
    eng::Engine::current().tweens().value(*this, kDim, kBright, kPulseSeconds, "colorUpdate",
                                          "decreasingPower");
}

void MineLight::decreasingPower() {
    eng::Engine::current().tweens().value(*this, kBright, kDim, kPulseSeconds, "colorUpdate",
                                          "increasingPower");
}

// Scales from the saved colour, not the current one, so the dimming does not build up: a red of 1
// at 0.25 gives 0.25 on every pulse.
void MineLight::colorUpdate(float value) {
    if (rend) rend->emission = eng::Color{lit_.r * value, lit_.g * value, lit_.b * value, 1.f};
}

void MineLight::update() {
    if (!Target) return;
    playerDistance = glm::distance(Target->transform().position(), transform().position());
    if (playerDistance > kNoticeDistance || PlayerPref::isMinesTextShow) return;
    if (Ob_GPmanaer) Ob_GPmanaer->MinesNearby_in();
    PlayerPref::isMinesTextShow = true;
}
