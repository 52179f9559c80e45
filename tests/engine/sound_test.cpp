// The synthesised sound set and the OpenAL device. OpenAL Soft's "null" driver mixes
// without a sound card, so the real device path runs on any machine. OpenAL reads its
// driver list once per process, so this program uses that driver throughout, and a
// machine with no device at all is a device opener that finds none.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "tests/support/Harness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Before anything in the program opens OpenAL.
const bool null_driver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

TEST(SoundBankTest, EverySoundIsMadeAtItsLengthAudibleAndTheSameEachTime) {
    test::Harness h;
    const char* expected[] = {"sounds/shot_rifle",     "sounds/reload",     "sounds/empty_click",
                              "sounds/footstep_metal", "sounds/explosion",  "sounds/ricochet",
                              "sounds/pain",           "sounds/ui_click",   "sounds/ui_tick",
                              "sounds/typing",         "sounds/music_menu", "sounds/music_mission"};
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        // Headless, the clip is known by name with its real length, without samples.
        const eng::AudioClip* clip = h.engine.audio().clip(eng::AssetRef{name});
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->samples.empty());
        std::vector<int16_t> a, b;
        ASSERT_TRUE(eng::synthesise(name, a));
        EXPECT_EQ(a.size(), static_cast<size_t>(clip->length * eng::synth_rate));
        double energy = 0;
        int peak = 0;
        for (int16_t s : a) {
            energy += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(std::sqrt(energy / static_cast<double>(a.size())), 300.0);
        EXPECT_LT(peak, 32767);
        eng::synthesise(name, b);
        EXPECT_EQ(a, b);
    }
    EXPECT_GE(eng::synth_sounds().size(), 20u);
    std::vector<int16_t> none;
    EXPECT_FALSE(eng::synthesise("sounds/not_a_sound", none));
}

TEST(SoundDeviceTest, WithoutADeviceTheGameRunsSilentAndTheSame) {
    test::Harness h;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(h.engine.audio().open_device([](std::string& error) -> std::unique_ptr<eng::AudioDevice> {
        error = "no sound device";
        return nullptr;
    }));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "audio: no sound device; the game runs silent\n");
    EXPECT_EQ(h.engine.audio().device(), nullptr);
    h.load_text(
        R"({"objects": [{"name": "Gun", "components": [{"type": "AudioSource", "clip": "sounds/reload"}]}]})");
    auto* s = h.component<eng::AudioSource>("Gun");
    s->play();
    h.seconds(0.5f);
    EXPECT_TRUE(s->is_playing());
    EXPECT_NEAR(s->time, 0.5f, 0.02f);
}

TEST(SoundDeviceTest, AScheduledSoundStartsOnTheAudioClockOnTheDevice) {
    ASSERT_TRUE(null_driver);
    test::Harness h;
    ASSERT_TRUE(h.engine.audio().open_device());
    eng::AudioDevice* device = h.engine.audio().device();
    ASSERT_TRUE(device);
    h.load_text(R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "sounds/music_menu", "loop": true}]}]})");
    auto* s = h.component<eng::AudioSource>("Radio");
    const eng::AudioClip* clip = h.engine.audio().clip(s->clip);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->samples.empty()); // made when the device opened
    EXPECT_NE(clip->buffer, 0u);

    s->play_scheduled(h.engine.audio().clock() + 0.25);
    h.seconds(0.1f);
    EXPECT_TRUE(s->is_scheduled());
    EXPECT_FALSE(device->sounding(*s));
    h.seconds(0.2f);
    EXPECT_FALSE(s->is_scheduled());
    EXPECT_TRUE(device->sounding(*s));

    s->pause();
    EXPECT_FALSE(device->sounding(*s));
    s->unpause();
    EXPECT_TRUE(device->sounding(*s));
    s->stop();
    EXPECT_FALSE(device->sounding(*s));

    // A one-shot of a synthesised sound, and a clip with no samples (named in code), are
    // both fine to play on the device.
    s->play_one_shot(eng::AssetRef{"sounds/ui_click"});
    h.engine.audio().add_clip("code/beep", 0.3f);
    s->clip = eng::AssetRef{"code/beep"};
    s->play();
    EXPECT_TRUE(s->is_playing());
    EXPECT_FALSE(device->sounding(*s));
    h.frames(2);
}

} // namespace
