/*
 * Tracks what a source is playing on the audio clock and passes each change on to the sound device
 * when there is one. Starting a clip or a one-shot looks it up in the audio system and calls
 * track; advance then moves the times from one clock reading to the next and returns whether the
 * source still needs advancing. Pausing is a flag apart from the state, and covers the clip and
 * its one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

const ComponentRegistration<AudioSource> reg("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("spatial_blend", &AudioSource::spatial_blend)
        .field("min_distance", &AudioSource::min_distance)
        .field("max_distance", &AudioSource::max_distance)
        .field("mute", &AudioSource::mute)
        .op("play", &AudioSource::play)
        .op("pause", &AudioSource::pause)
        .op("unpause", &AudioSource::unpause)
        .op("stop", &AudioSource::stop);
});

AudioSystem& audio() {
    return Engine::current().audio();
}

// Checks for the engine first because the destructor comes through here and may run when no engine
// exists.
AudioDevice* device() {
    return Engine::exists() ? Engine::current().audio().device() : nullptr;
}

} // namespace

// Restarts from the beginning even if the clip is already playing. One-shots in progress keep
// their voices.
void AudioSource::begin_clip() {
    playing_ = audio().clip(clip);
    time = 0.f;
    paused_ = false;
    if (!playing_) {
        state_ = State::stopped;
        return;
    }
    state_ = State::playing;
    audio().track(*this);
    if (AudioDevice* d = device()) d->play(*this, *playing_, 0.f);
}

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    begin_clip();
}

// The device is not told yet; advance starts it once the clock reaches the given time.
void AudioSource::play_scheduled(double audio_time) {
    if (!is_active_and_enabled()) return;
    playing_ = audio().clip(clip);
    if (!playing_) return;
    time = 0.f;
    paused_ = false;
    state_ = State::scheduled;
    scheduled_at_ = audio_time;
    audio().track(*this);
}

void AudioSource::play_one_shot(const AssetRef& shot, float volume_scale) {
    if (!is_active_and_enabled()) return;
    const AudioClip* c = audio().clip(shot);
    if (!c) return;
    // A full set of voices gives up the one that has played longest.
    int slot = shot_count_;
    if (shot_count_ == max_one_shots) {
        slot = 0;
        for (int i = 1; i < shot_count_; ++i)
            if (shots_[i].time > shots_[slot].time) slot = i;
    } else {
        ++shot_count_;
    }
    shots_[slot] = Voice{c, 0.f, volume_scale};
    // A paused source is left untracked, since advance would drop it again; unpause tracks it
    // later. The device starts the shot regardless, so it is paused again just below.
    if (!paused_) audio().track(*this);
    if (AudioDevice* d = device()) {
        d->one_shot(*this, *c, volume_scale);
        if (paused_) d->pause(*this);
    }
}

void AudioSource::pause() {
    // With nothing to play the flag stays clear, so a later start is not held back.
    if (state_ == State::stopped && shot_count_ == 0) return;
    paused_ = true;
    if (AudioDevice* d = device()) d->pause(*this);
}

void AudioSource::unpause() {
    if (!paused_) return;
    paused_ = false;
    if (state_ != State::stopped || shot_count_ > 0) audio().track(*this);
    if (AudioDevice* d = device()) d->resume(*this);
}

void AudioSource::stop() {
    state_ = State::stopped;
    paused_ = false;
    time = 0.f;
    shot_count_ = 0;
    if (AudioDevice* d = device()) d->stop(*this);
}

AudioSource::~AudioSource() {
    if (AudioDevice* d = device()) d->forget(*this);
}

bool AudioSource::is_playing() const {
    return !paused_ && (state_ != State::stopped || shot_count_ > 0);
}

// Measures the clip now assigned, which may differ from the one still playing.
float AudioSource::clip_length() const {
    if (clip.path.empty() || !Engine::exists()) return 0.f;
    const AudioClip* c = audio().clip(clip);
    return c ? c->length : 0.f;
}

float AudioSource::effective_volume() const {
    if (mute) return 0.f;
    return volume * (Engine::exists() ? audio().listener_volume() : 1.f);
}

void AudioSource::on_enable() {
    if (play_on_awake && !clip.path.empty()) begin_clip();
}

void AudioSource::on_disable() {
    stop();
}

bool AudioSource::advance(double clock_before, double clock_after) {
    if (paused_) return false; // unpause puts it back on the device's list
    // A negative pitch counts as 0, so time stands still instead of running backwards.
    const float rate = std::max(pitch, 0.f);
    const float dt = static_cast<float>(clock_after - clock_before) * rate;

    for (int i = 0; i < shot_count_;) {
        shots_[i].time += dt;
        if (shots_[i].time >= shots_[i].clip->length)
            shots_[i] = shots_[--shot_count_];
        else
            ++i;
    }

    if (state_ == State::scheduled) {
        if (clock_after < scheduled_at_) return true;
        // Started part-way through this frame: only the part after the start has played.
        state_ = State::playing;
        // With a start at 10.00 and a frame from 9.99 to 10.02, 0.02 seconds have played, or 0.04
        // at pitch 2. If the start passed during a pause, the frame's beginning counts instead, so
        // the clip still plays from its start.
        time = static_cast<float>(clock_after - std::max(scheduled_at_, clock_before)) * rate;
        if (AudioDevice* d = device(); d && playing_) d->play(*this, *playing_, time);
    } else if (state_ == State::playing) {
        time += dt;
    }

    if (state_ == State::playing && playing_) {
        const float length = playing_->length;
        if (time >= length) {
            if (loop && length > 0.f) {
                // Keeps the overshoot so loops stay in time: 2.03 in a 2 second clip becomes 0.03.
                // A clip of zero length stops even when looping, as fmod by zero gives no number.
                time = std::fmod(time, length);
            } else {
                state_ = State::stopped;
                time = 0.f;
            }
        }
    }
    return state_ != State::stopped || shot_count_ > 0;
}

} // namespace eng
