/*
 * Keeps each setting in step in several places: the widget, the profile, the PlayerPref flag and,
 * for some, the live audio sources or the renderer. awake() gathers the sound objects, attaches
 * the listeners and then calls defaultsetting(), which carries values from the profile to the
 * widgets and flags. After that the flow runs the other way, from a widget through its handler to
 * the flag and the profile. The sound objects must be collected before any volume is applied.
 */
#include "game/menu/MM_Setting.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<MM_Setting> reg("MM_Setting", [](auto& t) {
    t.field("sound", &MM_Setting::sound)
        .field("music", &MM_Setting::music)
        .field("quality", &MM_Setting::quality)
        .field("auto_shoot", &MM_Setting::auto_shoot)
        .field("sensitivity", &MM_Setting::sensitivity)
        .field("bbmusic", &MM_Setting::bbmusic)
        .field("OBSound", &MM_Setting::OBSound)
        .field("ObSound_no", &MM_Setting::ObSound_no)
        .op("defaultsetting", &MM_Setting::defaultsetting)
        .op("Sound", &MM_Setting::Sound)
        .op("Music", &MM_Setting::Music)
        .op("Quality", &MM_Setting::Quality)
        .op("Auto_shoot", &MM_Setting::Auto_shoot)
        .op("ValueChangeCheck", &MM_Setting::ValueChangeCheck);
});

// The renderer's presets the quality switch chooses between.
constexpr int FastQuality = 3;
constexpr int FullQuality = 4;

eng::ProfileStore& Profile() {
    return eng::Engine::current().store();
}

void SetQualityLevel(int level) {
    eng::Engine::current().renderer().set_quality_level(level);
}

// Walks depth first and adds the object itself before its children, so the list starts with the
// root and covers every level below it.
void Collect(eng::SceneObject& obj, std::vector<eng::Ref<eng::SceneObject>>& out) {
    out.push_back(&obj);
    for (eng::SceneObject* child : obj.children())
        Collect(*child, out);
}

// The switch's "Background" picture shows only while the switch is off.
void SetBackground(const eng::Ref<eng::Toggle>& toggle, bool on) {
    // A switch without a "Background" child, or one whose child has no image, is skipped quietly.
    if (!toggle) return;
    if (eng::SceneObject* bg = toggle->object().find_child("Background"))
        if (auto* image = bg->get_component<eng::Image>()) image->set_enabled(!on);
}

void SetToggle(const eng::Ref<eng::Toggle>& toggle, bool on) {
    if (toggle) toggle->set_is_on(on);
}

} // namespace

void MM_Setting::awake() {
    // The list is also a registered field and may arrive filled; clearing it avoids stale or
    // doubled entries.
    ObSound_no.clear();
    if (OBSound) Collect(*OBSound, ObSound_no);
    // The listeners are attached before the stored values are applied, so a switch that moves
    // during defaultsetting() can already reach its handler.
    if (sound) sound->add_listener(*this, [this](bool v) { Sound(v); });
    if (music) music->add_listener(*this, [this](bool v) { Music(v); });
    if (quality) quality->add_listener(*this, [this](bool v) { Quality(v); });
    if (auto_shoot) auto_shoot->add_listener(*this, [this](bool v) { Auto_shoot(v); });
    if (sensitivity) sensitivity->add_listener(*this, [this](float) { ValueChangeCheck(); });
    defaultsetting();
}

void MM_Setting::SetSoundVolumes(bool on) {
    for (const auto& obj : ObSound_no) {
        // An object collected at the start may be gone by the time a switch is moved, so each
        // reference is tested.
        if (!obj) continue;
        // Switched off, every source gets 0. Switched on, an object named "Fire" gets 0.1 and the
        // others get 1, so volumes set in the scene are overwritten.
        if (auto* source = obj->get_component<eng::AudioSource>())
            source->volume = !on ? 0.f : obj->name() == "Fire" ? 0.1f : 1.f;
    }
}

void MM_Setting::defaultsetting() {
    eng::ProfileStore& store = Profile();
    // The "sound" entry stands for the whole set: if it is missing, all five values are written,
    // including any of the other four that already exist.
    if (!store.has_key(ProfileKey::sound)) {
        store.set_int(ProfileKey::sound, 1);
        store.set_int(ProfileKey::music, 1);
        store.set_int(ProfileKey::autoshoot, 1);
        store.set_int(ProfileKey::lowquality, 1);
        store.set_float(ProfileKey::sensivity, 1.f);
    }

    // Just the value 1 counts as on; any other number is treated as off. The music, auto-fire and
    // quality entries follow the same rule.
    if (store.get_int(ProfileKey::sound) == 1) {
        PlayerPref::IsSoundOn = true;
        SetToggle(sound, true);
        SetBackground(sound, true);
        SetSoundVolumes(true);
    } else {
        PlayerPref::IsSoundOn = false;
        SetToggle(sound, false);
        SetSoundVolumes(false);
    }

    if (store.get_int(ProfileKey::music) == 1) {
        PlayerPref::IsMusicOn = true;
        SetToggle(music, true);
        SetBackground(music, true);
        if (bbmusic) bbmusic->play();
    } else {
        PlayerPref::IsMusicOn = false;
        SetToggle(music, false);
        // This stops the track, while Music() pauses it, so a track silenced here starts from the
        // beginning when the switch is turned on.
        if (bbmusic) bbmusic->stop();
    }

    if (store.get_int(ProfileKey::autoshoot) == 1) {
        PlayerPref::AutoFire = true;
        SetToggle(auto_shoot, true);
        SetBackground(auto_shoot, true);
    } else {
        PlayerPref::AutoFire = false;
        SetToggle(auto_shoot, false);
    }

    // The menu start maps "lowquality" = 1 to the fast preset; the switch's own handler maps
    // the other way round, so the preset chosen here comes after the switch has moved.
    if (store.get_int(ProfileKey::lowquality) == 1) {
        PlayerPref::IsQualityLow = true;
        SetToggle(quality, true);
        SetBackground(quality, true);
        SetQualityLevel(FastQuality);
    } else {
        SetQualityLevel(FullQuality);
        PlayerPref::IsQualityLow = false;
        SetToggle(quality, false);
    }

    // The shared value is set directly from the profile, so missions get the sensitivity even when
    // the slider is not set.
    PlayerPref::Sensitivity = store.get_float(ProfileKey::sensivity);
    if (sensitivity) sensitivity->set_value(PlayerPref::Sensitivity);
}

void MM_Setting::Sound(bool value) {
    SetBackground(sound, value);
    PlayerPref::IsSoundOn = value;
    Profile().set_int(ProfileKey::sound, value ? 1 : 0);
    SetSoundVolumes(value);
}

void MM_Setting::Music(bool value) {
    SetBackground(music, value);
    PlayerPref::IsMusicOn = value;
    Profile().set_int(ProfileKey::music, value ? 1 : 0);
    // The flag and the profile are already updated at this point, so the choice is kept even
    // without a music source.
    if (!bbmusic) return;
    if (!value) {
        // Pausing keeps the position for the unpause below. The last branch covers a source that
        // is neither paused nor playing, and one already playing is left alone so that it does not
        // restart.
        bbmusic->pause();
    } else if (bbmusic->is_paused()) {
        bbmusic->unpause(); // on from where it paused
    } else if (!bbmusic->is_playing()) {
        bbmusic->play();
    }
}

void MM_Setting::Quality(bool value) {
    SetBackground(quality, value);
    PlayerPref::IsQualityLow = value;
    Profile().set_int(ProfileKey::lowquality, value ? 1 : 0);
    SetQualityLevel(value ? FullQuality : FastQuality);
}

// Nothing in the menu fires a gun, so this handler has no live object to update: the flag and the
// stored value are its whole effect.
void MM_Setting::Auto_shoot(bool value) {
    SetBackground(auto_shoot, value);
    PlayerPref::AutoFire = value;
    Profile().set_int(ProfileKey::autoshoot, value ? 1 : 0);
}

void MM_Setting::ValueChangeCheck() {
    // The value is read from the slider and not from the listener's argument, which lets the
    // registered operation call this method without one.
    if (!sensitivity) return;
    PlayerPref::Sensitivity = sensitivity->value;
    Profile().set_float(ProfileKey::sensivity, PlayerPref::Sensitivity);
}
