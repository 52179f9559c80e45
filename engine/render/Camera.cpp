#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace eng {

struct CameraFields {
    static void describe(TypeBuilder<Camera>& t) {
        t.field("field_of_view", &Camera::fov_)
            .field("near_clip", &Camera::near_clip)
            .field("far_clip", &Camera::far_clip)
            .field("culling_mask", &Camera::culling_mask)
            .field("depth", &Camera::depth)
            .op("set_field_of_view", &Camera::set_field_of_view);
    }
};

namespace {

const ComponentRegistration<Camera> reg("Camera", [](TypeBuilder<Camera>& t) { CameraFields::describe(t); });

// Enabled cameras in the order they were enabled. Weak, so a camera destroyed with its
// engine never lingers.
std::vector<Ref<Camera>>& enabled_cameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}

} // namespace

void FieldOfView::set(float degrees) {
    if (std::isnan(degrees)) return;
    degrees_ = std::clamp(degrees, min_degrees, max_degrees);
}

glm::mat4 Camera::projection(float aspect) const {
    float n = std::max(near_clip, 1e-4f);
    float f = std::max(far_clip, n * 1.001f);
    return glm::perspective(glm::radians(field_of_view()), aspect > 0.f ? aspect : 1.f, n, f);
}

glm::mat4 Camera::view() const {
    // The scene looks along +Z with +X to the right (a left-handed frame), the projection
    // along -Z with +X to the right: mirror Z. The mirror turns the winding of triangles on
    // screen round, which the backend allows for by taking clockwise as front-facing.
    glm::mat4 world = transform().world_matrix();
    world = glm::scale(world, glm::vec3(1.f, 1.f, -1.f));
    return glm::inverse(world);
}

Camera* Camera::main() {
    auto& list = enabled_cameras();
    for (auto& ref : list) {
        Camera* c = ref.get();
        if (c && !c->destroyed() && c->is_active_and_enabled() && c->object().tag() == "MainCamera") return c;
    }
    return nullptr;
}

void Camera::enabled(std::vector<Camera*>& out) {
    out.clear();
    for (auto& ref : enabled_cameras()) {
        Camera* c = ref.get();
        if (c && !c->destroyed() && c->is_active_and_enabled()) out.push_back(c);
    }
}

void Camera::on_enable() {
    auto& list = enabled_cameras();
    std::erase_if(list, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
    list.push_back(Ref<Camera>(this));
}

void Camera::on_disable() {
    std::erase_if(enabled_cameras(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

} // namespace eng
