/*
 * Connects the player's pause state with the mission scene. Start finds the player through the
 * main camera's rig, builds an audio source for button sounds, switches on one enemy group and
 * then disables the component. While it is enabled, update polls resumePress and, once that is
 * set, restores the player's time scale, clears the pause flags and disables the component again.
 */
#include "game/menu/MainMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/store/ProfileStore.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<MainMenu> reg("MainMenu", [](auto& t) {
    t.field("FPSPlayerComponent", &MainMenu::FPSPlayerComponent)
        .field("useMainMenu", &MainMenu::useMainMenu)
        .field("NpcGroups", &MainMenu::NpcGroups)
        .field("resumePress", &MainMenu::resumePress)
        .field("aSource", &MainMenu::aSource)
        .field("npcGoupsNull", &MainMenu::npcGoupsNull)
        .field("hungerThirstActive", &MainMenu::hungerThirstActive);
});

} // namespace

void MainMenu::start() {
    eng::Camera* main = eng::Camera::main();
    CameraControl* rig = main ? main->get_component<CameraControl>() : nullptr;
    if (rig && rig->playerObj) FPSPlayerComponent = rig->playerObj->get_component<FPSPlayer>();

    auto* source = object().add_component<eng::AudioSource>();
    source->spatial_blend = 0.f;
    source->volume = 1.f;
    source->play_on_awake = false;
    aSource = source;

    if (FPSPlayerComponent) hungerThirstActive = FPSPlayerComponent->usePlayerThirst;

    // The groups are touched only when there are at least three and the first three are set;
    // otherwise they keep their scene state and npcGoupsNull records it.
    if (NpcGroups.size() >= 3 && NpcGroups[0] && NpcGroups[1] && NpcGroups[2]) {
        for (const auto& group : NpcGroups)
            if (group) group->set_active(false);
        const int type = eng::Engine::current().store().get_int(ProfileKey::GameType);
        // A type outside the list leaves the groups hidden, for instance type 3 with three groups.
        if (type >= 0 && type < static_cast<int>(NpcGroups.size()) && NpcGroups[static_cast<size_t>(type)])
            NpcGroups[static_cast<size_t>(type)]->set_active(true);
    } else {
        npcGoupsNull = true;
    }
    set_enabled(false);
}

void MainMenu::update() {
    if (!resumePress) return;
    FPSPlayer* player = FPSPlayerComponent.get();
    if (player) eng::Engine::current().time().scale = player->menuTime;
    // Cleared so that the next enabling waits for a new press.
    resumePress = false;
    if (player) {
        player->paused = false;
        player->menuDisplayed = false;
    }
    set_enabled(false);
}

void MainMenu::PlayButtonFx(const eng::AssetRef& clip, float vol) {
    if (!aSource) return;
    aSource->volume = vol;
    aSource->clip = clip;
    if (PlayerPref::IsSoundOn) aSource->play();
}
