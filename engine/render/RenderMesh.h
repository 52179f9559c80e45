#pragma once
// Drawable triangle meshes: the primitives every scene can use by name and meshes generated
// by code. Vertices carry a position and a normal in the mesh's own space (metres, +Y up,
// +Z forward); triangles wind counter-clockwise seen from outside. All are centred on the
// origin: the box, sphere and quad are 1 m across, the capsule and cylinder 1 m wide and
// 2 m tall (a standing person), the plane 10 m square (a patch of ground), so an object's
// scale says its size.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {

struct RenderVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct RenderMesh {
    std::vector<RenderVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle
    // Bumped by whoever changes a generated mesh, so a backend knows to upload it again.
    uint32_t version = 0;

    size_t triangle_count() const { return indices.size() / 3; }
};

enum class PrimitiveKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, Count };

// "box", "sphere", "capsule", "cylinder", "plane", "quad" (case-insensitive). False for
// any other text.
bool parse_primitive(std::string_view text, PrimitiveKind& out);
const char* primitive_name(PrimitiveKind kind);

// The shared primitive meshes, built once.
const RenderMesh& primitive_mesh(PrimitiveKind kind);

// Builders, for generated meshes. Segment counts are clamped to sensible minimums.
RenderMesh make_box(glm::vec3 size = glm::vec3(1.f));
RenderMesh make_sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
// A capsule along Y: total height `height`, hemispherical ends of `radius`.
RenderMesh make_capsule(float radius = 0.5f, float height = 2.f, int slices = 20, int stacks = 8);
RenderMesh make_cylinder(float radius = 0.5f, float height = 2.f, int slices = 24);
// A flat square on XZ facing +Y.
RenderMesh make_plane(float size = 10.f, int cells = 1);
// A square on XY facing -Z (towards a camera that looks along +Z at it).
RenderMesh make_quad(float size = 1.f);

} // namespace eng
