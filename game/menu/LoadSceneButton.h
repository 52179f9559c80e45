#pragma once
// A 3D button (tapped through ClickBehaviour, layer 11) that covers the screen with the
// loading picture and then loads the scene `SceneID`. It also switches full-screen mode on
// the "FullScreen" input (F11 on the desktop), once per press however many of these buttons
// the scene holds (each switching would undo the one before).
#include "engine/core/Component.h"

class LoadingScreen;

class LoadSceneButton : public eng::Component {
public:
    int SceneID = 0;
    eng::Ref<LoadingScreen> LS;

    void StartLoading();
    eng::Routine Load();

    void start() override;
    void update() override;
};
