// Ten seconds of full-automatic fire with the M4 at a wall of targets, through the whole
// engine: every shot casts its ray, pushes and damages what it hits, draws an impact,
// leaves a mark from the pool, ejects a shell from the pool, draws a tracer and schedules
// its sound. Reported: the frame cost, and the heap allocations per frame after the first
// second (counted at malloc, calloc and realloc; a self-test first checks that the counter
// sees an allocation it knows about). The goal is none.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/mission/PlayerPref.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"
#include "game/weapons/WeaponEffects.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// ---- counting at malloc ---------------------------------------------------------------------

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
}

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_mallocs{0};
inline void Count() {
    if (g_counting.load(std::memory_order_relaxed)) g_mallocs.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
}

namespace {

constexpr int kWarmupFrames = 60;    // the first second
constexpr int kMeasuredFrames = 540; // the other nine

eng::EngineConfig BenchConfig() {
    eng::EngineConfig c;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-weapons-" + std::to_string(getpid()) + ".db"))
            .string();
    if (const char* assets = std::getenv("SHOOTER_ASSETS")) c.assets_dir = assets;
    return c;
}

// A floor, and 5 m ahead of the player a wall of 48 plates of every surface.
std::string RangeScene() {
    std::string objects =
        R"({"name": "Floor", "tag": "Dirt", "position": [0, -0.5, 0], "components": [{"type": "MeshCollider", "primitive": "box", "size": [200, 1, 200]}]})";
    const char* tags[] = {"Metal", "Wood", "Stone", "Glass", "Dirt", "Flesh"};
    for (int i = 0; i < 48; ++i) {
        char buf[384];
        std::snprintf(
            buf, sizeof buf,
            R"(, {"name": "Target%d", "tag": "%s", "position": [%g, %g, 5], "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.3]}]})",
            i, tags[i % 6], -1.5 + 0.6 * (i % 6), 0.8 + 0.6 * (i / 6));
        objects += buf;
    }
    return R"({"objects": [)" + objects + R"(, {"prefab": "prefabs/player.json", "position": [0, 1, 0]}]})";
}

void BM_FullAutoAtAWallOfTargets(benchmark::State& state) {
    // The counter must see an allocation it knows about, or its figure means nothing.
    g_counting = true;
    const long before = g_mallocs.load();
    void* volatile known = std::malloc(64);
    const long seen = g_mallocs.load() - before;
    g_counting = false;
    std::free(known);
    if (seen < 1) {
        state.SkipWithError("the allocation counter does not see malloc");
        return;
    }

    long allocations = 0;
    int shots = 0, marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlayerPref::primarygun = 5; // the M4
        PlayerPref::secondarygun = 0;
        auto engine = std::make_unique<eng::Engine>(BenchConfig());
        std::string error;
        if (!engine->scenes().load_text(RangeScene(), "weapons-bench.json", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine->run_frames(130); // past the two seconds after the load
        auto* holder = engine->find("Weapons");
        auto* weapons = holder ? holder->get_component<PlayerWeapons>() : nullptr;
        WeaponBehavior* m4 = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
        if (!m4) {
            state.SkipWithError("no weapon in hand");
            break;
        }
        // One endless magazine: ten seconds of fire without a reload.
        m4->bulletsPerClip = m4->bulletsLeft = 100000;
        m4->useViewClimb = false; // the aim stays on the wall, as a player pulling down holds it
        const int loaded = m4->bulletsLeft;
        engine->input().press("Fire");
        state.ResumeTiming();
        engine->run_frames(kWarmupFrames);
        g_counting = true;
        const long start = g_mallocs.load();
        engine->run_frames(kMeasuredFrames);
        allocations = g_mallocs.load() - start;
        g_counting = false;
        state.PauseTiming();
        shots = loaded - m4->bulletsLeft;
        marks = holder->get_component<WeaponEffects>()->marksPlaced;
        std::filesystem::remove(engine->config().profile_path);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kMeasuredFrames;
    state.counters["shots"] = shots;
    state.counters["marks"] = marks;
    state.counters["frames"] = kWarmupFrames + kMeasuredFrames;
}
BENCHMARK(BM_FullAutoAtAWallOfTargets)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
