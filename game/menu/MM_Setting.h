#pragma once
// The settings screen: sound, music, auto-fire and low-quality switches and the look
// sensitivity slider. Each change is stored in the profile at once and mirrored into the
// shared flags the missions read; sound and music are also applied to the menu's own
// sources and the quality switch to the renderer's preset.
//
// When it starts (with the menu) it writes the five defaults if the profile has no "sound"
// entry yet, then loads and applies all five.
#include "engine/core/Component.h"

#include <vector>

namespace eng {
class AudioSource;
class Slider;
class Toggle;
} // namespace eng

class MM_Setting : public eng::Component {
public:
    eng::Ref<eng::Toggle> sound;
    eng::Ref<eng::Toggle> music;
    eng::Ref<eng::Toggle> quality;
    eng::Ref<eng::Toggle> auto_shoot;
    eng::Ref<eng::Slider> sensitivity;
    eng::Ref<eng::AudioSource> bbmusic;
    eng::Ref<eng::SceneObject> OBSound;
    std::vector<eng::Ref<eng::SceneObject>> ObSound_no; // OBSound and everything below it

    void defaultsetting();
    void Sound(bool value);
    void Music(bool value);
    void Quality(bool value);
    void Auto_shoot(bool value);
    void ValueChangeCheck();

    void awake() override;

private:
    void SetSoundVolumes(bool on);
};
