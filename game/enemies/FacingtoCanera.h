#pragma once
// The floating health bar over a character (a child "redbar" of its child "powerbar"):
// scaled along its length to the health left and turned to face the camera.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class TextMesh;
}

class FacingtoCanera : public eng::Component {
public:
    float power = 1.f;
    float TotalPoint = 200.f;
    float hitpoint = 200.f;
    eng::Ref<eng::TextMesh> TextPower;

    // Shows `value` of `TotalPoint`: the label reads "value/TotalPoint" (empty at 0).
    void SetValue(float value);
    // The label text for `value` of `total`, in shortest decimal form ("62.5/100").
    static std::string Label(float value, float total);

    void late_update() override;
};
