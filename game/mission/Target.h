#pragma once
// Area clearing, on the object "GP_Manager" of missions fought area by area: only the
// enemies of the open area are enabled; killing all of them opens the next area.
#include "engine/core/Component.h"

#include <vector>

// One area: its enemies and the kills counted in it.
struct GP_TargetArea {
    std::vector<eng::Ref<eng::SceneObject>> Enemyies;
    int killEnemy = 0;
};

class Target : public eng::Component {
public:
    std::vector<GP_TargetArea> GPTargetArea;
    int TotalArea = 0;
    int currentArea = 0;

    void checkClearArea();

    void start() override;

private:
    void EnableArea(int area, bool on);
};
