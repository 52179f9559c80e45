/*
 * Borrows a sound object from the pool, sets up its source for one clip and starts the timer that
 * will deactivate it. The caller gets the source, which is on loan only until that timer ends.
 */
#include "game/enemies/PlayAudioAtPos.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/TempAudioTimer.h"

namespace PlayAudioAtPos {

eng::AudioSource* PlayClipAt(const eng::AssetRef& clip, glm::vec3 position, float volume, float spatialBlend,
                             float pitch, float minDistance, float maxDistance) {
    if (!AzuObjectPool::instance) return nullptr;
    eng::SceneObject* obj =
        AzuObjectPool::instance->SpawnPooledObj(0, position, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!obj) return nullptr;
    auto* timer = obj->get_component<TempAudioTimer>();
    if (!timer) return nullptr;
    // The source is created or looked up in awake(), so this covers an object whose timer has not
    // got one yet.
    if (!timer->aSource) timer->awake();
    eng::AudioSource* source = timer->aSource.get();
    source->clip = clip;
    source->spatial_blend = spatialBlend;
    source->min_distance = minDistance;
    source->max_distance = maxDistance;
    source->volume = volume;
    source->pitch = pitch;
    source->play();
    // A reused object may still be running the timer of its previous clip, which would cut the new
    // one short. The new timer starts after the clip is set because it takes its wait from the
    // clip's length.
    timer->stop_routine("DeactivateTimer");
    timer->start_routine("DeactivateTimer", timer->DeactivateTimer());
    return source;
}

} // namespace PlayAudioAtPos
