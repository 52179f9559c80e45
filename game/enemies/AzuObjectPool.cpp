/*
 * Builds the rings once, from whichever of start and SpawnPooledObj runs first, then lends copies
 * out by moving a cursor per kind. Build and the replacement of a dead slot both go through
 * MakeCopy, so a late copy gets the same collision setup as the first ones. Recycling reparents
 * and deactivates a copy but leaves the ring order alone. Other code reaches the pool through the
 * static instance, which awake sets and on_destroy clears.
 */
#include "game/enemies/AzuObjectPool.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/player/CameraControl.h"

eng::Ref<AzuObjectPool> AzuObjectPool::instance;

namespace {

const eng::RecordRegistration<MultiDimensionalPool> poolReg("MultiDimensionalPool", [](auto& t) {
    t.field("poolTemplate", &MultiDimensionalPool::poolTemplate)
        .field("poolSize", &MultiDimensionalPool::poolSize)
        .field("nextActive", &MultiDimensionalPool::nextActive)
        .field("ignorePlayerCollision", &MultiDimensionalPool::ignorePlayerCollision)
        .field("prewarm", &MultiDimensionalPool::prewarm)
        .field("pooledObjs", &MultiDimensionalPool::pooledObjs);
});

const eng::ComponentRegistration<AzuObjectPool> reg("AzuObjectPool", [](auto& t) {
    t.field("FPSWalkerCapsule", &AzuObjectPool::FPSWalkerCapsule)
        .field("objRegistry", &AzuObjectPool::objRegistry);
});

} // namespace

void AzuObjectPool::awake() {
    instance = this;
}

void AzuObjectPool::on_destroy() {
    // If a newer pool has already taken the instance in its awake, the older one's destruction
    // must not clear it.
    if (instance == this) instance = nullptr;
}

void AzuObjectPool::start() {
    if (object().parent()) {
        // The world pose is read before detaching and written back after, so the pool stays where
        // it stood whatever happens to its local values.
        const glm::vec3 at = transform().position();
        const glm::quat rot = transform().rotation();
        object().set_parent(nullptr);
        transform().set_position(at);
        transform().set_rotation(rot);
    }
    Build();
}

void AzuObjectPool::Build() {
    if (built_) return;
    built_ = true;
    // The capsule must be known before the first copy, since MakeCopy applies the exemption while
    // creating it. A collider that is already set wins over the lookup.
    if (!FPSWalkerCapsule)
        if (eng::Camera* cam = eng::Camera::main())
            if (auto* control = cam->object().get_component<CameraControl>(); control && control->playerObj)
                FPSWalkerCapsule = control->playerObj->get_component<eng::CapsuleCollider>();
    for (MultiDimensionalPool& kind : objRegistry) {
        kind.pooledObjs.clear();
        kind.nextActive = 0;
        // A kind without a template or size keeps its index with an empty ring, so the indices of
        // later kinds do not shift.
        if (!kind.poolTemplate || kind.poolSize <= 0) continue;
        kind.pooledObjs.reserve(static_cast<size_t>(kind.poolSize));
        for (int i = 0; i < kind.poolSize; ++i)
            kind.pooledObjs.emplace_back(MakeCopy(kind));
    }
}

eng::SceneObject* AzuObjectPool::MakeCopy(MultiDimensionalPool& kind) {
    eng::SceneObject* copy = eng::instantiate(*kind.poolTemplate, &object());
    copy->transform().set_position(transform().position());
    copy->transform().set_rotation(transform().rotation());
    if (kind.ignorePlayerCollision && FPSWalkerCapsule) {
        std::vector<eng::Collider*> colliders;
        copy->get_components_in_children<eng::Collider>(colliders, true);
        for (eng::Collider* c : colliders)
            eng::physics().ignore_collision(*c, *FPSWalkerCapsule);
    }
    if (kind.prewarm) copy->set_active(true);
    copy->set_active(false);
    return copy;
}

eng::SceneObject* AzuObjectPool::SpawnPooledObj(int objRegIndex, glm::vec3 spawnPosition,
                                                glm::quat spawnRotation) {
    Build();
    if (objRegIndex < 0 || objRegIndex >= static_cast<int>(objRegistry.size())) return nullptr;
    MultiDimensionalPool& kind = objRegistry[static_cast<size_t>(objRegIndex)];
    if (kind.pooledObjs.empty()) return nullptr;
    if (kind.nextActive < 0 || kind.nextActive >= static_cast<int>(kind.pooledObjs.size()))
        kind.nextActive = 0;
    eng::Ref<eng::SceneObject>& slot = kind.pooledObjs[static_cast<size_t>(kind.nextActive)];
    if (!slot || slot->destroying()) {
        if (!kind.poolTemplate) return nullptr;
        slot = MakeCopy(kind);
    }
    eng::SceneObject* obj = slot.get();
    obj->set_active(true);
    obj->transform().set_position(spawnPosition);
    obj->transform().set_rotation(spawnRotation);
    // With three copies the cursor runs 0, 1, 2, 0: the fourth request takes the first copy,
    // recycled or not.
    kind.nextActive = (kind.nextActive + 1) % static_cast<int>(kind.pooledObjs.size());
    return obj;
}

// The kind index is not needed, because the copy never left its slot in the ring.
void AzuObjectPool::RecyclePooledObj(int, eng::SceneObject* obj) {
    if (!obj || obj->destroying()) return;
    obj->set_parent(&object());
    obj->set_active(false);
}

int AzuObjectPool::KindOf(const eng::SceneObject* obj) const {
    if (!obj) return -1;
    for (size_t k = 0; k < objRegistry.size(); ++k)
        for (const auto& pooled : objRegistry[k].pooledObjs)
            if (pooled.get() == obj) return static_cast<int>(k);
    return -1;
}
