#pragma once
// A full-screen colour overlay that fades a scene in (from the colour to clear) or out (to
// the colour, then reloads the active scene). The player makes a copy of its fade template
// at mission start (fade in from black over 2 s) and when it restarts (fade out over 2 s).
//
// The overlay is a canvas above every other one with a picture stretched over the screen,
// put on `LevelLoadFadeobj` (its own object when that is unset), which moves to the
// survivors of scene loads so the overlay outlives the load it causes; it removes itself
// when its fade ends. Alpha follows the fade linearly in game time: 1 − t / length when
// fading in, t / length when fading out, clamped to 0..1.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
class Image;
}

class LevelLoadFade : public eng::Component {
public:
    eng::Ref<eng::SceneObject> LevelLoadFadeobj;

    // Paints the overlay with `color` and runs DoFadeIn (fadeIn) or DoFadeOut over
    // `fadeLength` seconds.
    void FadeAndLoadLevel(eng::Color color, float fadeLength, bool fadeIn);
    eng::Routine DoFadeIn(float fadeLength, bool destroyTexture);
    eng::Routine DoFadeOut(float fadeLength, bool destroyTexture);

    // The overlay's picture while a fade runs (for the renderer's state and tests).
    eng::Ref<eng::Image> overlay;

    // Above every other canvas, the loading picture's included.
    static constexpr int OverlayOrder = 10001;
    static constexpr int OverlayLayer = 14;

private:
    eng::SceneObject& Target();
    void SetAlpha(float alpha);
    void Finish(bool destroyTexture);
    eng::Color texture_{0.f, 0.f, 0.f, 1.f}; // the 1×1 texture: one colour
};
