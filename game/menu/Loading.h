#pragma once
// The menu's mission launcher, on the menu object beside MM_manager: it writes the chosen
// mission's number and briefing into the shared state, hides the banner and loads the
// mission's scene in the background, while the card's progress bar follows the load.
//
// One launch at a time: a second one while a mission is loading is ignored, so the shared
// state always describes the scene that arrives. A mission without a catalogue row or a
// scene is not launched.
#include "engine/core/Component.h"

#include <memory>

namespace eng {
struct AsyncLoad;
}

class AllMissionInfo;

class Loading : public eng::Component {
public:
    std::shared_ptr<const eng::AsyncLoad> async;
    bool is_open_scene = false;
    eng::Ref<AllMissionInfo> info;

    void LoadLevel(int levelname);

    void awake() override;
    void update() override;
};
