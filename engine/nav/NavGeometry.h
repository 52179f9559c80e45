#pragma once
// The input of a navigation bake: a soup of world-space triangles (metres). A triangle's
// walkable side is the one its normal cross(b - a, c - a) points to, the usual
// counter-clockwise front face; floors must face up to be walked on. Walls and other
// steep faces are not walkable but still block: the bake carves them out of the floor.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Scene;

struct NavGeometry {
    std::vector<glm::vec3> vertices; // world space, metres
    std::vector<int> indices;        // three per triangle, into `vertices`

    size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    void clear() {
        vertices.clear();
        indices.clear();
    }

    // A box of `size` (full extents, metres) centred on `center`, both in the local space
    // that `world` maps to the world: a BoxCollider is add_box(object matrix, center, size).
    void add_box(const glm::mat4& world, glm::vec3 center, glm::vec3 size);
    // Triangles given in a local space (a mesh collider's mesh), moved into the world.
    void add_triangles(const glm::mat4& world, const glm::vec3* local_vertices, size_t vertex_count,
                       const uint32_t* triangle_indices, size_t index_count);
    void add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);

    // World bounds of every vertex; false when there are none.
    bool bounds(glm::vec3& min, glm::vec3& max) const;
};

// Adds a scene's static walkable geometry to `out`: every enabled, solid (not trigger)
// BoxCollider and MeshCollider on an object that is active (by its own and its parents'
// flags, so a scene still being built counts too) and whose layer is in `layer_mask`.
// Boxes carried by an enabled Rigidbody move, so they are left out; mesh colliders are
// always static scenery.
void collect_static_geometry(const Scene& scene, NavGeometry& out, uint32_t layer_mask = 0xffffffffu);

} // namespace eng
