/*
 * Runs a repeating cycle. StartWave() picks the next wave, loads its numbers into the paused
 * spawners and starts WaveRoutine(), which counts down, unpauses them and hands the label over to
 * FadeWarmupText(). From then on the spawners raise killedNpcs themselves and call StartWave()
 * again when it reaches NpcsToSpawn. The routines and StartWave() share the countdown, the label
 * colours and the flags, so StartWave() stops both routines before it resets anything.
 */
#include "game/enemies/WaveManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/enemies/NPCSpawner.h"
#include "game/mission/PlayerPref.h"
#include "game/player/FPSPlayer.h"

#include <cmath>
#include <cstdio>

namespace {

const eng::RecordRegistration<MultiDimensionalInt> waveReg("MultiDimensionalInt", [](auto& t) {
    t.field("NpcCounts", &MultiDimensionalInt::NpcCounts)
        .field("NpcLoads", &MultiDimensionalInt::NpcLoads)
        .field("NpcDelay", &MultiDimensionalInt::NpcDelay)
        .field("NpcTypes", &MultiDimensionalInt::NpcTypes);
});

const eng::ComponentRegistration<WaveManager> reg("WaveManager", [](auto& t) {
    t.field("FPSPlayerComponent", &WaveManager::FPSPlayerComponent)
        .field("NpcSpawners", &WaveManager::NpcSpawners)
        .field("waves", &WaveManager::waves)
        .field("warmupTime", &WaveManager::warmupTime)
        .field("startTime", &WaveManager::startTime)
        .field("countDown", &WaveManager::countDown)
        .field("NpcsToSpawn", &WaveManager::NpcsToSpawn)
        .field("killedNpcs", &WaveManager::killedNpcs)
        .field("waveNumber", &WaveManager::waveNumber)
        .field("waveStartFx", &WaveManager::waveStartFx)
        .field("waveEndFx", &WaveManager::waveEndFx)
        .field("fxPlayed", &WaveManager::fxPlayed)
        .field("fxPlayed2", &WaveManager::fxPlayed2)
        .field("lastWave", &WaveManager::lastWave)
        .field("WaveText", &WaveManager::WaveText)
        .field("WaveText2", &WaveManager::WaveText2)
        .field("WarmupText", &WaveManager::WarmupText)
        .field("WarmupText2", &WaveManager::WarmupText2)
        .field("waveBegins", &WaveManager::waveBegins)
        .field("waveComplete", &WaveManager::waveComplete)
        .op("StartWave", &WaveManager::StartWave);
});

float Now() {
    return static_cast<float>(eng::time().now);
}

// Lets a wave's arrays be shorter than the spawner list: a missing entry yields the fallback
// instead of a read past the end.
template <class T>
T At(const std::vector<T>& v, size_t i, T fallback) {
    return i < v.size() ? v[i] : fallback;
}

void SetBoth(eng::Ref<eng::Text>& a, eng::Ref<eng::Text>& b, const char* text) {
    if (a) a->text = text;
    if (b) b->text = text;
}

} // namespace

void WaveManager::start() {
    if (!FPSPlayerComponent)
        if (eng::SceneObject* p = eng::Engine::current().find("FPS Player"))
            FPSPlayerComponent = p->get_component<FPSPlayer>();
    asource = object().add_component<eng::AudioSource>();
    // No spatial blend, so the wave sounds do not depend on where the manager stands.
    asource->spatial_blend = 0.f;
    // A spawner this manager drives reports its deaths here even if the scene forgot to say so.
    for (auto& s : NpcSpawners)
        if (s && !s->WaveManager) s->WaveManager = this;
    StartWave();
}

void WaveManager::ShowWaveText() {
    char buf[64];
    // With 12 characters in wave 2 and 5 dead, the label reads "Wave 2 - Remaining : 7".
    std::snprintf(buf, sizeof buf, "Wave %d - Remaining : %d", waveNumber, NpcsToSpawn - killedNpcs);
    SetBoth(WaveText, WaveText2, buf);
}

// The flags rank above the number: waveBegins first, then waveComplete, and the countdown only
// when both are off.
void WaveManager::ShowWarmupText() {
    char buf[64];
    if (waveBegins)
        std::snprintf(buf, sizeof buf, "INCOMING WAVE");
    else if (waveComplete)
        std::snprintf(buf, sizeof buf, "WAVE COMPLETE");
    else
        std::snprintf(buf, sizeof buf, "Warmup Time : %d", static_cast<int>(std::nearbyint(countDown)));
    SetBoth(WarmupText, WarmupText2, buf);
}

void WaveManager::ApplyWarmupColors() {
    if (WarmupText) WarmupText->color = tempColor;
    if (WarmupText2) WarmupText2->color = tempColor2;
}

// Moves on to the next wave and prepares it; the spawners stay paused until the countdown releases
// them. With no waves defined it just stops the routines.
void WaveManager::StartWave() {
    // A routine left running would take time off the same countDown as the new one, and an old
    // fade would keep lowering the alpha that is reset below.
    stop_routine("WaveRoutine");
    stop_routine("FadeWarmupText");
    if (waves.empty()) return;
    // A wave cleared before its warm-up texts finished must not leave the release pending.
    fxPlayed = false;
    countDown = warmupTime;
    killedNpcs = 0;
    NpcsToSpawn = 0;
    const int count = static_cast<int>(waves.size());
    // With 3 waves the number goes 0, 1, 2, 3 and back to 1. The return sets lastWave, which tells
    // a wave 1 that follows a cleared wave from the very first one.
    if (waveNumber > count)
        waveNumber = 1;
    else if (waveNumber < count)
        waveNumber += 1;
    else {
        lastWave = true;
        waveNumber = 1;
    }
    tempColor.a = 1.f;
    tempColor2.a = 1.f;
    waveBegins = false;
    if (waveNumber >= 2 || lastWave) {
        // Starts the three seconds for which WaveRoutine() holds the countdown and "WAVE COMPLETE"
        // stays up.
        startTime = Now();
        waveComplete = true;
        // fxPlayed2 is cleared only when a wave is released, so the sound and slow motion come at
        // most once per release. Both depend on waveEndFx being set; the sound also needs the
        // sound preference.
        if (!waveEndFx.path.empty() && !fxPlayed2) {
            if (asource && PlayerPref::IsSoundOn) asource->play_one_shot(waveEndFx, 1.f);
            if (FPSPlayerComponent) FPSPlayerComponent->ActivateBulletTime(1.f);
            fxPlayed2 = true;
        }
        lastWave = false;
    }
    // waveNumber counts from 1, the array from 0.
    const MultiDimensionalInt& w = waves[static_cast<size_t>(waveNumber - 1)];
    for (size_t i = 0; i < NpcSpawners.size(); ++i) {
        NPCSpawner* s = NpcSpawners[i].get();
        if (!s) continue;
        // A spawner the wave has no entry for gets a null template and a count of 0, so its budget
        // test fails and it makes nothing.
        s->NPCTemplate = At(w.NpcTypes, i, eng::Ref<eng::SceneObject>());
        s->NpcsToSpawn = At(w.NpcCounts, i, 0);
        s->maxActiveNpcs = At(w.NpcLoads, i, 0);
        s->spawnDelay = At(w.NpcDelay, i, 0.f);
        // The sum over the spawners is the number of deaths that ends the wave.
        NpcsToSpawn += s->NpcsToSpawn;
        s->pauseSpawning = true;
        s->spawnedNpcAmt = 0;
        // Without this the spawner would ignore its count and go on past the wave's total.
        s->unlimitedSpawning = false;
    }
    ShowWaveText();
    ShowWarmupText();
    start_routine("WaveRoutine", WaveRoutine());
}

eng::Routine WaveManager::WaveRoutine() {
    for (;;) {
        // startTime begins at -512, so the first wave counts down at once. For a wave cleared at
        // 100 s, the countdown begins after 103 s.
        if (startTime + 3.f < Now()) {
            waveComplete = false;
            countDown -= eng::time().delta;
        }
        ShowWarmupText();
        ApplyWarmupColors();
        // The spawners go with the start sound; a manager without one still releases them.
        if (countDown <= 0.f && !fxPlayed) {
            for (auto& s : NpcSpawners)
                if (s) s->pauseSpawning = false;
            waveBegins = true;
            fxPlayed = true;
            // Arms the end-of-wave effect for the wave that is now being released.
            fxPlayed2 = false;
            if (asource && PlayerPref::IsSoundOn && !waveStartFx.path.empty())
                asource->play_one_shot(waveStartFx, 1.f);
            // The text set earlier in this pass still shows the countdown, since waveBegins was
            // off then; this replaces it in the same frame.
            ShowWarmupText();
        }
        // The countdown runs on below zero to keep "INCOMING WAVE" up for about 2.75 s after the
        // release, and then the fade takes over.
        if (countDown <= -2.75f) {
            start_routine("FadeWarmupText", FadeWarmupText());
            fxPlayed = false;
            co_return;
        }
        co_await eng::next_frame();
    }
}

// Alpha falls by 1 per second, so a full fade lasts about a second, while each label's y drops at
// 0.05 * 720 = 36 units per second.
eng::Routine WaveManager::FadeWarmupText() {
    while (tempColor.a > 0.f || tempColor2.a > 0.f) {
        const float dt = eng::time().delta;
        tempColor.a -= dt;
        tempColor2.a -= dt;
        for (eng::Text* label : {WarmupText.get(), WarmupText2.get()})
            if (label)
                if (auto* rect = label->get_component<eng::RectTransform>())
                    rect->anchored_position.y -= 0.05f * dt * 720.f;
        ApplyWarmupColors();
        co_await eng::next_frame();
    }
}

// Spawners change killedNpcs directly without telling the label, so the text is rebuilt on each
// fixed step once a wave has been chosen.
void WaveManager::fixed_update() {
    if (waveNumber > 0) ShowWaveText();
}
