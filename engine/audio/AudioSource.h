#pragma once
// A sound emitter on an object. One clip plays at a time from `time` (seconds into it);
// one-shots sound over it without disturbing it. Playback follows the audio clock, which is
// real time: a paused game (time scale 0) does not pause sources; pause() does.
//
// Disabling the component or hiding its object stops it; `play_on_awake` starts the clip
// each time the source is enabled.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <array>

namespace eng {

struct AudioClip;

class AudioSource : public Component {
public:
    AssetRef clip;
    float volume = 1.f;
    float pitch = 1.f; // playback speed: 2 plays twice as fast
    bool loop = false;
    bool play_on_awake = false;
    float spatial_blend = 0.f; // 0 flat, 1 fully positional
    float min_distance = 1.f;
    float max_distance = 500.f;
    bool mute = false;

    // Playback position in the current clip, seconds. Writable, to seek.
    float time = 0.f;

    // Plays `clip` from its start. Nothing happens without a clip or while the source is
    // not active and enabled.
    void play();
    void pause(); // holds the position (and any one-shots) until unpause
    void unpause();
    void stop(); // also silences one-shots; the position returns to 0
    // Sounds `shot` once at `volume_scale` × volume, over whatever is playing.
    void play_one_shot(const AssetRef& shot, float volume_scale = 1.f);
    // Starts `clip` from its start when the audio clock reaches `audio_time`.
    void play_scheduled(double audio_time);

    // Playing, waiting for a scheduled start, or sounding a one-shot, and not paused.
    bool is_playing() const;
    bool is_paused() const { return paused_; }
    bool is_scheduled() const { return state_ == State::scheduled; }
    int one_shots_sounding() const { return shot_count_; }
    // Length of `clip` in seconds; 0 without one.
    float clip_length() const;
    // What the listener hears of the clip: volume × global volume, 0 when muted.
    float effective_volume() const;

    void on_enable() override;
    void on_disable() override;
    ~AudioSource() override;

private:
    friend class AudioSystem;
    enum class State { stopped, scheduled, playing };
    void begin_clip();
    // Moves playback on from `clock_before` to `clock_after`; false once nothing sounds.
    bool advance(double clock_before, double clock_after);

    struct Voice {
        const AudioClip* clip = nullptr;
        float time = 0.f;
        float volume = 1.f;
    };
    static constexpr int max_one_shots = 8;

    State state_ = State::stopped;
    bool paused_ = false;
    bool tracked_ = false;
    double scheduled_at_ = 0;
    const AudioClip* playing_ = nullptr;
    std::array<Voice, max_one_shots> shots_{};
    int shot_count_ = 0;
};

} // namespace eng
