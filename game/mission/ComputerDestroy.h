#pragma once
// A computer the mission asks the player to shoot up, an extra task. The first hit counts
// the task ("Target Destroy  n/total"), and its screen flickers for a second and goes dark;
// later hits do nothing.
#include "engine/core/Component.h"

class ComputerDestroy : public eng::Component {
public:
    bool Firecomplete = false;
    eng::Ref<eng::SceneObject> lcd; // the screen
    eng::Ref<eng::SceneObject> MiniMap;
    eng::Ref<eng::SceneObject> MMIcon;

    void FireAtComputer();
    void UpdateMonitor();
    void offlcd();
};
