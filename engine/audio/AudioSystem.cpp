#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <filesystem>

namespace eng {

AudioSystem::AudioSystem() {
    active_.reserve(64);
}
AudioSystem::~AudioSystem() = default;

void AudioSystem::set_listener_volume(float volume) {
    listener_volume_ = std::clamp(volume, 0.f, 1.f);
}

const AudioClip* AudioSystem::clip(const AssetRef& asset) {
    return clip(std::string_view(asset.path));
}

const AudioClip* AudioSystem::clip(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
    auto made = std::make_unique<AudioClip>();
    made->name = std::string(path);
    if (Engine::exists()) {
        std::string file = Engine::current().asset_path(made->name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) read_wav_info(file, *made);
    }
    const AudioClip* out = made.get();
    clips_.emplace(made->name, std::move(made));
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
}

} // namespace eng
