#pragma once
// A static triangle-mesh collider for level geometry (floors, ramps, stairs, walls). It is
// always static scenery, even below a Rigidbody, and hollow: it reports surfaces, so a
// trigger made of it notices what crosses its faces, not what sits wholly inside.
//
// Scene files describe generated geometry with `primitive` ("box", "ramp" or "stairs", see
// Mesh), `size` and `steps`; code may instead hand over any triangles with set_mesh().
// `center` shifts the triangles.
#include "engine/geometry/Mesh.h"
#include "engine/physics/Collider.h"

#include <string>

namespace eng {

class MeshCollider : public Collider {
public:
    std::string primitive; // "", "box", "ramp" or "stairs"
    glm::vec3 size{1.f};   // of the generated geometry, metres
    int steps = 4;         // of generated stairs

    // Uses these triangles (object-local) instead of a primitive; clears `primitive`.
    void set_mesh(Mesh mesh);
    // The triangles in use: the generated primitive, or those given to set_mesh().
    const Mesh& mesh() const;

    ShapeParams shape_params() const override;
    const Mesh* mesh_data() const override { return &mesh(); }

private:
    int primitive_code() const;
    Mesh custom_;
    uint32_t custom_version_ = 0;
    mutable Mesh generated_;
    mutable ShapeParams generated_for_;
};

} // namespace eng
