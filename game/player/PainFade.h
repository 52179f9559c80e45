#pragma once
// The red flash of a hit, on a copy of the player's pain template: FadeIn paints the
// texture in the colour over the whole screen, lowers its alpha linearly from the colour's
// alpha (clamped to 0..1) to 0 over `fadeLength` seconds of game time, and removes the copy.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
class Image;
}

class PainFade : public eng::Component {
public:
    void FadeIn(eng::Color color, eng::AssetRef fadeTexture, float fadeLength);
    eng::Routine Fade(float fadeLength);

    eng::Ref<eng::Image> overlay; // the flash while it shows
    float startAlpha = 0;

    static constexpr int OverlayOrder = 9000; // above the HUD, below the scene fades
};
