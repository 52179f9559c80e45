#pragma once
// Decides, once per scene start, whether the mission opens with a briefing: only after a
// launch from the menu or the next-mission button, never on a replay. Missions 1 and 2 open
// with the title sequence, the others with the typed mission details.
#include "engine/core/Component.h"

class StartLevel_info : public eng::Component {
public:
    eng::Ref<eng::SceneObject> Level_One_info;
    eng::Ref<eng::SceneObject> other_level_info;
    eng::Ref<eng::SceneObject> FlyingCamera;

    void leveloneinfo();

    void start() override;
};
