#pragma once
// A view into the scene. The field of view is the vertical angle in degrees and is always
// kept between 1 and 179, whatever sets it (code, a scene file or the console): a zero or
// negative angle would make the projection degenerate.
#include "engine/core/Component.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace eng {

// A field-of-view angle that clamps on every write, so no path can store an unusable one.
class FieldOfView {
public:
    static constexpr float min_degrees = 1.f;
    static constexpr float max_degrees = 179.f;

    FieldOfView() = default;
    FieldOfView(float degrees) { set(degrees); }
    float get() const { return degrees_; }
    void set(float degrees);
    operator float() const { return degrees_; }

private:
    float degrees_ = 60.f;
};

class Camera : public Component {
public:
    float near_clip = 0.3f;  // metres
    float far_clip = 1000.f; // metres
    int culling_mask = -1;   // bit n draws layer n; -1 draws every layer
    float depth = 0.f;       // cameras draw in increasing depth order

    float field_of_view() const { return fov_.get(); }
    void set_field_of_view(float degrees) { fov_.set(degrees); }

    bool draws_layer(int layer) const { return layer >= 0 && layer < 32 && (culling_mask >> layer) & 1; }

    glm::mat4 projection(float aspect) const;
    glm::mat4 view() const;

    // The first active, enabled camera on an object tagged "MainCamera"; null when none.
    static Camera* main();
    // Every active, enabled camera, in the order they were enabled.
    static void enabled(std::vector<Camera*>& out);

    void on_enable() override;
    void on_disable() override;

private:
    friend struct CameraFields;
    FieldOfView fov_;
};

} // namespace eng

#include "engine/core/Reflection.h"

// The field of view reads and writes as a plain number; writes clamp.
template <>
struct eng::Reflect<eng::FieldOfView> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Float, "float"};
        d.get = [](const void* at) { return Value(static_cast<const FieldOfView*>(at)->get()); };
        d.set = [](void* at, const Value& v, std::string& err) {
            float f;
            if (!v.to_float(f) || v.is<bool>())
                return err = "expected a number, got " + std::string(v.kind_name()), false;
            static_cast<FieldOfView*>(at)->set(f);
            return true;
        };
        return d;
    }
};
