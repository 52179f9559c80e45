#pragma once
// A computer the mission asks the player to shoot up.
#include "engine/core/Component.h"

class ComputerDestroy : public eng::Component {
public:
    void FireAtComputer();
};
