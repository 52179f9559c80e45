#include "game/mission/ExtraItemADs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/mission/PlayerPref.h"

#include <cstdio>

namespace {

const eng::ComponentRegistration<ExtraItemADs> reg("ExtraItemADs", [](auto& t) {
    t.field("m_Canvas", &ExtraItemADs::m_Canvas)
        .field("armorEquiped", &ExtraItemADs::armorEquiped)
        .field("healthFull", &ExtraItemADs::healthFull)
        .field("HeadShoot", &ExtraItemADs::HeadShoot)
        .field("MagazineFull", &ExtraItemADs::MagazineFull)
        .field("EnjoyingWindow", &ExtraItemADs::EnjoyingWindow)
        .field("RateusWindow", &ExtraItemADs::RateusWindow)
        .field("AudioHeadShoot", &ExtraItemADs::AudioHeadShoot)
        .field("AudioSwipe", &ExtraItemADs::AudioSwipe)
        .field("TxtAmo", &ExtraItemADs::TxtAmo)
        .op("healthfull_in", &ExtraItemADs::healthfull_in)
        .op("healthFull_out", &ExtraItemADs::healthFull_out)
        .op("MagazineFull_in", &ExtraItemADs::MagazineFull_in)
        .op("MagazineFull_out", &ExtraItemADs::MagazineFull_out)
        .op("armorPick_in", &ExtraItemADs::armorPick_in)
        .op("armorPick_out", &ExtraItemADs::armorPick_out)
        .op("headshoot_in", &ExtraItemADs::headshoot_in)
        .op("headshoot_out", &ExtraItemADs::headshoot_out)
        .op("Resetmagzine", &ExtraItemADs::Resetmagzine)
        .op("EnjoyingWindwoAnimate_in", &ExtraItemADs::EnjoyingWindwoAnimate_in)
        .op("EnjoyingWindwoAnimate_out", &ExtraItemADs::EnjoyingWindwoAnimate_out)
        .op("RateusAnimate_in", &ExtraItemADs::RateusAnimate_in)
        .op("RateusAnimate_out", &ExtraItemADs::RateusAnimate_out);
});

constexpr float kNoticeSeconds = 3.f;
constexpr float kHeadShotSeconds = 2.f;

void MoveIn(const eng::Ref<eng::AnimatedPanel>& panel) {
    if (panel) panel->move_in();
}

void MoveOut(const eng::Ref<eng::AnimatedPanel>& panel) {
    if (panel) panel->move_out();
}

} // namespace

void ExtraItemADs::awake() {
    eng::AnimatedPanel::set_auto_start(false);
}

void ExtraItemADs::start() {
    if (m_Canvas) m_Canvas->enable_input();
}

void ExtraItemADs::Notice(const eng::Ref<eng::AudioSource>& sound, const eng::Ref<eng::AnimatedPanel>& panel,
                          const char* closeOp, float closeAfter) {
    if (sound && PlayerPref::IsSoundOn) sound->play();
    MoveIn(panel);
    invoke(closeOp, closeAfter);
}

void ExtraItemADs::healthfull_in() {
    Notice(AudioSwipe, healthFull, "healthFull_out", kNoticeSeconds);
}
void ExtraItemADs::healthFull_out() {
    MoveOut(healthFull);
}
void ExtraItemADs::MagazineFull_in() {
    Notice(AudioSwipe, MagazineFull, "MagazineFull_out", kNoticeSeconds);
}
void ExtraItemADs::MagazineFull_out() {
    MoveOut(MagazineFull);
}
void ExtraItemADs::armorPick_in() {
    Notice(AudioSwipe, armorEquiped, "armorPick_out", kNoticeSeconds);
}
void ExtraItemADs::armorPick_out() {
    MoveOut(armorEquiped);
}
void ExtraItemADs::headshoot_in() {
    Notice(AudioHeadShoot, HeadShoot, "headshoot_out", kHeadShotSeconds);
}
void ExtraItemADs::headshoot_out() {
    MoveOut(HeadShoot);
}

void ExtraItemADs::Resetmagzine() {
    // The weapon in hand reports its magazine and reserve into the shared state every frame.
    if (TxtAmo) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d/%d", PlayerPref::BulletLeft, PlayerPref::Ammo);
        TxtAmo->text = buf;
    }
    MagazineFull_in();
}

void ExtraItemADs::EnjoyingWindwoAnimate_in() {
    MoveIn(EnjoyingWindow);
}
void ExtraItemADs::EnjoyingWindwoAnimate_out() {
    MoveOut(EnjoyingWindow);
}
void ExtraItemADs::RateusAnimate_in() {
    MoveIn(RateusWindow);
}
void ExtraItemADs::RateusAnimate_out() {
    MoveOut(RateusWindow);
}
