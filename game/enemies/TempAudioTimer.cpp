#include "game/enemies/TempAudioTimer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<TempAudioTimer> reg("TempAudioTimer", [](auto& t) {
    t.field("aSource", &TempAudioTimer::aSource);
});

} // namespace

void TempAudioTimer::awake() {
    if (!aSource) aSource = get_component<eng::AudioSource>();
    if (!aSource) aSource = object().add_component<eng::AudioSource>();
    // Room for any clip's path, so lending the source a new clip costs no allocation.
    aSource->clip.path.reserve(64);
}

eng::Routine TempAudioTimer::DeactivateTimer() {
    const float length = aSource ? aSource->clip_length() : 0.f;
    co_await eng::wait_seconds(length);
    object().set_active(false);
}
