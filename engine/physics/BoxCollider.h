#pragma once
// A box collider: `size` metres along the object's local axes, centred on `center`.
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.f};

    void set_size(glm::vec3 local_size);
    ShapeParams shape_params() const override;
};

} // namespace eng
