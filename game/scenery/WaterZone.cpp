/*
 * Turns trigger contacts into the walker's water state. Entering runs the same code as staying, so
 * the flags are worked out afresh from the current heights on each contact, and leaving clears all
 * four together. Contacts with no walker on the collider's own object are ignored.
 */
#include "game/scenery/WaterZone.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/FPSRigidBodyWalker.h"

namespace {

const eng::ComponentRegistration<WaterZone> reg("WaterZone", [](auto& t) {
    t.field("surfaceHeight", &WaterZone::surfaceHeight).field("surfaceFromBox", &WaterZone::surfaceFromBox);
});

} // namespace

void WaterZone::start() {
    if (!surfaceFromBox) return;
    if (auto* box = get_component<eng::BoxCollider>()) {
        // The top is taken in the box's local space and then transformed, so the object's scale
        // and position count: centre y 1 and size y 4 give a local top of 3.
        const glm::vec3 top = box->center + glm::vec3(0.f, box->size.y * 0.5f, 0.f);
        surfaceHeight = transform().transform_point(top).y;
    }
}

FPSRigidBodyWalker* WaterZone::WalkerOf(eng::Collider& other) const {
    // Only the body's own capsule counts, not the lean collider or anything it carries.
    return other.object().get_component<FPSRigidBodyWalker>();
}

void WaterZone::on_trigger_enter(eng::Collider& other) {
    on_trigger_stay(other);
}

void WaterZone::on_trigger_stay(eng::Collider& other) {
    FPSRigidBodyWalker* walker = WalkerOf(other);
    if (!walker) return;
    const float now = static_cast<float>(eng::time().now);
    const float centre = walker->transform().position().y;
    const float eyes =
        walker->CameraObj ? walker->CameraObj->transform().position().y : centre + walker->midPos;
    walker->inWater = true;
    const bool swim = centre < surfaceHeight;
    // Compared with the old flag before it is overwritten, so the clock starts once per swim.
    if (swim && !walker->swimming) walker->swimStartTime = now;
    walker->swimming = swim;
    const bool under = eyes < surfaceHeight;
    if (under && !walker->holdingBreath) walker->diveStartTime = now;
    walker->belowWater = under;
    walker->holdingBreath = under;
}

void WaterZone::on_trigger_exit(eng::Collider& other) {
    FPSRigidBodyWalker* walker = WalkerOf(other);
    if (!walker) return;
    walker->inWater = walker->swimming = walker->belowWater = walker->holdingBreath = false;
}
