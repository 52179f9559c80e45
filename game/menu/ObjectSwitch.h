#pragma once
// Shows and hides objects from the menu's buttons: the close and "no" buttons of the menu's
// windows, the pop-up's close button, the main screen's fire effect. The windows it closes
// are the ones the menu's operations open by showing them, so closing them is a plain hide
// too (a sliding panel would be left off screen by the next plain show).
#include "engine/core/Component.h"

#include <vector>

class ObjectSwitch : public eng::Component {
public:
    // What Show and Hide act on; empty: this component's own object.
    std::vector<eng::Ref<eng::SceneObject>> targets;

    void Show();
    void Hide();
};
