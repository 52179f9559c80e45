/*
 * Counts a time limit down on a label and turns the player's aim into defusing progress. While the
 * bomb is live, update() advances the clock, tests aim and distance, and starts or stops a tween
 * that reports back through UpdateDefusingBomb() and EndDefusingBomb(). defusetime carries the
 * progress across interruptions, because every new tween starts from it. EndDefusingBomb() sets
 * IsDifuseBump, which ends the work of update(), and EndBomb() clears the display two seconds
 * later.
 */
#include "game/mission/TimeBomb.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenManager.h"
#include "game/mission/MissionLinks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<TimeBomb> reg("TimeBomb", [](auto& t) {
    t.field("TxtTimeBump", &TimeBomb::TxtTimeBump)
        .field("RemainingTime", &TimeBomb::RemainingTime)
        .field("minutes", &TimeBomb::minutes)
        .field("seconds", &TimeBomb::seconds)
        .field("timer", &TimeBomb::timer)
        .field("temp", &TimeBomb::temp)
        .field("AsBombDifuse", &TimeBomb::AsBombDifuse)
        .field("IsDifuseBump", &TimeBomb::IsDifuseBump)
        .field("mainCamera", &TimeBomb::mainCamera)
        .field("SparkEffect", &TimeBomb::SparkEffect)
        .field("TxtDiffuse", &TimeBomb::TxtDiffuse)
        .field("Bar", &TimeBomb::Bar)
        .field("aSource", &TimeBomb::aSource)
        .field("defusetime", &TimeBomb::defusetime)
        .field("playerDistance", &TimeBomb::playerDistance)
        .field("Target", &TimeBomb::Target)
        .field("vl", &TimeBomb::vl)
        .field("MMIcon", &TimeBomb::MMIcon)
        .field("IsStartDufusingBomp", &TimeBomb::IsStartDufusingBomp)
        .op("settime", &TimeBomb::settime)
        .op("UpdateDefusingBomb", &TimeBomb::UpdateDefusingBomb)
        .op("EndDefusingBomb", &TimeBomb::EndDefusingBomb)
        .op("EndBomb", &TimeBomb::EndBomb)
        .op("StartDefusingBomb", &TimeBomb::StartDefusingBomb);
});

constexpr float kSetTimeDelay = 0.05f;
constexpr float kAimRay = 5.f;       // metres
constexpr float kDefuseReach = 6.f;  // metres from the aiming camera to the bomb's centre
constexpr float kDefuseEnd = 1.f;    // the progress value at which the bomb is defused
constexpr float kDefuseRate = 0.5f;  // seconds per unit of progress
constexpr float kEndBombDelay = 2.f; // seconds
constexpr const char* kDashes = "------";

void SetText(const eng::Ref<eng::TextMesh>& label, const char* text) {
    if (label) label->text.assign(text);
}

eng::TweenManager& Tweens() {
    return eng::Engine::current().tweens();
}

} // namespace

void TimeBomb::start() {
    timer = 0;
    if (eng::SceneObject* cam = eng::Engine::current().find("Weapon Camera"))
        if (auto* camera = cam->get_component<eng::Camera>()) mainCamera = camera;
    // The distance in update() is measured from this object, so it has to be the one that carries
    // the aiming camera.
    if (mainCamera) Target = &mainCamera->object();
    invoke("settime", kSetTimeDelay);
}

void TimeBomb::settime() {
    // DefuseBombTime is in minutes: 3 gives 180 seconds.
    RemainingTime = static_cast<float>(PlayerPref::DefuseBombTime) * 60.f;
}

void TimeBomb::update() {
    if (IsDifuseBump) return;
    timer += eng::time().delta;
    ShowCountdown();

    playerDistance = Target ? glm::distance(Target->transform().position(), transform().position()) : 0.f;
    if (AimedAt() && playerDistance < kDefuseReach) {
        if (!IsStartDufusingBomp) {
            IsStartDufusingBomp = true;
            // The duration follows the value left: a first run from 6 takes 3 s, a resume from 4
            // takes 2 s.
            defuseTween_ = Tweens().value(*this, defusetime, kDefuseEnd, defusetime * kDefuseRate,
                                          "UpdateDefusingBomb", "EndDefusingBomb");
        }
    } else if (IsStartDufusingBomp) {
        // defusetime keeps the last value the tween reported, and clearing the flag lets the next
        // aim start a new tween from there.
        Tweens().stop(defuseTween_);
        IsStartDufusingBomp = false;
    }
}

void TimeBomb::ShowCountdown() {
    temp = std::max(0.f, RemainingTime - timer);
    // 125.7 seconds left gives 2 minutes and 5.7 seconds, shown as 02:05; the fraction is cut, not
    // rounded.
    minutes = std::floor(temp / 60.f);
    seconds = std::fmod(temp, 60.f);
    const int whole = static_cast<int>(minutes) * 60 + static_cast<int>(seconds);
    if (whole == shownSeconds_) return;
    shownSeconds_ = whole;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
    SetText(TxtTimeBump, text);
}

// The tag is read from the object that was hit, not from the bomb's root, so a collider on a child
// needs the tag itself.
bool TimeBomb::AimedAt() const {
    if (!mainCamera) return false;
    const eng::Transform& eye = mainCamera->transform();
    eng::RaycastHit hit;
    if (!eng::physics().raycast(eye.position(), eye.forward(), hit, kAimRay, -1, eng::QueryTriggers::ignore))
        return false;
    // This bomb's own collider: aiming at a second bomb close by defuses only that one.
    for (const eng::SceneObject* o = hit.object; o; o = o->parent())
        if (o == &object()) return hit.object->tag() == "timeBomb";
    return false;
}

void TimeBomb::UpdateDefusingBomb(float value) {
    defusetime = value;
    // Skipping 6 - n characters of the six dashes leaves n of them: 4.3 gives n = 4 and "----".
    // The clamp keeps the pointer inside the string.
    const int n = std::clamp(static_cast<int>(value), 0, 6);
    SetText(Bar, kDashes + (6 - n));
}

void TimeBomb::EndDefusingBomb() {
    // Keeps the extra task from being reported twice.
    if (IsDifuseBump) return;
    MissionLinks::ReportExtraTask("Diffuse Bomb  ");
    if (AsBombDifuse && PlayerPref::IsSoundOn) AsBombDifuse->play();
    if (auto* ticking = get_component<eng::AudioSource>()) ticking->set_enabled(false);
    IsDifuseBump = true;
    // update() returns early once IsDifuseBump is set, so the countdown no longer overwrites this
    // word.
    SetText(TxtTimeBump, "STOP");
    SetText(Bar, "");
    if (SparkEffect) SparkEffect->set_active(true);
    MissionLinks::RemoveMarker(MMIcon);
    invoke("EndBomb", kEndBombDelay);
}

void TimeBomb::EndBomb() {
    if (TxtDiffuse) TxtDiffuse->set_active(true);
    if (SparkEffect) SparkEffect->set_active(false);
    SetText(TxtTimeBump, "");
}

void TimeBomb::StartDefusingBomb() {
    IsStartDufusingBomp = true;
}
