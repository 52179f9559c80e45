#pragma once
// A sound device behind the audio system: OpenAL Soft. The audio system keeps every
// source's state on the audio clock either way; the device only makes that state heard,
// so a machine without sound runs exactly the same game, silent.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioSource;
struct AudioClip;
template <class T>
class Ref;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string name() const = 0;
    // Makes the clip playable (uploads its samples); false when it has none.
    virtual bool prepare(AudioClip& clip) = 0;
    // The source's own clip from `offset` seconds in. Clips that were not prepared are silent.
    virtual void play(AudioSource& source, const AudioClip& clip, float offset) = 0;
    virtual void one_shot(AudioSource& source, const AudioClip& clip, float volume_scale) = 0;
    virtual void pause(AudioSource& source) = 0;
    virtual void resume(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;   // also its one-shots
    virtual void forget(AudioSource& source) = 0; // the source is going away
    // Once a frame: volumes, pitch, positions and the listener.
    virtual void update(const std::vector<Ref<AudioSource>>& sounding, float listener_volume) = 0;
    // Whether the device is sounding the source's clip (for tests and tools).
    virtual bool sounding(const AudioSource& source) const = 0;
};

// Opens the default OpenAL device. Null, with a one-line reason, when there is none.
std::unique_ptr<AudioDevice> open_openal_device(std::string& error);

} // namespace eng
