#pragma once
// A full-screen loading picture, on the main camera's object: it fades from white to clear
// when a scene starts (the first time after a 1.5 s hold) and from clear to white before a
// scene change (LoadSceneButton waits for it to be fully white).
//
// The fades move the tint a fixed fraction (`fadeSpeed` × frame time) of the way that is
// left on every frame, so they slow towards their ends; the alpha thresholds 0.04 and 0.96
// end them. The picture is drawn over everything by an overlay canvas the component makes
// for itself, tinted by `fadeCol` and shown while `showTex` is set.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
class Image;
}

class LoadingScreen : public eng::Component {
public:
    eng::AssetRef image;
    float fadeSpeed = 2.f; // fraction of the remaining way per second
    bool showTex = false;
    eng::Color fadeCol{0.f, 0.f, 0.f, 0.f};
    bool isStart = true;

    eng::Routine FadeToWhite();
    eng::Routine FadeToBlack();

    void start() override;

    // Above every other canvas.
    static constexpr int OverlayOrder = 10000;

private:
    void Draw();
    eng::Ref<eng::Image> overlay_;
};
