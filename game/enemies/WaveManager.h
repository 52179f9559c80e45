#pragma once
// Drives the scene's spawners through a sequence of waves: a warm-up countdown, then each
// spawner released with its wave's counts, and the next warm-up once as many characters as
// the wave holds have died. After the last wave the sequence starts again at wave 1.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <vector>

namespace eng {
class AudioSource;
class Text;
} // namespace eng

class FPSPlayer;
class NPCSpawner;

// One wave: index i of each array configures spawner i.
struct MultiDimensionalInt {
    std::vector<int> NpcCounts;
    std::vector<int> NpcLoads;
    std::vector<float> NpcDelay;
    std::vector<eng::Ref<eng::SceneObject>> NpcTypes;
};

class WaveManager : public eng::Component {
public:
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    std::vector<eng::Ref<NPCSpawner>> NpcSpawners;
    std::vector<MultiDimensionalInt> waves;
    float warmupTime = 30.f;
    float startTime = -512.f;
    float countDown = 0.f;
    int NpcsToSpawn = 0;
    int killedNpcs = 0;
    int waveNumber = 0;
    eng::AssetRef waveStartFx, waveEndFx;
    eng::Ref<eng::AudioSource> asource;
    bool fxPlayed = false, fxPlayed2 = false;
    bool lastWave = false;
    // The two labels of the wave display and of the warm-up display; each pair always shows
    // the same text.
    eng::Ref<eng::Text> WaveText, WaveText2;
    eng::Ref<eng::Text> WarmupText, WarmupText2;
    eng::Color tempColor = eng::Color::white(), tempColor2 = eng::Color::white();
    bool waveBegins = false;   // "INCOMING WAVE" is shown
    bool waveComplete = false; // "WAVE COMPLETE" is shown

    void StartWave();
    // The wave label's text for the current counts.
    void ShowWaveText();
    void ShowWarmupText();

    void start() override;
    void fixed_update() override;

private:
    eng::Routine WaveRoutine();
    eng::Routine FadeWarmupText();
    void ApplyWarmupColors();
};
