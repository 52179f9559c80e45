// Audio sources on the headless device: positions, pause and resume, scheduled starts on the
// audio clock, one-shots and the clip library.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/Harness.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Drives audio sources and the clip library through a real engine and checks what they report as
// time is advanced. The fixture registers a clip with a chosen length, so its tests need no sound
// files, and puts a source on a new scene object. A test then starts the source, moves the engine
// on with seconds() or frames(), and reads position and state back. The WAV test builds its own
// engine over a temporary assets directory, because there the lengths come from files on disk.
struct AudioTest : ::testing::Test {
    test::Harness h;
    eng::AudioSystem& audio() { return h.engine.audio(); }
    eng::AudioSource* source(const std::string& clip, float length) {
        audio().add_clip(clip, length);
        // Loads a scene only when none is active. A second load would drop the sources made
        // earlier in the same test.
        if (!h.engine.active_scene()) h.load_text(R"({"objects": []})");
        auto* s = h.engine.active_scene()->create_object("Speaker")->add_component<eng::AudioSource>();
        s->clip = eng::AssetRef{clip};
        return s;
    }
};

TEST_F(AudioTest, PauseHoldsThePositionAndUnpauseGoesOnFromIt) {
    auto* music = source("music/mission", 10.f);
    EXPECT_FLOAT_EQ(music->clip_length(), 10.f);
    music->play();
    EXPECT_TRUE(music->is_playing());
    h.seconds(0.5f);
    EXPECT_NEAR(music->time, 0.5f, 1e-3);

    music->pause();
    EXPECT_TRUE(music->is_paused());
    EXPECT_FALSE(music->is_playing());
    h.seconds(1.f);
    EXPECT_NEAR(music->time, 0.5f, 1e-3);

    // The second spent paused must not count: 0.5 s before the pause plus 0.25 s after it gives
    // 0.75.
    music->unpause();
    h.seconds(0.25f);
    EXPECT_TRUE(music->is_playing());
    EXPECT_NEAR(music->time, 0.75f, 1e-3);

    // A stopped game (time scale 0) does not stop sound: the pause panel pauses music itself.
    h.engine.time().scale = 0;
    h.seconds(0.25f);
    EXPECT_NEAR(music->time, 1.f, 1e-3);

    music->play(); // from the start again
    EXPECT_FLOAT_EQ(music->time, 0.f);
    // Unlike pause, stop leaves neither state set, so there is nothing to unpause.
    music->stop();
    EXPECT_FALSE(music->is_playing());
    EXPECT_FALSE(music->is_paused());
}

TEST_F(AudioTest, ClipsEndOrLoopAndPitchSetsTheSpeed) {
    auto* once = source("fx/beep", 1.f);
    once->play();
    // Runs past the end of the 1 s clip. A finished source goes back to position 0 instead of
    // resting at the clip's length.
    h.seconds(1.1f);
    EXPECT_FALSE(once->is_playing());
    EXPECT_FLOAT_EQ(once->time, 0.f);

    auto* looped = source("fx/hum", 1.f);
    looped->loop = true;
    looped->pitch = 2.f;
    looped->play();
    h.seconds(0.75f); // 1.5 s of clip at double speed
    EXPECT_TRUE(looped->is_playing());
    // The position wraps by the clip's length: 0.75 s at pitch 2 is 1.5 s of clip, less one full
    // pass of 1 s.
    EXPECT_NEAR(looped->time, 0.5f, 1e-3);
}

TEST_F(AudioTest, ScheduledStartWaitsForTheAudioClock) {
    auto* shot = source("fx/fire", 2.f);
    h.frames(3);
    EXPECT_DOUBLE_EQ(h.engine.time().audio_time, audio().clock());

    // Between frames, ahead of the clock by a time that falls inside a frame.
    const double start = audio().clock() + 0.21;
    shot->play_scheduled(start);
    EXPECT_TRUE(shot->is_scheduled());
    // 0.2 s of the 0.21 s delay has gone by, so the start is still 0.01 s away and falls within
    // the next frame.
    h.seconds(0.2f);
    EXPECT_TRUE(shot->is_scheduled());
    EXPECT_FLOAT_EQ(shot->time, 0.f);

    // The paused game does not hold back a scheduled start either.
    h.engine.time().scale = 0;
    h.frames(1);
    EXPECT_FALSE(shot->is_scheduled());
    EXPECT_TRUE(shot->is_playing());
    h.frames(5);
    // Only what came after the start has played, to the sample, not to the frame.
    EXPECT_NEAR(shot->time, audio().clock() - start, 1e-4);
    // The time scale is still 0 here, so this also shows that audio_time follows the audio clock
    // and not game time.
    EXPECT_DOUBLE_EQ(h.engine.time().audio_time, audio().clock());
}

TEST_F(AudioTest, OneShotsSoundOverTheClipWithoutMovingIt) {
    auto* gun = source("weapons/reload", 3.f);
    audio().add_clip("weapons/shell", 0.2f);
    // The source's own clip has not been started, so whatever sounds here is the one-shot.
    gun->play_one_shot(eng::AssetRef{"weapons/shell"}, 0.5f);
    EXPECT_TRUE(gun->is_playing()); // a one-shot alone counts as playing
    EXPECT_EQ(gun->one_shots_sounding(), 1);
    // Just longer than the 0.2 s shell clip, so its voice is free again and the source no longer
    // counts as playing.
    h.seconds(0.25f);
    EXPECT_EQ(gun->one_shots_sounding(), 0);
    EXPECT_FALSE(gun->is_playing());

    gun->play();
    h.seconds(0.5f);
    for (int i = 0; i < 12; ++i)
        gun->play_one_shot(eng::AssetRef{"weapons/shell"}); // more than there are voices
    // Twelve were asked for within one frame, and the count stays at the limit of eight voices.
    EXPECT_EQ(gun->one_shots_sounding(), 8);
    EXPECT_NEAR(gun->time, 0.5f, 1e-3);
    EXPECT_EQ(gun->clip.path, "weapons/reload");
    // Stop silences the one-shots as well as the source's own clip.
    gun->stop();
    EXPECT_EQ(gun->one_shots_sounding(), 0);
}

TEST_F(AudioTest, HiddenSourcesStopAndPlayOnAwakeStartsOnEachEnable) {
    auto* siren = source("fx/siren", 5.f);
    siren->play();
    h.seconds(1.f);
    siren->object().set_active(false);
    EXPECT_FALSE(siren->is_playing());
    siren->play(); // a hidden source cannot be played
    EXPECT_FALSE(siren->is_playing());

    // Set only now, so the activation below is the first to start the clip by itself. It starts
    // from 0, not from the 1 s reached before hiding.
    siren->play_on_awake = true;
    siren->object().set_active(true);
    EXPECT_TRUE(siren->is_playing());
    EXPECT_FLOAT_EQ(siren->time, 0.f);
    // Disabling the component alone is enough to stop it; its object stays active.
    siren->set_enabled(false);
    EXPECT_FALSE(siren->is_playing());
}

TEST_F(AudioTest, ListenerVolumeScalesEverySourceAndIsClamped) {
    auto* s = source("fx/x", 1.f);
    s->volume = 0.5f;
    audio().set_listener_volume(0.5f);
    // The two volumes multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(s->effective_volume(), 0.25f);
    audio().set_listener_volume(3.f);
    EXPECT_FLOAT_EQ(audio().listener_volume(), 1.f);
    audio().set_listener_volume(-1.f);
    EXPECT_FLOAT_EQ(s->effective_volume(), 0.f);
    // Back to full volume, so that the 0 below can come only from mute.
    audio().set_listener_volume(1.f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->effective_volume(), 0.f);
}

// Writes a silent 16-bit PCM file, with an extra chunk ahead of the format so that a reader has to
// walk the chunks rather than rely on fixed offsets.
void write_wav(const std::string& path, uint32_t rate, uint16_t channels, uint32_t frames) {
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each sample of each channel: 4000 stereo frames make 16000 bytes.
    const uint32_t data = frames * channels * 2;
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data header, 10 for the LIST chunk, then the samples.
    put32(o, 36 + 10 + data);
    o.write("WAVE", 4);
    o.write("LIST", 4); // a chunk to skip before the format
    put32(o, 2);
    o.write("ab", 2);
    o.write("fmt ", 4);
    put32(o, 16);
    put16(o, 1);
    put16(o, channels);
    put32(o, rate);
    // Bytes per second, then bytes per frame: 32000 and 4 for 8000 Hz stereo.
    put32(o, rate * channels * 2);
    put16(o, static_cast<uint16_t>(channels * 2));
    put16(o, 16);
    o.write("data", 4);
    put32(o, data);
    for (uint32_t i = 0; i < data; ++i)
        o.put(0);
}

TEST(AudioClipTest, LibraryReadsWavLengthsAndGivesUnknownPathsOneSecond) {
    test::TempDir assets;
    std::filesystem::create_directories(assets.path / "sounds");
    write_wav(assets.file("sounds/step.wav"), 8000, 2, 4000);
    { std::ofstream(assets.file("sounds/broken.wav")) << "not a wav file"; }
    // The assets directory is handed over when the harness is built, so the files are written and
    // the config filled in first.
    eng::EngineConfig config;
    config.assets_dir = assets.path.string();
    test::Harness h(config);

    const eng::AudioClip* step = h.engine.audio().clip(eng::AssetRef{"sounds/step.wav"});
    ASSERT_TRUE(step);
    // 4000 frames at 8000 Hz last half a second.
    EXPECT_FLOAT_EQ(step->length, 0.5f);
    EXPECT_EQ(step->channels, 2);
    EXPECT_EQ(step->frequency, 8000);
    EXPECT_EQ(h.engine.audio().clip(eng::AssetRef{"sounds/step.wav"}), step); // loaded once

    EXPECT_FLOAT_EQ(h.engine.audio().clip(eng::AssetRef{"sounds/missing.wav"})->length, 1.f);
    EXPECT_FLOAT_EQ(h.engine.audio().clip(eng::AssetRef{"sounds/broken.wav"})->length, 1.f);
    EXPECT_EQ(h.engine.audio().clip(eng::AssetRef{}), nullptr);
}

} // namespace
