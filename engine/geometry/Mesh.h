#pragma once
// A triangle list in an object's local space: positions and three indices per triangle,
// counter-clockwise seen from outside. It is what static mesh colliders are built from,
// and it knows nothing of how it is drawn. The generators put the floor of ramps and
// stairs at y = 0 so they stand on whatever they are placed on; a box is centred.
// Units: metres.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct Mesh {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;

    size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.size() < 3; }
    void clear();

    void add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // Two triangles a-b-c and a-c-d; give the corners counter-clockwise.
    void add_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    void add_box(glm::vec3 center, glm::vec3 size);
    // Adds another mesh, its vertices moved by `transform`.
    void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.f));

    // A box of `size`, centred on the origin.
    static Mesh box(glm::vec3 size);
    // A wedge on the floor: `size.x` wide, `size.z` deep, rising along +Z from height 0 at
    // the front edge to `size.y` at the back.
    static Mesh ramp(glm::vec3 size);
    // A flight of `steps` equal steps climbing along +Z to `size.y` at the back, solid down
    // to the floor.
    static Mesh stairs(glm::vec3 size, int steps);
};

} // namespace eng
