#pragma once
// The scene-wide ring pool: shell casings, bullet marks, projectiles and one-shot sound
// sources are lent out from here instead of being created and destroyed per shot.
//
// Each kind (`objRegistry` entry) holds `poolSize` copies of its template, made once when
// the pool starts (or on the first request, whichever comes first). A request hands out the
// next copy in ring order, so when every copy is in use the oldest is taken over. Recycling
// puts a copy back under the pool and deactivates it. A copy that was destroyed while lent
// out (a mark that died with the crate it was stuck to) is replaced by a fresh one when its
// turn comes, so the pool never hands out a dead object.
//
// The pool's object leaves any parent at start and becomes a root of its scene: a pool
// carried in the player's prefab must not drag its idle copies around with the player.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class Collider;
} // namespace eng

// One kind of pooled object.
struct MultiDimensionalPool {
    eng::Ref<eng::SceneObject> poolTemplate;
    int poolSize = 0;
    int nextActive = 0;
    bool ignorePlayerCollision = false;
    // Each copy is woken once when made, so lending it out later costs no allocation. Off for
    // kinds whose waking has effects (a grenade's fuse).
    bool prewarm = false;
    std::vector<eng::Ref<eng::SceneObject>> pooledObjs;
};

class AzuObjectPool : public eng::Component {
public:
    static eng::Ref<AzuObjectPool> instance; // the current scene's pool

    eng::Ref<eng::Collider> FPSWalkerCapsule; // the player's collider, from the main camera's CameraControl
    std::vector<MultiDimensionalPool> objRegistry;

    // Null when the kind does not exist or holds no objects.
    eng::SceneObject* SpawnPooledObj(int objRegIndex, glm::vec3 spawnPosition, glm::quat spawnRotation);
    void RecyclePooledObj(int objRegIndex, eng::SceneObject* obj);
    // The kind `obj` was lent out from; −1 when it is not one of the pool's objects.
    int KindOf(const eng::SceneObject* obj) const;

    void awake() override;
    void start() override;
    void on_destroy() override;

private:
    void Build();
    eng::SceneObject* MakeCopy(MultiDimensionalPool& kind);
    bool built_ = false;
};
