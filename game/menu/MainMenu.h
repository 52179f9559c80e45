#pragma once
// The mission scene's pause-menu component, beside the player's camera rig. The player
// enables it when its pause menu opens and disables it when the menu closes; it draws
// nothing. At start it shows the enemy group the profile's "Game Type" names (always group
// 0: nothing writes that entry) and switches itself off; while enabled it waits for the
// resume press, then gives the player back its time scale.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <vector>

namespace eng {
class AudioSource;
}

class FPSPlayer;

class MainMenu : public eng::Component {
public:
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    bool useMainMenu = true; // read by the player: whether its pause menu exists
    std::vector<eng::Ref<eng::SceneObject>> NpcGroups;
    bool resumePress = false;
    eng::Ref<eng::AudioSource> aSource;
    bool npcGoupsNull = false;
    bool hungerThirstActive = false;

    // A button sound at `vol`, only while sound effects are on.
    void PlayButtonFx(const eng::AssetRef& clip, float vol);

    void start() override;
    void update() override;
};
