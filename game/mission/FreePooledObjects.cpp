/*
 * Rescues pooled objects from a hierarchy about to be destroyed and holds the steps pickups share.
 * The walk goes depth first, dropping arrows and recycling what the pool recognises. Pickups reach
 * the player through PlayerLink, and Remove runs the walk before destroying, since destruction
 * would take the attached objects along.
 */
#include "game/mission/FreePooledObjects.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/PlayAudioAtPos.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/weapons/ArrowObject.h"

#include <algorithm>
#include <vector>

void FreePooledObjects(eng::SceneObject& obj) {
    AzuObjectPool* pool = AzuObjectPool::instance.get();
    if (!pool) return;
    // A copy: recycling re-parents, which changes the list being walked.
    const std::vector<eng::SceneObject*> children = obj.children();
    for (eng::SceneObject* child : children) {
        // Tested before the pool lookup, so an arrow falls free and is never recycled here.
        if (auto* arrow = child->get_component<ArrowObject>()) {
            // An arrow stuck in the object drops into the world instead of vanishing.
            arrow->Fall();
            continue;
        }
        const int kind = pool->KindOf(child);
        // A negative kind means the pool does not know the child, so its own children are
        // searched; a recognised child is recycled whole, without descending.
        if (kind < 0) {
            FreePooledObjects(*child);
            continue;
        }
        pool->RecyclePooledObj(kind, child);
    }
}

namespace PickupSupport {

CameraControl* PlayerLink() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->object().get_component<CameraControl>() : nullptr;
}

GP_manager* MissionManager() {
    // With the flag off, the search by name is skipped altogether.
    if (!PlayerPref::is_apply_chang) return nullptr;
    eng::SceneObject* gp = eng::Engine::current().find("GP_Manager");
    return gp ? gp->get_component<GP_manager>() : nullptr;
}

void IgnorePlayer(eng::SceneObject& pickup) {
    CameraControl* link = PlayerLink();
    if (!link || !link->playerObj) return;
    auto* capsule = link->playerObj->get_component<eng::CapsuleCollider>();
    // Without a link, player or capsule, the pickup simply keeps colliding as before.
    if (!capsule) return;
    std::vector<eng::Collider*> colliders;
    pickup.get_components_in_children<eng::Collider>(colliders, true);
    for (eng::Collider* c : colliders)
        eng::physics().ignore_collision(*c, *capsule);
}

void PlaySound(const eng::AssetRef& clip, glm::vec3 at, bool onlyWithSound) {
    if (clip.path.empty() || (onlyWithSound && !PlayerPref::IsSoundOn)) return;
    PlayAudioAtPos::PlayClipAt(clip, at, 0.75f, 1.f, 1.f, 1.f, 500.f);
}

void Remove(eng::SceneObject& pickup) {
    FreePooledObjects(pickup);
    pickup.scene().destroy(pickup);
}

bool Consume(FPSPlayer& player, bool tracked, float points, float amount, void (FPSPlayer::*update)(float),
             float heal) {
    // Returning before the heal means food or drink never heals a player who has no need.
    if (!tracked || points <= 0.f) return false;
    (player.*update)(-std::min(amount, points));
    // Caps the heal at the missing health: at 97 of 100 hit points, a heal of 5 becomes 3.
    player.HealPlayer(std::min(heal, player.maximumHitPoints - player.hitPoints));
    return true;
}

} // namespace PickupSupport
