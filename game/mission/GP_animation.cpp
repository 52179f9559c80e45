/*
 * Shows two mission banners, the main task and a completed extra task, each sliding in and
 * scheduling its own removal ten seconds later. The main text is set once in awake, while the
 * extra text arrives with each call. The hide methods are invoked by their registered names.
 */
#include "game/mission/GP_animation.h"

#include "engine/core/Reflection.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<GP_animation> reg("GP_animation", [](auto& t) {
    t.field("m_Canvas", &GP_animation::m_Canvas)
        .field("TargetTask", &GP_animation::TargetTask)
        .field("ExtraTaskComplete", &GP_animation::ExtraTaskComplete)
        .field("TxtTargetTask", &GP_animation::TxtTargetTask)
        .field("TxtExtraTaskComple", &GP_animation::TxtExtraTaskComple)
        .op("TargetTaskTextShow", &GP_animation::TargetTaskTextShow)
        .op("TargetTaskTextHide", &GP_animation::TargetTaskTextHide)
        .op("ExtraTaskCompleteShow", &GP_animation::ExtraTaskCompleteShow)
        .op("ExtraTaskCompleteHide", &GP_animation::ExtraTaskCompleteHide);
});

constexpr float kBannerSeconds = 10.f;

} // namespace

void GP_animation::awake() {
    // Copied once, so MissionTask must be set before this awake; later changes do not reach the
    // banner.
    if (TxtTargetTask) TxtTargetTask->text = PlayerPref::MissionTask;
    // The banner and notices make their own entrances; no panel should slide in by itself.
    eng::AnimatedPanel::set_auto_start(false);
}

void GP_animation::TargetTaskTextShow() {
    if (TargetTask) TargetTask->move_in();
    invoke("TargetTaskTextHide", kBannerSeconds);
}

void GP_animation::TargetTaskTextHide() {
    if (TargetTask) TargetTask->move_out();
}

void GP_animation::ExtraTaskCompleteShow(std::string text) {
    // The text is replaced before the panel moves, so the banner never enters with the previous
    // task's wording.
    if (TxtExtraTaskComple) TxtExtraTaskComple->text = std::move(text);
    if (ExtraTaskComplete) ExtraTaskComplete->move_in();
    invoke("ExtraTaskCompleteHide", kBannerSeconds);
}

void GP_animation::ExtraTaskCompleteHide() {
    if (ExtraTaskComplete) ExtraTaskComplete->move_out();
}
