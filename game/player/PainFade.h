#pragma once
// The red flash of a hit, on the player's copy of its pain template: FadeIn paints the
// texture in the colour over the whole screen and lowers its alpha linearly from the
// colour's alpha (clamped to 0..1) to 0 over `fadeLength` seconds of game time, then hides
// the copy until the next hit shows it again. The fade runs in the frame step rather than a
// routine, so a hit starts nothing that allocates.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
class Image;
}

class PainFade : public eng::Component {
public:
    void FadeIn(eng::Color color, const eng::AssetRef& fadeTexture, float fadeLength);

    void update() override;

    eng::Ref<eng::Image> overlay; // the flash while it shows
    float startAlpha = 0;
    float fadeLength = 0; // seconds
    float fadeStart = 0;  // game time of the hit

    static constexpr int OverlayOrder = 9000; // above the HUD, below the scene fades
};
