/*
 * Turns one collider caught by a blast into damage and a push, and handles the flash lookup, mesh
 * hiding and sound that go with it. Deliver chooses the receiving component by the victim's layer,
 * while Push looks only at the attached body and ignores layers. The functions keep no state
 * between calls, so the caller decides which colliders are victims and in what order to call them.
 */
#include "game/enemies/Blast.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/LocationDamage.h"
#include "game/enemies/MineExplosion.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/scenery/AppleFall.h"
#include "game/scenery/BreakableObject.h"
#include "game/weapons/WeaponEffects.h"

namespace Blast {

namespace {

// The receiver on the collider's own object, else on the object of the body it belongs to.
template <class T>
T* Receiver(eng::Collider& victim) {
    if (T* found = victim.get_component<T>()) return found;
    if (eng::Rigidbody* body = victim.attached_rigidbody()) return body->get_component<T>();
    return nullptr;
}

template <class T>
bool Hurt(eng::Collider& victim, float amount) {
    // The result tells whether a receiver exists, not whether it lost health; the chains in
    // Deliver rely on that to stop at the first match.
    T* receiver = Receiver<T>(victim);
    if (receiver) receiver->ApplyDamage(amount);
    return receiver != nullptr;
}

} // namespace

WeaponEffects* FindWeaponEffects() {
    eng::Camera* cam = eng::Camera::main();
    auto* control = cam ? cam->get_component<CameraControl>() : nullptr;
    if (!control) return nullptr;
    if (control->weaponObj)
        if (auto* effects = control->weaponObj->get_component_in_children<WeaponEffects>(true))
            return effects;
    return control->playerObj ? control->playerObj->get_component_in_children<WeaponEffects>(true) : nullptr;
}

void Deliver(eng::Collider& victim, float amount, eng::Transform& source, bool piercesArmor,
             SceneryOrder order) {
    switch (victim.object().layer()) {
    case PlayerLayer:
        if (auto* player = Receiver<FPSPlayer>(victim)) {
            if (piercesArmor) PlayerPref::IsPickArmor = false;
            player->ApplyDamage(amount, nullptr, false);
        }
        break;
    case CharacterLayer: {
        const glm::vec3 from = source.position();
        if (auto* character = Receiver<CharacterDamage>(victim))
            character->ApplyDamage(amount, glm::vec3(0.f), from, &source, false, true);
        // Unlike the character lookup, this one stays on the collider's own object, because a body
        // part is identified by the collider that was hit.
        if (auto* part = victim.get_component<LocationDamage>())
            part->ApplyDamage(amount, glm::vec3(0.f), from, &source, false, true);
        break;
    }
    case SceneryLayer:
        if (order == SceneryOrder::Explosive) {
            // Short-circuiting gives the damage to one component only: an object that is both
            // breakable and explosive is damaged as a breakable.
            Hurt<BreakableObject>(victim, amount) || Hurt<AppleFall>(victim, amount) ||
                Hurt<ExplosiveObject>(victim, amount) || Hurt<MineExplosion>(victim, amount);
        } else {
            Hurt<BreakableObject>(victim, amount) || Hurt<ExplosiveObject>(victim, amount) ||
                Hurt<MineExplosion>(victim, amount) || Hurt<AppleFall>(victim, amount);
        }
        break;
    default:
        break;
    }
}

void Push(eng::Collider& victim, float blastForce, glm::vec3 from, float radius) {
    // Scaling by mass cancels the impulse's division by mass: at force 5, bodies of 2 kg and 40 kg
    // get 10 and 200, the same change of speed before falloff.
    if (eng::Rigidbody* body = victim.attached_rigidbody())
        body->add_explosion_force(blastForce * body->mass, from, radius, UpwardsModifier,
                                  eng::ForceMode::impulse);
}

bool InHierarchy(const eng::SceneObject& obj, const eng::SceneObject& root) {
    for (const eng::SceneObject* o = &obj; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

void ShowMeshes(eng::SceneObject& root, bool on) {
    for (auto& c : root.components())
        if (auto* mesh = dynamic_cast<eng::MeshRenderer*>(c.get())) mesh->set_enabled(on);
    for (eng::SceneObject* child : root.children())
        ShowMeshes(*child, on);
}

void PlaySound(eng::AudioSource& source) {
    const float scale = eng::time().scale;
    // At time scale 0.4 the pitch falls between 0.3 and 0.4. It is set once, so a later change of
    // scale does not alter a sound already playing.
    source.pitch = eng::random().range(0.75f * scale, scale);
    source.play();
}

} // namespace Blast
