#pragma once
// A 3D object that acts as a button when tapped (ClickBehaviour, layer 12): it switches
// full-screen mode, opens a web address, or both.
#include "engine/core/Component.h"

#include <string>

class OtherButton : public eng::Component {
public:
    bool FSButton = false;
    bool LinkButton = false;
    std::string URL;
    bool clicked = false;

    void SetClicked();
    void SetUnclicked();
    void Execute();

    // Switches the window between full screen and windowed; nothing without a window.
    static void ToggleFullScreen();
};
