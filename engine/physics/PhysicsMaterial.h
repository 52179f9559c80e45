#pragma once
// How a collider's surface rubs and bounces. Every collider carries its own copy, so
// changing one collider's material never changes another's; a change counts from the next
// physics step. When two surfaces touch, each value is combined from both sides by the
// rule of higher rank: maximum, then multiply, then minimum, then average.
// Friction is the usual Coulomb coefficient (0 ice, 1 rubber on concrete); `static_friction`
// holds a resting contact and `dynamic_friction` slows a sliding one.
namespace eng {

enum class CombineRule { average, minimum, multiply, maximum };

struct PhysicsMaterial {
    float static_friction = 0.6f;
    float dynamic_friction = 0.6f;
    float bounciness = 0.f; // 0 keeps nothing of the approach speed, 1 keeps all of it
    CombineRule friction_combine = CombineRule::average;
    CombineRule bounce_combine = CombineRule::average;

    bool operator==(const PhysicsMaterial&) const = default;

    static float combine(float a, CombineRule rule_a, float b, CombineRule rule_b);
};

} // namespace eng
