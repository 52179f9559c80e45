/*
 * Lets mission objects report a finished extra task and clear their minimap markers, working
 * through the shared PlayerPref state and the components on the manager's object.
 */
#include "game/mission/MissionLinks.h"

#include "engine/core/Scene.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"

#include <cstdio>

namespace MissionLinks {

namespace {
constexpr float kMarkerRemoval = 1.f; // seconds
} // namespace

void ReportExtraTask(const char* label) {
    // Counted first, so both the notice and the completion check see the new total; it rises even
    // when no manager is found.
    ++PlayerPref::ExtraTask_achivement;
    if (auto* banner = OnAppliedManager<GP_animation>()) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%d/%d", label, PlayerPref::ExtraTask_achivement,
                      PlayerPref::TotalExtraTask);
        banner->ExtraTaskCompleteShow(text);
    }
    if (auto* gp = OnAppliedManager<GP_manager>()) gp->CheckMissionCompleteCondition();
}

void RemoveMarker(const eng::Ref<eng::SceneObject>& marker) {
    if (!PlayerPref::is_apply_chang || !marker) return;
    marker->set_active(false);
    marker->scene().destroy(*marker, kMarkerRemoval);
}

} // namespace MissionLinks
