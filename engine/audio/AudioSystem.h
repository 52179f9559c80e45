#pragma once
// The audio system: the listener's global volume, the library of clips, the audio clock and
// the sources that are sounding. It keeps every source's position and state on the audio
// clock, which runs in real time (it goes on while the time scale is 0); a sound device,
// when one is opened (OpenAL Soft, in the windowed game), only makes that state heard.
// Without one, or headless, the same state is kept and nothing sounds.
//
// The game's sound set is synthesised (SoundBank.h): its names and lengths are known from
// the start, and its samples are made when a device opens.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioSource;

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The global volume every source is multiplied by, 0..1.
    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);

    // The clip for an asset path: read from the assets folder when the file is a WAV file,
    // otherwise (a clip synthesised under that name later, or a missing file) a 1 s clip.
    // Null for an empty path. The pointer stays valid for the life of the audio system.
    const AudioClip* clip(const AssetRef& asset);
    const AudioClip* clip(std::string_view path);
    // Registers a synthesised clip under `name`, replacing what that name held.
    const AudioClip* add_clip(std::string name, float length_seconds, int frequency = 44100);

    // Opens the system's sound device (OpenAL's default one unless `opener` says otherwise).
    // False when there is none: one line says so on stderr and everything goes on silently,
    // as headless.
    using DeviceOpener = std::unique_ptr<AudioDevice> (*)(std::string& error);
    bool open_device(DeviceOpener opener = open_openal_device);
    AudioDevice* device() const { return device_.get(); }

    // The audio clock, seconds since the device started. Scheduled starts refer to it.
    double clock() const { return clock_; }
    // Sources that are playing, scheduled or sounding a one-shot.
    size_t active_sources() const { return active_.size(); }

    // One frame: advances the audio clock by the real frame time, publishes it as
    // time().audio_time, and moves every sounding source on.
    void update(float delta, float unscaled_delta);

private:
    friend class AudioSource;
    void track(AudioSource& source);
    // With a device: reads or makes the clip's samples the first time it is asked for.
    void load_samples(AudioClip& clip);

    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<AudioClip>, PathHash, std::equal_to<>> clips_;
    std::vector<Ref<AudioSource>> active_;
    float listener_volume_ = 1.f;
    double clock_ = 0;
    std::unique_ptr<AudioDevice> device_;
};

} // namespace eng
