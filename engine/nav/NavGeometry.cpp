/*
 * Turns colliders into one soup of world-space triangles. collect_static_geometry walks the scene
 * from its roots and hands each accepted collider to add_box or add_triangles, which transform the
 * points by the object's matrix and append to the two arrays. Indices are offset by the vertex
 * count at the time of the append, so many sources can share the arrays and geometry already in
 * `out` stays valid. Both adders correct the winding under a mirroring matrix, because the bake
 * tells floors from ceilings by it.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

namespace eng {

namespace {

glm::vec3 to_world(const glm::mat4& m, glm::vec3 p) {
    return glm::vec3(m * glm::vec4(p, 1.f));
}

// A mirroring matrix turns counter-clockwise faces clockwise; the winding is flipped back so
// floors keep facing up.
bool mirrors(const glm::mat4& m) {
    // The sign of the upper 3x3 determinant tells: a scale of (-1, 1, 1) gives -1 and flips, while
    // (-1, -1, 1) gives 1, a half turn that keeps the winding.
    return glm::determinant(glm::mat3(m)) < 0.f;
}

} // namespace

void NavGeometry::add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void NavGeometry::add_box(const glm::mat4& world, glm::vec3 center, glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    const bool flip = mirrors(world);
    // Each face from its outward axis n and two tangents u, v with cross(u, v) = n, so the
    // quad a b c d below winds counter-clockwise seen from outside.
    static const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    vertices.reserve(vertices.size() + 24);
    indices.reserve(indices.size() + 36);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.f, -1.f}) {
            glm::vec3 n = axes[axis] * sign;
            glm::vec3 u = axes[(axis + 1) % 3];
            glm::vec3 v = axes[(axis + 2) % 3];
            // Swapping the tangents negates their cross product, so it follows n to the opposite
            // face: for axis 1, z cross x is +y and x cross z is -y.
            if (sign < 0) std::swap(u, v);
            const glm::vec3 c0 = center + n * h;
            const glm::vec3 du = u * h, dv = v * h;
            const int base = static_cast<int>(vertices.size());
            vertices.push_back(to_world(world, c0 - du - dv));
            vertices.push_back(to_world(world, c0 + du - dv));
            vertices.push_back(to_world(world, c0 + du + dv));
            vertices.push_back(to_world(world, c0 - du + dv));
            const int quad[6] = {0, 1, 2, 0, 2, 3};
            const int flipped[6] = {0, 2, 1, 0, 3, 2};
            for (int i : flip ? flipped : quad)
                indices.push_back(base + i);
        }
    }
}

void NavGeometry::add_triangles(const glm::mat4& world, const glm::vec3* local_vertices, size_t vertex_count,
                                const uint32_t* triangle_indices, size_t index_count) {
    const int base = static_cast<int>(vertices.size());
    const bool flip = mirrors(world);
    vertices.reserve(vertices.size() + vertex_count);
    for (size_t i = 0; i < vertex_count; ++i)
        vertices.push_back(to_world(world, local_vertices[i]));
    indices.reserve(indices.size() + index_count);
    // The bound drops a trailing group of one or two indices: with 7 indices only t = 0 and t = 3
    // run.
    for (size_t t = 0; t + 2 < index_count; t += 3) {
        const uint32_t a = triangle_indices[t], b = triangle_indices[t + 1], c = triangle_indices[t + 2];
        if (a >= vertex_count || b >= vertex_count || c >= vertex_count)
            continue; // a broken mesh loses a face
        indices.push_back(base + static_cast<int>(a));
        indices.push_back(base + static_cast<int>(flip ? c : b));
        indices.push_back(base + static_cast<int>(flip ? b : c));
    }
}

namespace {

bool carried_by_body(const SceneObject& obj) {
    // A box may sit below the object that has the body, hence the search towards the parents; a
    // disabled body leaves the box static.
    const Rigidbody* body = obj.get_component_in_parent<Rigidbody>();
    return body && body->enabled();
}

void collect(const SceneObject& obj, NavGeometry& out, uint32_t layer_mask) {
    // Returning here skips the whole subtree, which is how a parent's flag reaches its children
    // without being looked up.
    if (!obj.active_self()) return;
    // The mask covers only this object's own colliders; its children are visited below either way
    // and tested by their own layers.
    if (layer_mask & (1u << obj.layer())) {
        for (const auto& c : obj.components()) {
            if (!c || c->destroyed() || !c->enabled()) continue;
            if (const auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
                if (box->is_trigger || carried_by_body(obj)) continue;
                out.add_box(obj.transform().world_matrix(), box->center, box->size);
            } else if (const auto* mc = dynamic_cast<const MeshCollider*>(c.get())) {
                if (mc->is_trigger) continue;
                const Mesh& mesh = mc->mesh();
                if (mesh.empty()) continue;
                // The collider's centre shifts its triangles inside the object's space.
                const glm::mat4 m = glm::translate(obj.transform().world_matrix(), mc->center);
                out.add_triangles(m, mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(),
                                  mesh.indices.size());
            }
        }
    }
    for (const SceneObject* child : obj.children())
        collect(*child, out, layer_mask);
}

} // namespace

void collect_static_geometry(const Scene& scene, NavGeometry& out, uint32_t layer_mask) {
    for (const SceneObject* root : scene.roots())
        collect(*root, out, layer_mask);
}

bool NavGeometry::bounds(glm::vec3& min, glm::vec3& max) const {
    if (vertices.empty()) return false;
    // Starting from the first vertex and not from zero keeps the origin out of the box when the
    // geometry lies far from it.
    min = max = vertices[0];
    for (const glm::vec3& v : vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    return true;
}

} // namespace eng
