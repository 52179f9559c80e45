/*
 * Builds the triangle meshes of the named primitives and translates between names and kinds. Round
 * shapes describe a profile that revolve turns about Y; flat faces come from add_quad, cap or the
 * plane's own grid. The helpers append to a mesh and offset their indices by the vertices already
 * there, so one mesh can be assembled from several calls. Triangles run counter-clockwise seen
 * from the side their normals face, and new shapes must keep to that. primitive_mesh holds one
 * shared copy of each primitive.
 */
#include "engine/render/RenderMesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace eng {
namespace {

constexpr float pi = 3.14159265358979f;

// An entry's index is cast to and from PrimitiveKind, so the order must match the enum. Names must
// be lower case for iequal.
constexpr std::array<const char*, static_cast<size_t>(PrimitiveKind::Count)> names = {
    "box", "sphere", "capsule", "cylinder", "plane", "quad"};

// Lowers only `a`; `b` must already be lower case.
bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Corners must run counter-clockwise as seen from the side `n` points to, since `n` is stored and
// not checked against them. Each quad has its own four vertices, which keeps a box's edges sharp.
void add_quad(RenderMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (glm::vec3 p : {a, b, c, d})
        m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution round Y from a profile of (radius, y) rings, bottom to top.
// Normals come from the profile's own normals so caps and sides shade correctly.
struct Ring {
    float radius, y;
    glm::vec2 normal; // (outwards, up)
};

void revolve(RenderMesh& m, const std::vector<Ring>& rings, int slices) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    // Each ring gets slices + 1 vertices, the last at the first one's position, so the index loop
    // can use s + 1 without wrapping round. Angle 0 lies on +Z and turns towards +X.
    for (const Ring& r : rings)
        for (int s = 0; s <= slices; ++s) {
            float a = 2.f * pi * static_cast<float>(s) / static_cast<float>(slices);
            float cx = std::sin(a), cz = std::cos(a);
            glm::vec3 n(r.normal.x * cx, r.normal.y, r.normal.x * cz);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * cz}, glm::normalize(n)});
        }
    const auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
            // `a` and `b` are neighbours on the lower ring, `c` and `d` lie above them. With 3
            // slices a row is 4 long, so the first cell makes triangles 0 1 4 and 1 5 4. Rings
            // listed top to bottom would turn the faces inwards.
            uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
}

// A flat disc with vertices of its own, because the rim's normals point along Y here and sideways
// on the wall it closes.
void cap(RenderMesh& m, float radius, float y, bool up, int slices) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    glm::vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    m.vertices.push_back({{0.f, y, 0.f}, n});
    for (int s = 0; s <= slices; ++s) {
        float a = 2.f * pi * static_cast<float>(s) / static_cast<float>(slices);
        m.vertices.push_back({{radius * std::sin(a), y, radius * std::cos(a)}, n});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
        uint32_t a = centre + 1 + s, b = a + 1;
        // The bottom disc is seen from below, so its winding is reversed.
        if (up)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

} // namespace

// `out` is left untouched when no name matches; the caller chooses the fallback.
bool parse_primitive(std::string_view text, PrimitiveKind& out) {
    for (size_t i = 0; i < names.size(); ++i)
        if (iequal(text, names[i])) {
            out = static_cast<PrimitiveKind>(i);
            return true;
        }
    return false;
}

const char* primitive_name(PrimitiveKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < names.size() ? names[i] : "?";
}

RenderMesh make_box(glm::vec3 size) {
    RenderMesh m;
    glm::vec3 h = size * 0.5f;
    // +X, -X, +Y, -Y, +Z, -Z; each face's corners counter-clockwise seen from outside.
    add_quad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    add_quad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
    add_quad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    add_quad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
    add_quad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    add_quad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
    return m;
}

RenderMesh make_sphere(float radius, int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        // From the south pole at -90 degrees to the north pole at +90. The rings at the poles
        // shrink to a point, so half the triangles next to them have no area.
        float phi = -pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    RenderMesh m;
    revolve(m, rings, slices);
    return m;
}

RenderMesh make_capsule(float radius, float height, int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    // `height` includes both round ends: 2 m with radius 0.5 leaves a straight part of 0.5 m
    // either side of the centre. A height below twice the radius gives a sphere.
    float half_body = std::max(height * 0.5f - radius, 0.f);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) { // lower hemisphere
        float phi = -pi / 2 + (pi / 2) * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back(
            {radius * std::cos(phi), -half_body + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    // Starts with a second ring at the equator; revolve joins it to the lower hemisphere's last
    // ring, and that band is the straight side.
    for (int i = 0; i <= stacks; ++i) { // upper hemisphere
        float phi = (pi / 2) * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back(
            {radius * std::cos(phi), half_body + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    RenderMesh m;
    revolve(m, rings, slices);
    return m;
}

RenderMesh make_cylinder(float radius, float height, int slices) {
    slices = std::max(slices, 3);
    float h = height * 0.5f;
    RenderMesh m;
    // Horizontal normals on both rings shade the wall as round without tilting at the rims.
    revolve(m, {{radius, -h, {1.f, 0.f}}, {radius, h, {1.f, 0.f}}}, slices);
    cap(m, radius, h, true, slices);
    cap(m, radius, -h, false, slices);
    return m;
}

RenderMesh make_plane(float size, int cells) {
    cells = std::max(cells, 1);
    RenderMesh m;
    // A size of 10 with 10 cells gives 1 m steps, 121 shared vertices and 200 triangles.
    float h = size * 0.5f, step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.vertices.push_back(
                {{-h + step * static_cast<float>(x), 0.f, -h + step * static_cast<float>(z)}, {0, 1, 0}});
    const auto row = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

RenderMesh make_quad(float size) {
    RenderMesh m;
    float h = size * 0.5f;
    // One-sided: the face and its normal look towards -Z.
    add_quad(m, {-h, -h, 0.f}, {-h, h, 0.f}, {h, h, 0.f}, {h, -h, 0.f}, {0, 0, -1});
    return m;
}

// The first call builds the whole set; the returned reference stays valid until the program's
// static data is destroyed.
const RenderMesh& primitive_mesh(PrimitiveKind kind) {
    // Unit sizes: the capsule and cylinder are 1 m wide and 2 m tall, like a standing
    // character, so scale 1 is a person-sized capsule.
    static const std::array<RenderMesh, static_cast<size_t>(PrimitiveKind::Count)> meshes = {
        make_box(), make_sphere(), make_capsule(), make_cylinder(), make_plane(10.f, 10), make_quad()};
    auto i = static_cast<size_t>(kind);
    // An out-of-range kind, Count included, yields the first entry, the box.
    return meshes[i < meshes.size() ? i : 0];
}

} // namespace eng
