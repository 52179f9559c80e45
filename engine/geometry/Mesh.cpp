/*
 * Builds triangle lists by appending corners, with indices counted from the number of vertices
 * already present. The shapes go through add_triangle and add_quad, which give each face its own
 * corners, so a box takes 24 vertices and 12 triangles. The add methods and append extend the mesh
 * they are called on, while box, ramp and stairs return a new one.
 */
#include "engine/geometry/Mesh.h"

#include <algorithm>

namespace eng {

void Mesh::clear() {
    vertices.clear();
    indices.clear();
}

void Mesh::add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::add_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // Taken before the insert: with 4 vertices present, the new indices are 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::add_box(glm::vec3 center, glm::vec3 size) {
    glm::vec3 h = size * 0.5f;
    glm::vec3 lo = center - h, hi = center + h;
    // Picks a corner, 0 for the low side and 1 for the high side of each axis: p(1, 0, 1) is
    // (hi.x, lo.y, hi.z).
    auto p = [&](int x, int y, int z) {
        return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
    };
    add_quad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)); // bottom, facing -Y
    add_quad(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0)); // top
    add_quad(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)); // front, facing -Z
    add_quad(p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)); // back
    add_quad(p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0)); // left, facing -X
    add_quad(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)); // right
}

// Indices are shifted past the existing vertices, so with 8 present an index 2 becomes 10. Winding
// is copied unchanged, so a mirroring transform would turn the faces inward.
void Mesh::append(const Mesh& other, const glm::mat4& transform) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (glm::vec3 v : other.vertices)
        vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.f)));
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices)
        indices.push_back(base + i);
}

Mesh Mesh::box(glm::vec3 size) {
    Mesh m;
    m.add_box(glm::vec3(0.f), size);
    return m;
}

Mesh Mesh::ramp(glm::vec3 size) {
    float x = size.x * 0.5f, h = size.y, z = size.z * 0.5f;
    glm::vec3 fl(-x, 0, -z), fr(x, 0, -z), bl(-x, 0, z), br(x, 0, z), tl(-x, h, z), tr(x, h, z);
    Mesh m;
    m.add_quad(fl, fr, br, bl); // floor, facing -Y
    m.add_quad(fl, tl, tr, fr); // slope
    m.add_quad(bl, br, tr, tl); // back wall, facing +Z
    m.add_triangle(fl, bl, tl); // left side
    m.add_triangle(fr, tr, br); // right side
    return m;
}

// Each step is a full box standing on the floor. For height 2, depth 4 and 4 steps, the first is
// 0.5 high at z = -1.5 and the last 2 high at z = 1.5. A count below 1 becomes 1, which also
// avoids dividing by zero.
Mesh Mesh::stairs(glm::vec3 size, int steps) {
    steps = std::max(steps, 1);
    Mesh m;
    float depth = size.z / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        float height = size.y * static_cast<float>(i + 1) / static_cast<float>(steps);
        float z = -size.z * 0.5f + depth * (static_cast<float>(i) + 0.5f);
        m.add_box(glm::vec3(0.f, height * 0.5f, z), glm::vec3(size.x, height, depth));
    }
    return m;
}

} // namespace eng
