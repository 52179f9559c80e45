#pragma once
// A time bomb to defuse, an extra task of a timed mission. It shows the mission's time limit
// counting down on its 3D timer (never below 00:00; running out is the mission clock's
// business, so the bomb itself never goes off). Aiming at it from less than 6 m, with the
// 5 m aiming ray on the bomb, defuses it: a bar of six dashes runs down in 3 s. Looking away
// pauses the bar; looking back resumes from where it stopped, in proportionally less time.
// A defused bomb counts one extra task and shows "Diffuse Bomb  n/total".
#include "engine/core/Component.h"

#include <cstdint>

namespace eng {
class AudioSource;
class Camera;
class TextMesh;
} // namespace eng

class TimeBomb : public eng::Component {
public:
    eng::Ref<eng::TextMesh> TxtTimeBump;
    float RemainingTime = 5.f; // seconds; the mission's limit from 0.05 s after start
    float minutes = 0;
    float seconds = 0;
    float timer = 0; // seconds elapsed on this bomb
    float temp = 0;  // seconds left
    eng::Ref<eng::AudioSource> AsBombDifuse;
    bool IsDifuseBump = false;
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<eng::SceneObject> SparkEffect;
    eng::Ref<eng::SceneObject> TxtDiffuse;
    eng::Ref<eng::TextMesh> Bar;
    eng::Ref<eng::AudioSource> aSource;
    float defusetime = 6.f; // defusing progress, down from 6 to 1
    float playerDistance = 0;
    eng::Ref<eng::SceneObject> Target; // the aiming camera's object
    float vl = 0;
    eng::Ref<eng::SceneObject> MMIcon;
    bool IsStartDufusingBomp = false;

    void settime();
    void UpdateDefusingBomb(float value);
    void EndDefusingBomb();
    void EndBomb();
    void StartDefusingBomb();

    void start() override;
    void update() override;

private:
    void ShowCountdown();
    bool AimedAt() const;

    uint32_t defuseTween_ = 0;
    int shownSeconds_ = -1; // whole seconds on the timer, so it is written once a second
};
