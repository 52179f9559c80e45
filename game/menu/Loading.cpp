#include "game/menu/Loading.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "game/ads/ADManager.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<Loading> reg("Loading", [](auto& t) {
    t.field("is_open_scene", &Loading::is_open_scene)
        .field("info", &Loading::info)
        .op("LoadLevel", &Loading::LoadLevel);
});

} // namespace

void Loading::start() {
    is_open_scene = false;
}

void Loading::LoadLevel(int levelname) {
    eng::Engine& engine = eng::Engine::current();
    const int n = levelname;
    // Only a mission with a catalogue row and a scene can be launched; the cards offer no
    // other, and a wrong number must not read past the catalogue.
    if (is_open_scene || !info || !info->HasMission(n) || n >= engine.scenes().scene_count()) return;
    if (ADManager* ads = ADManager::Instance()) ads->HideBanner();
    PlayerPref::LevelNo = n;
    PlayerPref::MissionNo = n;
    PlayerPref::MissionTask = info->MissionTask[n - 1];
    PlayerPref::MissionName = info->MissionName[n - 1];
    PlayerPref::TotalEnemy = info->TotalKillInMission[n - 1];
    if (PlayerPref::Menu_Loading) PlayerPref::Menu_Loading->object().set_active(true);
    is_open_scene = true;
    async = engine.scenes().load_async(n);
    PlayerPref::IsComeFromMenu = true;
}

void Loading::update() {
    if (is_open_scene && async && PlayerPref::Menu_Loading)
        PlayerPref::Menu_Loading->set_value(async->progress);
}
