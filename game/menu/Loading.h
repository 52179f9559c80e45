#pragma once
// The menu's mission launcher: writes the chosen mission's number and briefing into the
// shared state, hides the banner and loads the mission's scene in the background, while
// the card's progress bar (when one is chosen) follows the load.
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

    void start() override;
    void update() override;
};
