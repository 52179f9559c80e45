#pragma once
// On a pooled one-shot sound object (pool kind 0): plays one clip through `aSource` and,
// when it has run its length (game seconds), deactivates the object, which hands it back to
// the pool. Re-lending the object while it still sounds restarts the timer for the new clip.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class AudioSource;
} // namespace eng

class TempAudioTimer : public eng::Component {
public:
    eng::Ref<eng::AudioSource> aSource;

    eng::Routine DeactivateTimer();

    void awake() override;
};
