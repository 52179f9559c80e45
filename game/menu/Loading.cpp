#include "game/menu/Loading.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "game/ads/ADManager.h"
#include "game/menu/MM_manager.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<Loading> reg("Loading", [](auto& t) {
    t.field("is_open_scene", &Loading::is_open_scene)
        .field("info", &Loading::info)
        .op("LoadLevel", &Loading::LoadLevel);
});

} // namespace

// Cleared as the menu wakes rather than at its first frame, so a launch pressed before that
// frame still counts as under way.
void Loading::awake() {
    is_open_scene = false;
}

void Loading::LoadLevel(int levelname) {
    eng::Engine& engine = eng::Engine::current();
    const int n = levelname;
    if (is_open_scene || engine.scenes().loading()) return;
    // The cards offer only catalogued missions; a wrong number must not read past the
    // catalogue or ask for a scene that is not built.
    if (!info || !info->HasMission(n) || n >= engine.scenes().scene_count()) return;
    if (ADManager* ads = ADManager::Instance()) ads->HideBanner();
    PlayerPref::LevelNo = n;
    PlayerPref::MissionNo = n;
    eng::Slider* bar = nullptr;
    if (auto* menu = get_component<MM_manager>()) {
        const auto& bars = menu->OBLevelselection.LoadingSlder;
        if (n - 1 < static_cast<int>(bars.size())) bar = bars[static_cast<size_t>(n - 1)].get();
    }
    PlayerPref::Menu_Loading = bar;
    PlayerPref::MissionTask = info->MissionTask[static_cast<size_t>(n - 1)];
    PlayerPref::MissionName = info->MissionName[static_cast<size_t>(n - 1)];
    PlayerPref::TotalEnemy = info->TotalKillInMission[static_cast<size_t>(n - 1)];
    if (bar) bar->object().set_active(true);
    is_open_scene = true;
    async = engine.scenes().load_async(n);
    PlayerPref::IsComeFromMenu = true;
}

void Loading::update() {
    if (is_open_scene && async && PlayerPref::Menu_Loading)
        PlayerPref::Menu_Loading->set_value(async->progress);
}
