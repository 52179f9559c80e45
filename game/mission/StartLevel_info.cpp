/*
 * Chooses how a mission opens, from two values in PlayerPref: whether the player came from the
 * menu, and the mission number. Missions 1 and 2 get the title sequence, started through
 * Info::newsd.
 */
#include "game/mission/StartLevel_info.h"

#include "engine/core/Reflection.h"
#include "game/mission/GP_animation.h"
#include "game/mission/Info.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<StartLevel_info> reg("StartLevel_info", [](auto& t) {
    t.field("Level_One_info", &StartLevel_info::Level_One_info)
        .field("other_level_info", &StartLevel_info::other_level_info)
        .field("FlyingCamera", &StartLevel_info::FlyingCamera)
        .op("leveloneinfo", &StartLevel_info::leveloneinfo);
});

constexpr float kTitleDelay = 0.05f;

} // namespace

void StartLevel_info::start() {
    if (!PlayerPref::IsComeFromMenu) {
        if (auto* banner = get_component<GP_animation>()) banner->TargetTaskTextShow();
        if (FlyingCamera) FlyingCamera->set_active(true);
    } else if (PlayerPref::MissionNo == 1 || PlayerPref::MissionNo == 2) {
        if (Level_One_info) Level_One_info->set_active(true);
        // Queued by op name after the panel is activated, so the title starts on an active object.
        invoke("leveloneinfo", kTitleDelay);
    } else if (other_level_info) {
        other_level_info->set_active(true);
    }
    // The flag outlives the scene, so a reload takes the first branch: task text and flying
    // camera, with no introduction.
    PlayerPref::IsComeFromMenu = false;
}

void StartLevel_info::leveloneinfo() {
    if (!Level_One_info) return;
    if (auto* title = Level_One_info->get_component<Info>()) title->newsd();
}
