#pragma once
// One-shot positional sound on a pooled sound source (pool kind 0), returned to the pool
// when the clip has played (TempAudioTimer). Null when the scene has no pool or its kind 0
// holds no sound object.
#include "engine/core/Value.h"

#include <glm/vec3.hpp>

namespace eng {
class AudioSource;
} // namespace eng

namespace PlayAudioAtPos {

eng::AudioSource* PlayClipAt(const eng::AssetRef& clip, glm::vec3 position, float volume,
                             float spatialBlend = 1.f, float pitch = 1.f, float minDistance = 1.f,
                             float maxDistance = 500.f);

} // namespace PlayAudioAtPos
