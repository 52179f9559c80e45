/*
 * Supplies a mesh collider's triangles, generated from a named primitive or handed over by
 * set_mesh(). The world compares shape_params() to notice changes, so its version number says
 * which source is in use. mesh() generates on demand and keeps the result with the params it was
 * made from.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflection.h"

namespace eng {

namespace {
const ComponentRegistration<MeshCollider> reg("MeshCollider", [](auto& t) {
    t.template base<Collider>()
        .field("primitive", &MeshCollider::primitive)
        .field("size", &MeshCollider::size)
        .field("steps", &MeshCollider::steps);
});

// Versions of generated geometry live above the custom ones, so switching between a
// primitive and custom triangles always reads as a change.
constexpr uint32_t generated_version = 0x80000000u;
} // namespace

int MeshCollider::primitive_code() const {
    if (primitive == "box") return 1;
    if (primitive == "ramp") return 2;
    if (primitive == "stairs") return 3;
    return 0;
}

void MeshCollider::set_mesh(Mesh mesh) {
    primitive.clear();
    custom_ = std::move(mesh);
    // The mask keeps the counter clear of the generated bit: after 0x7fffffff it returns to 0.
    custom_version_ = (custom_version_ + 1) & ~generated_version;
    refresh();
}

Collider::ShapeParams MeshCollider::shape_params() const {
    int code = primitive_code();
    // Size and steps are left out, so writing them does not rebuild a custom mesh.
    if (code == 0) return {ShapeKind::mesh, center, glm::vec3(0.f), 0, custom_version_};
    return {ShapeKind::mesh, center, size, steps, generated_version | static_cast<uint32_t>(code)};
}

const Mesh& MeshCollider::mesh() const {
    ShapeParams p = shape_params();
    if (!(p.version & generated_version)) return custom_;
    if (!(p == generated_for_) || generated_.empty()) {
        switch (p.version & ~generated_version) {
        case 1:
            generated_ = Mesh::box(size);
            break;
        case 2:
            generated_ = Mesh::ramp(size);
            break;
        default:
            generated_ = Mesh::stairs(size, steps);
            break;
        }
        generated_for_ = p;
    }
    return generated_;
}

} // namespace eng
