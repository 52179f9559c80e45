/*
 * Registers the material's fields for reflection and combines one value from two touching surfaces
 * into the value the contact uses.
 */
#include "engine/physics/PhysicsMaterial.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {

namespace {
const RecordRegistration<PhysicsMaterial> reg("PhysicsMaterial", [](auto& t) {
    t.field("static_friction", &PhysicsMaterial::static_friction)
        .field("dynamic_friction", &PhysicsMaterial::dynamic_friction)
        .field("bounciness", &PhysicsMaterial::bounciness)
        .field("friction_combine", &PhysicsMaterial::friction_combine)
        .field("bounce_combine", &PhysicsMaterial::bounce_combine);
});
} // namespace

float PhysicsMaterial::combine(float a, CombineRule rule_a, float b, CombineRule rule_b) {
    // The rules are declared in rising rank, so the larger one wins: 0.2 with average against 0.8
    // with multiply gives 0.16, whichever side comes first.
    switch (std::max(rule_a, rule_b)) {
    case CombineRule::average:
        return (a + b) * 0.5f;
    case CombineRule::minimum:
        return std::min(a, b);
    case CombineRule::multiply:
        return a * b;
    case CombineRule::maximum:
        return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

} // namespace eng
