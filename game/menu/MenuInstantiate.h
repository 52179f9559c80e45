#pragma once
// Creates one copy of a template object when it starts (a layout's way of placing a shared
// piece, such as a menu, into a scene).
#include "engine/core/Component.h"

class MenuInstantiate : public eng::Component {
public:
    eng::Ref<eng::SceneObject> Menu;

    void start() override;

    // The copy made at start, for the layout and tests.
    eng::Ref<eng::SceneObject> copy;
};
