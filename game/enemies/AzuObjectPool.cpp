#include "game/enemies/AzuObjectPool.h"

#include "engine/core/Reflection.h"

eng::Ref<AzuObjectPool> AzuObjectPool::instance;

namespace {

const eng::ComponentRegistration<AzuObjectPool> reg("AzuObjectPool", [](auto&) {});

} // namespace

eng::SceneObject* AzuObjectPool::SpawnPooledObj(int, glm::vec3, glm::quat) { return nullptr; }
void AzuObjectPool::RecyclePooledObj(int, eng::SceneObject*) {}
