/*
 * Maps tag names to surface looks and back through one table indexed by enum value.
 */
#include "engine/render/Surface.h"

#include <array>

namespace eng {
namespace {
// Entries must follow the enum's order.
constexpr std::array<const char*, static_cast<size_t>(Surface::Count)> names = {
    "", "Dirt", "Metal", "Wood", "Stone", "Glass", "Water", "Flesh"};
}

Surface parse_surface(std::string_view tag) {
    for (size_t i = 1; i < names.size(); ++i)
        if (tag == names[i]) return static_cast<Surface>(i);
    return Surface::Plain;
}

const char* surface_name(Surface s) {
    // Count itself falls outside the table and yields an empty string.
    auto i = static_cast<size_t>(s);
    return i < names.size() ? names[i] : "";
}

} // namespace eng
