/*
 * Moves a casing by plain integration against a single stored ground height. Launch has to come
 * first on each reuse: it clears the resting flag and sets the clock and the ground height that
 * update reads. From then on update checks age, then rest, then motion, and finally hands the
 * casing back.
 */
#include "game/weapons/ShellEjection.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/AzuObjectPool.h"

namespace {

const eng::ComponentRegistration<ShellEjection> reg("ShellEjection", [](auto& t) {
    t.field("velocity", &ShellEjection::velocity)
        .field("spin", &ShellEjection::spin)
        .field("gravity", &ShellEjection::gravity)
        .field("bounce", &ShellEjection::bounce)
        .field("lifeTime", &ShellEjection::lifeTime)
        .field("groundHeight", &ShellEjection::groundHeight)
        .field("resting", &ShellEjection::resting);
});

constexpr float kCasingRadius = 0.01f; // metres above the ground a resting casing lies

// Only solid scenery stops a casing: not the player (11), the weapon model (8), the lean
// collider (20) or other casings (14).
constexpr int kGroundMask = -1 & ~((1 << 11) | (1 << 8) | (1 << 20) | (1 << 14));

} // namespace

void ShellEjection::Launch(glm::vec3 startVelocity, glm::vec3 startSpin) {
    velocity = startVelocity;
    spin = startSpin;
    resting = false;
    launchTime = static_cast<float>(eng::time().now);
    eng::RaycastHit hit;
    const glm::vec3 at = transform().position();
    // A ray that finds nothing within 50 m puts the ground 50 m below the launch point.
    groundHeight = eng::physics().raycast(at, glm::vec3(0.f, -1.f, 0.f), hit, 50.f, kGroundMask,
                                          eng::QueryTriggers::ignore)
                       ? hit.point.y + kCasingRadius
                       : at.y - 50.f;
}

void ShellEjection::update() {
    const float dt = eng::time().delta;
    if (dt <= 0.f) return;
    // Age is tested before rest, so a casing lying still is also handed back.
    if (static_cast<float>(eng::time().now) - launchTime > lifeTime) {
        if (AzuObjectPool::instance) {
            AzuObjectPool::instance->RecyclePooledObj(AzuObjectPool::instance->KindOf(&object()), &object());
        } else {
            object().set_active(false);
        }
        return;
    }
    if (resting) return;
    eng::Transform& t = transform();
    velocity.y -= gravity * dt;
    glm::vec3 p = t.position() + velocity * dt;
    // Multiplying on the right turns the casing about its own axes.
    t.set_rotation(t.rotation() * glm::quat(glm::radians(spin * dt)));
    if (p.y <= groundHeight) {
        p.y = groundHeight;
        // Falling at 2 m/s with a bounce of 0.3 it leaves at 0.6 m/s, too slow to bounce again.
        if (-velocity.y > 1.f) {
            velocity = glm::vec3(velocity.x * 0.5f, -velocity.y * bounce, velocity.z * 0.5f);
            spin *= 0.5f;
        } else {
            resting = true;
        }
    }
    t.set_position(p);
}
