/*
 * Keeps the clip library, the audio clock and the list of sounding sources, and drives the
 * optional device from them. A source enters the list through track and leaves it in update, once
 * its advance reports that nothing sounds, so tracked_ on the source and its place in active_ have
 * to change together. Each clip stays at one address under its name, and its samples are loaded
 * only when a device is there, on request or in one pass when open_device succeeds. In a frame the
 * clock moves first, then the sources, and the device is told last.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace eng {

AudioSystem::AudioSystem() {
    active_.reserve(64);
    for (const SynthSound& s : synth_sounds())
        add_clip(s.name, s.length, synth_rate);
}

AudioSystem::~AudioSystem() {
    // Sources still sounding (a persistent scene) stop before the device goes.
    for (auto& ref : active_)
        if (AudioSource* s = ref.get()) s->tracked_ = false;
    active_.clear();
    device_.reset();
}

bool AudioSystem::open_device(DeviceOpener opener) {
    if (device_) return true;
    std::string error;
    device_ = opener(error);
    if (!device_) {
        std::fprintf(stderr, "audio: %s; the game runs silent\n", error.c_str());
        return false;
    }
    for (auto& [name, c] : clips_)
        load_samples(*c);
    return true;
}

// loaded is set before the attempt, so a name with neither a recipe nor a readable file is tried
// once and not on every request. A synthesised name wins over a file at the same path, and its
// length is worked out again from the sample count.
void AudioSystem::load_samples(AudioClip& c) {
    if (!device_ || c.loaded) return;
    c.loaded = true;
    if (synthesise(c.name, c.samples)) {
        c.frequency = synth_rate;
        c.channels = 1;
        c.length = static_cast<float>(c.samples.size()) / static_cast<float>(synth_rate);
    } else if (Engine::exists()) {
        std::string file = Engine::current().asset_path(c.name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) read_wav(file, c);
    }
    device_->prepare(c);
}

void AudioSystem::set_listener_volume(float volume) {
    listener_volume_ = std::clamp(volume, 0.f, 1.f);
}

const AudioClip* AudioSystem::clip(const AssetRef& asset) {
    return clip(std::string_view(asset.path));
}

const AudioClip* AudioSystem::clip(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto it = clips_.find(path); it != clips_.end()) {
        if (device_ && !it->second->loaded) load_samples(*it->second);
        return it->second.get();
    }
    auto made = std::make_unique<AudioClip>();
    made->name = std::string(path);
    if (Engine::exists()) {
        std::string file = Engine::current().asset_path(made->name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) read_wav_info(file, *made);
    }
    AudioClip* out = made.get();
    clips_.emplace(made->name, std::move(made));
    load_samples(*out);
    return out;
}

const AudioClip* AudioSystem::add_clip(std::string name, float length_seconds, int frequency) {
    auto& slot = clips_[name];
    if (!slot) slot = std::make_unique<AudioClip>();
    // Sources hold clip pointers, so a replaced clip is updated in place.
    slot->name = std::move(name);
    slot->length = std::max(length_seconds, 0.f);
    slot->frequency = frequency;
    slot->channels = 1;
    // A clip named in code has no samples of its own unless it is one of the synthesised set.
    slot->samples.clear();
    // Zero makes prepare build a fresh buffer; it returns at once for a clip that still has one.
    slot->buffer = 0;
    slot->loaded = false;
    load_samples(*slot);
    return slot.get();
}

void AudioSystem::track(AudioSource& source) {
    if (source.tracked_) return;
    source.tracked_ = true;
    active_.push_back(Ref<AudioSource>(&source));
}

void AudioSystem::update(float, float unscaled_delta) {
    double before = clock_;
    clock_ += std::max(unscaled_delta, 0.f);
    if (Engine::exists()) Engine::current().time().audio_time = clock_;
    // A finished source is overwritten by the last one and i stays put, so the one moved in is
    // advanced in this same frame. The order of active_ is not kept.
    for (size_t i = 0; i < active_.size();) {
        AudioSource* s = active_[i].get();
        if (s && s->advance(before, clock_)) {
            ++i;
            continue;
        }
        if (s) s->tracked_ = false;
        active_[i] = std::move(active_.back());
        active_.pop_back();
    }
    if (device_) device_->update(active_, listener_volume_);
}

} // namespace eng
