#pragma once
// The warning light of a mine: it pulses for ever (brightening from 0.25 to 1 and back,
// 0.35 s each way), and the first time in a mission that the player comes within 9 m of any
// mine light, the mines-nearby notice shows.
#include "engine/core/Component.h"

namespace eng {
class MeshRenderer;
} // namespace eng

class ExtraItemADs;

class MineLight : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> rend;
    eng::Ref<eng::SceneObject> Target; // the player's body
    eng::Ref<ExtraItemADs> Ob_GPmanaer;
    float playerDistance = 0;

    void colorUpdate(float value);
    void increasingPower();
    void decreasingPower();

    void start() override;
    void update() override;

private:
    eng::Color lit_{1, 0.1f, 0.05f, 1}; // the light's full emission, taken from its material
};
