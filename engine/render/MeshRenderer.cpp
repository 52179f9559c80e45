/*
 * Ties an object's mesh and surface text to what the renderer draws. A mesh passed to set_mesh
 * decides the bounding radius; without one the radius follows the primitive named in `mesh`. The
 * two text fields are parsed lazily, on the next query after they change.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>

namespace eng {
namespace {

const ComponentRegistration<MeshRenderer> reg("MeshRenderer", [](auto& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("emission", &MeshRenderer::emission)
        .field("surface", &MeshRenderer::surface);
});

} // namespace

void MeshRenderer::set_mesh(std::shared_ptr<const RenderMesh> generated) {
    // One counter serves all MeshRenderers, so a mesh set later never repeats an earlier serial,
    // even at a reused address; 0 means no generated mesh.
    static uint64_t next_serial = 1;
    generated_ = std::move(generated);
    serial_ = generated_ ? next_serial++ : 0;
    generated_radius_ = 0.f;
    // Measured from the local origin, not the mesh's centre, so the sphere encloses an off-centre
    // mesh too.
    if (generated_)
        for (const RenderVertex& v : generated_->vertices)
            generated_radius_ = std::max(generated_radius_, glm::length(v.position));
}

float MeshRenderer::bounding_radius() const {
    if (generated_) return generated_radius_;
    // Distances to the farthest corner, rounded up so nothing pokes out: the unit box gives
    // sqrt(0.75) = 0.86603, the 10 m plane sqrt(50) = 7.07107.
    switch (primitive()) {
    case PrimitiveKind::Box:
        return 0.8661f;
    case PrimitiveKind::Sphere:
        return 0.5f;
    case PrimitiveKind::Capsule:
        return 1.f;
    case PrimitiveKind::Cylinder:
        return 1.1181f;
    case PrimitiveKind::Plane:
        return 7.0711f;
    case PrimitiveKind::Quad:
        return 0.7072f;
    default:
        return 1.f;
    }
}

PrimitiveKind MeshRenderer::primitive() const {
    // Fields are plain text so scene files and the console can write them; the parse is
    // redone only when the text changed.
    if (mesh != parsed_mesh_) {
        // Stored before the parse, so an unknown name is reported once per change rather than at
        // every call.
        parsed_mesh_ = mesh;
        if (!parse_primitive(mesh, kind_)) {
            kind_ = PrimitiveKind::Box;
            std::fprintf(stderr, "MeshRenderer on %s: unknown mesh \"%s\", drawing a box\n",
                         object_path(&object()).c_str(), mesh.c_str());
        }
    }
    return kind_;
}

Surface MeshRenderer::surface_look() const {
    if (surface != parsed_surface_) {
        parsed_surface_ = surface;
        look_ = parse_surface(surface);
    }
    return look_;
}

void MeshRenderer::on_enable() {
    if (Engine::exists()) Engine::current().renderer().add(*this);
}

void MeshRenderer::on_disable() {
    if (Engine::exists()) Engine::current().renderer().remove(*this);
}

} // namespace eng
