// The OpenAL Soft sound device. Each audio source that plays a clip gets one OpenAL
// source for it; one-shots share a small pool. The scene's frame is left-handed (+Z
// forward) and OpenAL's right-handed (-Z forward), so Z is negated on the way in.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace eng {
namespace {

constexpr size_t shot_pool = 32;

ALfloat al_z(float z) {
    return -z;
}

// mains_ is keyed by the source's address, and each entry holds an OpenAL source that is made on
// the first play and reused after it, so forget has to run before that address can belong to
// another source. update refreshes the main voices of the sounding sources, but a one-shot keeps
// the gain, pitch and place it had when it started. The AL calls need the context that
// open_openal_device made current.
class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        shots_.resize(shot_pool);
        for (Shot& s : shots_)
            alGenSources(1, &s.id);
    }

    ~OpenAlDevice() override {
        // OpenAL will not delete a buffer that a source still uses, so sources go first, then
        // buffers, then the context and last the device.
        for (auto& [src, id] : mains_) {
            alSourceStop(id);
            alDeleteSources(1, &id);
        }
        for (Shot& s : shots_) {
            alSourceStop(s.id);
            alDeleteSources(1, &s.id);
        }
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string name() const override {
        const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        return n ? n : "OpenAL";
    }

    bool prepare(AudioClip& clip) override {
        // A clip with a buffer is done already. One without samples, or with other than one or two
        // channels, stays at buffer 0, which play and one_shot take as nothing to sound. The size
        // is passed in bytes: 13230 samples are 26460.
        if (clip.buffer) return true;
        if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2) return false;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return false;
        }
        buffers_.push_back(b);
        clip.buffer = b;
        return true;
    }

    void play(AudioSource& s, const AudioClip& clip, float offset) override {
        if (!clip.buffer) return;
        // The lookup adds a 0 for a source not seen before, and 0 is not a name OpenAL hands out,
        // so it marks that one must be made.
        ALuint& id = mains_[&s];
        if (!id) alGenSources(1, &id);
        // The buffer of a playing source cannot be changed, hence the stop first. Gain and place
        // are set before the start so that the first samples are heard with them.
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, static_cast<ALint>(clip.buffer));
        apply(id, s, 1.f);
        alSourcei(id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(id);
        if (offset > 0.f) alSourcef(id, AL_SEC_OFFSET, offset);
    }

    void one_shot(AudioSource& s, const AudioClip& clip, float volume_scale) override {
        if (!clip.buffer) return;
        // A free voice, or else the one that has played longest.
        Shot* pick = nullptr;
        // Offsets are at least 0, so starting at -1 makes the first busy voice a candidate and
        // pick is never null. With no voice free and three of them furthest on at 0.2, 1.5 and 0.7
        // s, the one at 1.5 s is cut off. Paused voices count as busy.
        float oldest = -1.f;
        for (Shot& sh : shots_) {
            ALint state = 0;
            alGetSourcei(sh.id, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING && state != AL_PAUSED) {
                pick = &sh;
                break;
            }
            float at = 0.f;
            alGetSourcef(sh.id, AL_SEC_OFFSET, &at);
            if (at > oldest) {
                oldest = at;
                pick = &sh;
            }
        }
        alSourceStop(pick->id);
        pick->owner = &s;
        alSourcei(pick->id, AL_BUFFER, static_cast<ALint>(clip.buffer));
        alSourcei(pick->id, AL_LOOPING, AL_FALSE);
        apply(pick->id, s, volume_scale);
        alSourcePlay(pick->id);
    }

    void pause(AudioSource& s) override {
        if (auto it = mains_.find(&s); it != mains_.end()) alSourcePause(it->second);
        for (Shot& sh : shots_)
            if (sh.owner == &s) alSourcePause(sh.id);
    }

    void resume(AudioSource& s) override {
        // alSourcePlay on a stopped source would start it again from the beginning, so only paused
        // ones are woken.
        auto wake = [](ALuint id) {
            ALint state = 0;
            alGetSourcei(id, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) alSourcePlay(id);
        };
        if (auto it = mains_.find(&s); it != mains_.end()) wake(it->second);
        for (Shot& sh : shots_)
            if (sh.owner == &s) wake(sh.id);
    }

    // Clearing the owner leaves no pointer to this source in the pool, which forget relies on.
    void stop(AudioSource& s) override {
        if (auto it = mains_.find(&s); it != mains_.end()) alSourceStop(it->second);
        for (Shot& sh : shots_)
            if (sh.owner == &s) {
                alSourceStop(sh.id);
                sh.owner = nullptr;
            }
    }

    void forget(AudioSource& s) override {
        stop(s);
        if (auto it = mains_.find(&s); it != mains_.end()) {
            alDeleteSources(1, &it->second);
            mains_.erase(it);
        }
    }

    void update(const std::vector<Ref<AudioSource>>& sounding, float listener_volume) override {
        alListenerf(AL_GAIN, listener_volume);
        // Without a main camera the listener keeps its last place and facing.
        if (Camera* cam = Camera::main()) {
            const Transform& t = cam->transform();
            glm::vec3 p = t.position(), f = t.forward(), u = t.up();
            alListener3f(AL_POSITION, p.x, p.y, al_z(p.z));
            ALfloat orientation[] = {f.x, f.y, al_z(f.z), u.x, u.y, al_z(u.z)};
            alListenerfv(AL_ORIENTATION, orientation);
        }
        for (const auto& ref : sounding)
            if (AudioSource* s = ref.get())
                if (auto it = mains_.find(s); it != mains_.end()) apply(it->second, *s, 1.f);
    }

    bool sounding(const AudioSource& s) const override {
        auto it = mains_.find(&s);
        if (it == mains_.end()) return false;
        ALint state = 0;
        alGetSourcei(it->second, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    // Volume, pitch and placement of an OpenAL source from an audio source.
    void apply(ALuint id, const AudioSource& s, float volume_scale) {
        // OpenAL applies the listener's gain on top, so it is not multiplied in here. Pitch has to
        // stay above 0 for OpenAL: a pitch of 0 is sent as 0.05, one of 10 as 4.
        alSourcef(id, AL_GAIN, s.mute ? 0.f : std::max(s.volume * volume_scale, 0.f));
        alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.05f, 4.f));
        // OpenAL places a sound or leaves it in the head; the blend between the two is taken
        // at its nearer end.
        if (s.spatial_blend >= 0.5f) {
            glm::vec3 p = s.transform().position();
            alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(id, AL_POSITION, p.x, p.y, al_z(p.z));
            alSourcef(id, AL_REFERENCE_DISTANCE, std::max(s.min_distance, 0.01f));
            alSourcef(id, AL_MAX_DISTANCE, std::max(s.max_distance, s.min_distance));
            alSourcef(id, AL_ROLLOFF_FACTOR, 1.f);
        } else {
            // Voices are reused, so both branches set relative mode, position and rolloff and do
            // not count on what the last use left.
            alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(id, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(id, AL_ROLLOFF_FACTOR, 0.f);
        }
    }

    struct Shot {
        ALuint id = 0;
        const AudioSource* owner = nullptr;
    };
    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<const AudioSource*, ALuint> mains_;
    std::vector<Shot> shots_;
    std::vector<ALuint> buffers_;
};

} // namespace

namespace {

// The sound libraries under OpenAL report a missing sound card in many lines of their own
// on stderr; while the device opens those are held back, so a machine without sound gets
// the one line the audio system prints. ALSOFT_LOGLEVEL set by a developer lets them through.
class QuietStderr {
public:
    QuietStderr() {
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        // Text already buffered goes out before descriptor 2 is redirected, or it would be lost to
        // /dev/null.
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0) {
            if (null >= 0) close(null);
            return;
        }
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Flushed while descriptor 2 still leads to /dev/null, so what was buffered meanwhile is
        // dropped there.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_ = -1;
};

} // namespace

std::unique_ptr<AudioDevice> open_openal_device(std::string& error) {
    // Lives until the function returns, so the line the caller prints from error afterwards is
    // seen.
    QuietStderr quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was opened so far. On success the device object takes over both
    // handles, and its constructor needs the context to be current already.
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the sound device could not be started";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context);
}

} // namespace eng
