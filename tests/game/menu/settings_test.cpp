// The settings screen: the switches and the slider are stored at once, mirrored into the
// shared flags, and applied to the menu's sound, music and quality preset.
#include "MenuFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {

// Flips the settings widgets and checks that the profile, the static flags in PlayerPref and the
// engine's sources or renderer follow without an extra save step. Opening the menu again runs the
// other direction, from the profile to the flags and widgets. The tests use two ways to change a
// switch: toggle acts as a tap and does nothing while the screen is hidden, whereas set_is_on
// works there too. The quality preset is the one setting where the switch and the start give
// different results for the same stored value.
class SettingsTest : public MenuTest {
public:
    eng::Toggle& Switch(const char* name) { return On<eng::Toggle>(std::string("/Canvas/Setting/") + name); }
    // The background image marks the off state: it is enabled while the switch is off and disabled
    // while it is on.
    bool BackgroundShown(const char* name) {
        return On<eng::Image>(std::string("/Canvas/Setting/") + name + "/Background").enabled();
    }
    float Volume(const char* source) { return On<eng::AudioSource>(std::string("/Sounds/") + source).volume; }
};

TEST_F(SettingsTest, EachSwitchIsStoredAndMirroredAtOnce) {
    struct Case {
        const char* name;
        const char* key;
        bool* flag;
    };
    const Case cases[] = {
        {"Sound", "sound", &PlayerPref::IsSoundOn},
        {"Music", "music", &PlayerPref::IsMusicOn},
        {"AutoShoot", "autoshoot", &PlayerPref::AutoFire},
        {"Quality", "lowquality", &PlayerPref::IsQualityLow},
    };
    OpenMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Switch(c.name).is_on);
        EXPECT_FALSE(BackgroundShown(c.name));
        Switch(c.name).toggle(); // hidden switches take no taps
        EXPECT_TRUE(Switch(c.name).is_on);
        // The screen is opened for each case and left at its end, so the next case again starts
        // with hidden switches.
        Click("/Canvas/MainMenu/BtnSetting");
        Switch(c.name).toggle();
        EXPECT_EQ(store().get_int(c.key), 0);
        EXPECT_FALSE(*c.flag);
        EXPECT_TRUE(BackgroundShown(c.name));
        Switch(c.name).toggle();
        EXPECT_EQ(store().get_int(c.key), 1);
        EXPECT_TRUE(*c.flag);
        EXPECT_FALSE(BackgroundShown(c.name));
        Switch(c.name).toggle(); // left off for the next start
        Back();
        Seconds(0.5f);
    }
    // The next menu start loads what was stored.
    PlayerPref::IsSoundOn = PlayerPref::IsMusicOn = PlayerPref::AutoFire = PlayerPref::IsQualityLow = true;
    OpenMenu();
    for (const Case& c : cases) {
        EXPECT_FALSE(*c.flag) << c.name;
        EXPECT_FALSE(Switch(c.name).is_on) << c.name;
    }
}

TEST_F(SettingsTest, SoundSilencesTheMenusSources) {
    OpenMenu();
    EXPECT_FLOAT_EQ(Volume("Click"), 1.f);
    EXPECT_FLOAT_EQ(Volume("Counting"), 1.f);
    EXPECT_FLOAT_EQ(Volume("Fire"), 0.1f);
    Switch("Sound").set_is_on(false);
    for (const char* s : {"Music", "Click", "Counting", "Fire"})
        EXPECT_FLOAT_EQ(Volume(s), 0.f) << s;
    Switch("Sound").set_is_on(true);
    EXPECT_FLOAT_EQ(Volume("Click"), 1.f);
    // The fire source has to return to its own 0.1, not to the full volume of the others.
    EXPECT_FLOAT_EQ(Volume("Fire"), 0.1f);
    store().set_int("sound", 0);
    OpenMenu();
    EXPECT_FALSE(PlayerPref::IsSoundOn);
    EXPECT_FLOAT_EQ(Volume("Click"), 0.f);
}

TEST_F(SettingsTest, TheQualitySwitchAndTheMenuStartChooseOppositePresets) {
    OpenMenu();
    eng::Renderer& r = engine().renderer();
    EXPECT_EQ(r.quality_level(), 3);
    Switch("Quality").set_is_on(false);
    EXPECT_EQ(store().get_int("lowquality"), 0);
    // With the switch on, the start chose 3. Turning it off also gives 3 and turning it on gives
    // 4, so the level changes only at the second flip.
    EXPECT_EQ(r.quality_level(), 3);
    Switch("Quality").set_is_on(true);
    EXPECT_EQ(r.quality_level(), 4);
    Switch("Quality").set_is_on(false);
    // The level is 3 again just before this start, so the 4 below comes from the start reading a
    // stored 0.
    OpenMenu();
    EXPECT_EQ(r.quality_level(), 4);
    EXPECT_FALSE(PlayerPref::IsQualityLow);
}

TEST_F(SettingsTest, MusicResumesFromWhereItPaused) {
    OpenMenu();
    auto& music = On<eng::AudioSource>("/Sounds/Music");
    ASSERT_TRUE(music.is_playing());
    Seconds(0.5f);
    Switch("Music").set_is_on(false);
    EXPECT_TRUE(music.is_paused());
    const float at = music.time;
    // Half a second has played. The loose bound only makes sure that the position is well away
    // from the beginning.
    EXPECT_GT(at, 0.3f);
    Seconds(0.5f);
    Switch("Music").set_is_on(true);
    EXPECT_TRUE(music.is_playing());
    // No frame runs between resuming and this check, so the position must equal the paused one. A
    // restart would give 0.
    EXPECT_FLOAT_EQ(music.time, at);
    store().set_int("music", 0);
    OpenMenu();
    EXPECT_FALSE(On<eng::AudioSource>("/Sounds/Music").is_playing());
}

TEST_F(SettingsTest, TheSensitivitySliderIsStored) {
    store().set_float("sensivity", 2.25f);
    store().set_int("sound", 1); // settings already written once
    OpenMenu();
    EXPECT_FLOAT_EQ(PlayerPref::Sensitivity, 2.25f);
    auto& slider = On<eng::Slider>("/Canvas/Setting/Sensitivity");
    EXPECT_FLOAT_EQ(slider.value, 2.25f);
    EXPECT_FALSE(store().has_key("music")); // the defaults are written only with "sound"
    slider.set_value(0.5f);
    // The shared value and the profile both change within set_value, without leaving the screen.
    EXPECT_FLOAT_EQ(PlayerPref::Sensitivity, 0.5f);
    EXPECT_FLOAT_EQ(store().get_float("sensivity"), 0.5f);
}

} // namespace
