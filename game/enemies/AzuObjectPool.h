#pragma once
// The scene-wide ring pool: shell casings, bullet marks, projectiles and one-shot sound
// sources are lent out from here instead of being created and destroyed per shot.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

// One kind of pooled object.
struct MultiDimensionalPool {
    eng::Ref<eng::SceneObject> poolTemplate;
    int poolSize = 0;
    int nextActive = 0;
    bool ignorePlayerCollision = false;
    std::vector<eng::Ref<eng::SceneObject>> pooledObjs;
};

class AzuObjectPool : public eng::Component {
public:
    static eng::Ref<AzuObjectPool> instance; // the current scene's pool

    std::vector<MultiDimensionalPool> objRegistry;

    eng::SceneObject* SpawnPooledObj(int objRegIndex, glm::vec3 spawnPosition, glm::quat spawnRotation);
    void RecyclePooledObj(int objRegIndex, eng::SceneObject* obj);
};
