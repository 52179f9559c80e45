#pragma once
// Taps on 3D buttons: a press of the pointer casts a ray from the camera (the main camera
// when `cam` is unset) through the pointer, up to 100 units. An object hit on layer 11 is a
// scene-load button (LoadSceneButton.StartLoading), one on layer 12 another button
// (OtherButton: SetClicked, then Execute). Anything else is ignored.
//
// Each frame it reads a press of "Fire" (the primary mouse button and touches) at the
// pointer position given by the raw axes "Pointer X" and "Pointer Y" (fractions of the
// window from its upper left, 0..1); Tap does the same for a given point.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Camera;
}

struct PointerRay {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // unit
};

class ClickBehaviour : public eng::Component {
public:
    static constexpr int LoadButtonLayer = 11;
    static constexpr int OtherButtonLayer = 12;
    static constexpr float Reach = 100.f; // metres

    eng::Ref<eng::Camera> cam;
    PointerRay ray;

    // A press at `point`: x and y as fractions of the window from its upper left (z unused).
    void Tap(glm::vec3 point);

    void update() override;

    // The ray from `camera` through `point` (window fractions) for a window of `aspect`
    // (width / height).
    static PointerRay RayThrough(const eng::Camera& camera, glm::vec3 point, float aspect);
};
