/*
 * Calculates the game's sounds from a table of recipes, which pair a name and a length with a
 * function that fills a buffer of floats. synthesise looks the name up, hands the function a
 * zeroed buffer of that length, then scales the result to a common peak and turns it into 16-bit
 * samples. Some of the functions overwrite the buffer and others add to it, so that several can be
 * layered. Noise and filter state live inside a single call, so nothing carries over from one
 * sound to the next.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace eng {
namespace {

constexpr float pi = 3.14159265358979f;
constexpr float rate = static_cast<float>(synth_rate);

// A small deterministic noise source, so a sound is the same on every run.
struct Noise {
    // The state must not be 0, since the shifts would keep it there; the added 1 turns seed 0 into
    // state 1. Dividing by 2147483648 and taking 1 off maps it to about -1..1.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// One-pole filters: `k` is the fraction of the way to the input each sample.
struct LowPass {
    float y = 0.f;
    float operator()(float x, float k) { return y += (x - y) * k; }
};
// Turns a cutoff frequency into that fraction: 400 Hz gives about 0.11, and higher ones approach
// 1.
float cutoff(float hz) {
    return 1.f - std::exp(-2.f * pi * hz / rate);
}

// A resonant band-pass (state-variable filter) for formants and rings.
struct BandPass {
    float low = 0.f, band = 0.f;
    float operator()(float x, float hz, float q) {
        // The frequency is held to 0.24 of the rate, 5292 Hz, to keep the feedback loop in its
        // stable range. A larger q takes less of the band back out, so it rings longer and
        // narrower.
        float f = 2.f * std::sin(pi * std::min(hz, rate * 0.24f) / rate);
        low += f * band;
        float high = x - low - band / q;
        band += f * high;
        return band;
    }
};

using Buffer = std::vector<float>;

// The body is noise whose cutoff falls with the envelope, from tone toward 0.3 of it, so the shot
// gets duller as it fades. The crack is a constant push for the first 4 ms, and the thump slides
// down in pitch. The echo is added outside the envelope with its own longer tail: for the rifle
// 0.18 s against 0.06 s.
void gunshot(Buffer& b, uint32_t seed, float decay, float tone, float thump_hz, float tail) {
    Noise n(seed);
    LowPass lp, lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float env = std::exp(-t / decay);
        float crack = t < 0.004f ? 1.f : 0.f;
        float body = lp(n.next(), cutoff(tone * (0.3f + 0.7f * env)));
        float thump = std::sin(2.f * pi * thump_hz * t * (1.f - 0.5f * t)) * std::exp(-t / (decay * 1.5f));
        float echo = lp2(n.next(), cutoff(400.f)) * std::exp(-t / tail) * 0.35f;
        b[i] = (body * 1.4f + thump * 0.9f + crack * 0.8f) * env + echo;
    }
}

// Adds to what is there, so clicks can be layered. It stops after eight decay times, where the
// envelope is down to about 0.0003.
void click(Buffer& b, float at, float hz, float decay, float gain, uint32_t seed) {
    Noise n(seed);
    BandPass bp;
    size_t start = static_cast<size_t>(at * rate);
    for (size_t i = start; i < b.size(); ++i) {
        float t = static_cast<float>(i - start) / rate;
        if (t > decay * 8.f) break;
        float env = std::exp(-t / decay);
        b[i] += (bp(n.next(), hz, 6.f) * 2.f + std::sin(2.f * pi * hz * 1.5f * t) * 0.5f) * env * gain;
    }
}

// A ring or splash of 0 leaves that part out. Both are shaped by the step's envelope as well as
// their own, so the ring dies away in about 29 ms, 1 / (1/0.08 + 1/0.045), and not in 80.
void footstep(Buffer& b, uint32_t seed, float tone, float ring_hz, float ring, float splash) {
    Noise n(seed);
    LowPass lp;
    BandPass bp;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float attack = std::min(1.f, t / 0.004f);
        float env = attack * std::exp(-t / 0.045f);
        float s = lp(n.next(), cutoff(tone)) * 1.6f;
        if (ring > 0.f) s += std::sin(2.f * pi * ring_hz * t) * ring * std::exp(-t / 0.08f);
        if (splash > 0.f)
            s += bp(n.next(), 900.f + 500.f * std::sin(t * 60.f), 2.f) * splash * std::exp(-t / 0.12f);
        b[i] = s * env;
    }
}

void explosion(Buffer& b) {
    Noise n(77);
    LowPass lp, lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float env = std::exp(-t / 0.55f) * std::min(1.f, t / 0.01f);
        float rumble = lp(lp2(n.next(), cutoff(260.f)), cutoff(180.f)) * 6.f;
        // The crack stays outside the envelope, whose 10 ms rise would mute its onset.
        float crack = n.next() * std::exp(-t / 0.05f);
        float boom = std::sin(2.f * pi * 48.f * t * (1.f - 0.3f * t)) * std::exp(-t / 0.4f);
        b[i] = (rumble + boom * 0.8f) * env + crack * 0.6f;
    }
}

void ricochet(Buffer& b) {
    Noise n(31);
    float phase = 0.f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float hz = 1300.f + 2200.f * std::exp(-t / 0.15f) + 60.f * std::sin(t * 70.f);
        // The pitch changes all the time, from about 3500 Hz down toward 1300, so the phase is
        // summed sample by sample; hz times t would not follow the sweep.
        phase += 2.f * pi * hz / rate;
        float env = std::exp(-t / 0.18f) * std::min(1.f, t / 0.003f);
        b[i] = std::sin(phase) * env * 0.6f + n.next() * std::exp(-t / 0.01f) * 0.7f;
    }
}

void pain(Buffer& b) {
    BandPass f1, f2;
    float phase = 0.f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Falls from 150 Hz to 100 Hz over the half second. The phase counts cycles here, not
        // radians, so its fraction makes a saw from -1 to 1 for the two filters to shape.
        float hz = 150.f - 50.f * t / 0.5f;
        phase += hz / rate;
        float saw = 2.f * (phase - std::floor(phase)) - 1.f;
        float env = std::min(1.f, t / 0.03f) * std::exp(-t / 0.18f);
        b[i] = (f1(saw, 650.f, 5.f) + f2(saw, 1100.f, 6.f) * 0.7f) * env * 1.6f;
    }
}

void tone(Buffer& b, float hz, float decay, float gain) {
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        b[i] = std::sin(2.f * pi * hz * t) * std::exp(-t / decay) * gain * std::min(1.f, t / 0.001f);
    }
}

// Music: notes placed on a loop; every note ends inside the loop, so it repeats seamlessly.
float midi_hz(int note) {
    // Note 69 is 440 Hz and twelve notes make an octave, so 57 gives 220.
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

void note(Buffer& b, float at, float length, int midi, float gain, float brightness) {
    size_t start = static_cast<size_t>(at * rate), n = static_cast<size_t>(length * rate);
    float hz = midi_hz(midi);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Rises over 20 ms and falls to 0 over the last 80 ms, so a note neither starts nor ends
        // with a click.
        float env = std::min(1.f, t / 0.02f) * std::min(1.f, (length - t) / 0.08f);
        float s = std::sin(2.f * pi * hz * t) + brightness * 0.5f * std::sin(4.f * pi * hz * t) +
                  brightness * 0.25f * std::sin(6.f * pi * hz * t);
        b[start + i] += s * env * gain;
    }
}

void drum(Buffer& b, float at, bool kick, float gain, uint32_t seed) {
    Noise n(seed);
    size_t start = static_cast<size_t>(at * rate);
    for (size_t i = 0; start + i < b.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        if (t > 0.3f) break;
        // A kick is a sine sliding from 140 Hz toward 50 Hz and draws no noise. Otherwise the gain
        // also picks the length: above 0.2 the noise decays in 0.07 s, else in 0.02 s.
        float s = kick ? std::sin(2.f * pi * (50.f + 90.f * std::exp(-t / 0.03f)) * t) * std::exp(-t / 0.12f)
                       : n.next() * std::exp(-t / (gain > 0.2f ? 0.07f : 0.02f));
        b[start + i] += s * gain;
    }
}

void music(Buffer& b, bool mission) {
    const float bpm = mission ? 120.f : 92.f;
    const float beat = 60.f / bpm;
    const float loop = static_cast<float>(b.size()) / rate;
    // Rounded, since the buffer was cut to whole samples and may fall just short of a beat. The
    // menu loop gives 16 beats, one pass over the four roots; the mission loop gives 32, two
    // passes.
    const int beats = static_cast<int>(loop / beat + 0.5f);
    // A minor key: i - VI - III - VII for the menu; i - i - VI - VII, driven, in a mission.
    const int menu_roots[] = {57, 53, 48, 55}, mission_roots[] = {52, 52, 48, 50};
    const int* roots = mission ? mission_roots : menu_roots;
    const int bar = 4;
    for (int k = 0; k < beats; ++k) {
        float at = static_cast<float>(k) * beat;
        int root = roots[(k / bar) % 4];
        if (k % bar == 0) {
            // A pad chord over the bar.
            for (int iv : {0, 3, 7})
                note(b, at, beat * bar - 0.01f, root + 12 + iv, mission ? 0.05f : 0.07f, 0.2f);
        }
        if (mission) {
            note(b, at, beat * 0.45f, root - 12, 0.22f, 0.8f);
            note(b, at + beat * 0.5f, beat * 0.45f, root - 12, 0.16f, 0.8f);
            drum(b, at, true, 0.5f, static_cast<uint32_t>(k));
            if (k % 2 == 1) drum(b, at, false, 0.3f, static_cast<uint32_t>(k + 100));
            drum(b, at + beat * 0.5f, false, 0.08f, static_cast<uint32_t>(k + 200));
        } else {
            note(b, at, beat * 0.9f, root - 12 + (k % 2 ? 7 : 0), 0.15f, 0.4f);
            if (k % 2 == 0)
                note(b, at + beat * 0.5f, beat * 0.4f, root + 24 + (k % 4 == 0 ? 7 : 3), 0.05f, 0.1f);
            drum(b, at + beat * 0.5f, false, 0.04f, static_cast<uint32_t>(k + 300));
        }
    }
}

struct Recipe {
    SynthSound sound;
    std::function<void(Buffer&)> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> list = {
        {{"sounds/shot_rifle", 0.6f}, [](Buffer& b) { gunshot(b, 1, 0.06f, 3500.f, 90.f, 0.18f); }},
        {{"sounds/shot_pistol", 0.45f}, [](Buffer& b) { gunshot(b, 2, 0.045f, 5000.f, 120.f, 0.12f); }},
        {{"sounds/shot_sniper", 1.2f}, [](Buffer& b) { gunshot(b, 3, 0.09f, 2800.f, 70.f, 0.4f); }},
        {{"sounds/shot_shotgun", 0.9f}, [](Buffer& b) { gunshot(b, 4, 0.1f, 2200.f, 60.f, 0.3f); }},
        {{"sounds/shot_smg", 0.3f}, [](Buffer& b) { gunshot(b, 5, 0.035f, 4200.f, 110.f, 0.08f); }},
        {{"sounds/reload", 1.6f},
         [](Buffer& b) {
             click(b, 0.08f, 1800.f, 0.012f, 0.7f, 11);
             click(b, 0.9f, 1400.f, 0.015f, 0.9f, 12);
             click(b, 1.3f, 2400.f, 0.01f, 0.8f, 13);
             click(b, 1.42f, 2000.f, 0.012f, 0.8f, 14);
         }},
        {{"sounds/empty_click", 0.15f}, [](Buffer& b) { click(b, 0.f, 3000.f, 0.006f, 0.8f, 15); }},
        {{"sounds/footstep_dirt", 0.25f}, [](Buffer& b) { footstep(b, 21, 900.f, 0.f, 0.f, 0.f); }},
        {{"sounds/footstep_metal", 0.3f}, [](Buffer& b) { footstep(b, 22, 3000.f, 820.f, 0.35f, 0.f); }},
        {{"sounds/footstep_wood", 0.25f}, [](Buffer& b) { footstep(b, 23, 1200.f, 190.f, 0.6f, 0.f); }},
        {{"sounds/footstep_stone", 0.22f}, [](Buffer& b) { footstep(b, 24, 2600.f, 0.f, 0.f, 0.f); }},
        {{"sounds/footstep_glass", 0.25f}, [](Buffer& b) { footstep(b, 25, 6000.f, 2900.f, 0.2f, 0.f); }},
        {{"sounds/footstep_water", 0.35f}, [](Buffer& b) { footstep(b, 26, 700.f, 0.f, 0.f, 1.2f); }},
        {{"sounds/footstep_flesh", 0.25f}, [](Buffer& b) { footstep(b, 27, 500.f, 120.f, 0.5f, 0.f); }},
        {{"sounds/explosion", 2.5f}, explosion},
        {{"sounds/ricochet", 0.6f}, ricochet},
        {{"sounds/pain", 0.5f}, pain},
        {{"sounds/ui_click", 0.06f}, [](Buffer& b) { tone(b, 1900.f, 0.012f, 0.6f); }},
        {{"sounds/ui_tick", 0.04f}, [](Buffer& b) { tone(b, 3400.f, 0.006f, 0.5f); }},
        {{"sounds/typing", 0.08f}, [](Buffer& b) { click(b, 0.f, 2600.f, 0.005f, 0.6f, 41); }},
        {{"sounds/music_menu", 60.f / 92.f * 16.f}, [](Buffer& b) { music(b, false); }},
        {{"sounds/music_mission", 0.5f * 32.f}, [](Buffer& b) { music(b, true); }},
    };
    return list;
}

} // namespace

const std::vector<SynthSound>& synth_sounds() {
    static const std::vector<SynthSound> list = [] {
        std::vector<SynthSound> out;
        for (const Recipe& r : recipes())
            out.push_back(r.sound);
        return out;
    }();
    return list;
}

bool synthesise(std::string_view name, std::vector<int16_t>& out) {
    for (const Recipe& r : recipes()) {
        if (name != r.sound.name) continue;
        // Zeroed, because click, note and drum add to what is there.
        Buffer b(static_cast<size_t>(r.sound.length * rate), 0.f);
        r.make(b);
        // Normalise to a common loudness with a soft limit, so no sound clips.
        float peak = 1e-6f;
        for (float v : b)
            peak = std::max(peak, std::abs(v));
        // The loudest sample comes to 0.85 and then to tanh(1.02) / tanh(1.2) × 32000, about
        // 29550, inside the 16-bit range. peak starts above 0, so a silent buffer does not divide
        // by zero.
        float gain = 0.85f / peak;
        out.resize(b.size());
        for (size_t i = 0; i < b.size(); ++i)
            out[i] = static_cast<int16_t>(std::tanh(b[i] * gain * 1.2f) / std::tanh(1.2f) * 32000.f);
        return true;
    }
    return false;
}

} // namespace eng
