/*
 * Wears hit points down with each call and, once they run out, swaps the object for its broken
 * version and removes it.
 */
#include "game/scenery/BreakableObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<BreakableObject> reg("BreakableObject", [](auto& t) {
    t.field("hitPoints", &BreakableObject::hitPoints)
        .field("brokenObj", &BreakableObject::brokenObj)
        .field("breakSound", &BreakableObject::breakSound)
        .field("broken", &BreakableObject::broken)
        .op("ApplyDamage", &BreakableObject::ApplyDamage);
});

} // namespace

void BreakableObject::ApplyDamage(float damage) {
    if (broken) return;
    hitPoints -= damage;
    if (hitPoints > 0.f) return;
    // Set before the swap, so another hit on this object can't break it a second time.
    broken = true;
    const glm::vec3 at = transform().position();
    if (PlayerPref::IsSoundOn && !breakSound.path.empty()) PlayAudioAtPos::PlayClipAt(breakSound, at, 1.f);
    if (brokenObj) {
        eng::SceneObject* pieces = eng::instantiate(*brokenObj);
        pieces->transform().set_position(at);
        pieces->transform().set_rotation(transform().rotation());
        // The copy is switched on explicitly, as a template may be kept inactive.
        pieces->set_active(true);
    }
    // This must come before the destroy, or the pooled marks attached here would be lost with the
    // object.
    FreePooledObjects(object());
    object().scene().destroy(object());
}
