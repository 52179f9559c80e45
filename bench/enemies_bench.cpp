// Enemies in a mission-sized field (200 m square with cover): 10, 30, 100 and 300 soldiers
// from the real prefab, half patrolling routes and half hunting the player, run headless
// for 60 s of game time (3,600 frames) through the whole engine. Reported per frame, and per
// enemy per frame, which should stay roughly flat as the count grows.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"
#include "game/enemies/AI.h"
#include "game/mission/PlayerPref.h"
#include "game/player/FPSPlayer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFrames = 3600; // 60 s at 60 frames a second

eng::EngineConfig bench_config() {
    eng::EngineConfig c;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-enemies-" + std::to_string(getpid()) + ".db"))
            .string();
    if (const char* assets = std::getenv("SHOOTER_ASSETS")) c.assets_dir = assets;
    return c;
}

std::string Box(const char* name, float x, float y, float z, float sx, float sy, float sz) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  R"({"name": "%s", "position": [%g, %g, %g], "scale": [%g, %g, %g],
                      "components": [{"type": "MeshCollider", "primitive": "box"}]})",
                  name, x, y, z, sx, sy, sz);
    return buf;
}

// The field, cover on a grid, ten patrol routes, and `count` soldiers spread over it.
std::string Field(int count) {
    std::string objects = Box("Ground", 0, -0.5f, 0, 200, 1, 200);
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            if (i || j) objects += ", " + Box("Cover", i * 25.f + 6.f, 1.f, j * 25.f + 6.f, 4, 2, 1);
    for (int r = 0; r < 10; ++r) {
        const float z = -90.f + r * 18.f;
        char buf[400];
        std::snprintf(buf, sizeof buf,
                      R"(, {"name": "Route%d", "components": [{"type": "WaypointGroup"}], "children": [
                           {"name": "A", "position": [-80, 0, %g]}, {"name": "B", "position": [0, 0, %g]},
                           {"name": "C", "position": [80, 0, %g]}]})",
                      r, z, z + 4.f, z);
        objects += buf;
    }
    for (int i = 0; i < count; ++i) {
        const float x = -90.f + static_cast<float>((i * 37) % 180);
        const float z = -90.f + static_cast<float>((i * 53) % 180);
        char buf[400];
        if (i % 2 == 0)
            std::snprintf(buf, sizeof buf,
                          R"(, {"prefab": "prefabs/enemies/soldier.json", "position": [%g, 0, %g],
                               "components": [{"type": "AI", "waypointGroup": "/Route%d:WaypointGroup"}]})",
                          x, z, (i / 2) % 10);
        else
            std::snprintf(buf, sizeof buf,
                          R"(, {"prefab": "prefabs/enemies/soldier.json", "position": [%g, 0, %g],
                               "components": [{"type": "AI", "huntPlayer": true}]})",
                          x, z);
        objects += buf;
    }
    return R"({"objects": [{"prefab": "prefabs/enemies/npc_manager.json"},
               {"prefab": "prefabs/player.json", "position": [0, 1, 0]}, )" +
           objects + "]}";
}

void BM_EnemiesMission(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    eng::Engine engine(bench_config());
    PlayerPref::is_apply_chang = false;
    std::string error;
    if (!engine.scenes().load_text(Field(count), "enemies-bench.json", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.frame();
    if (auto* player = engine.find("FPS Player"))
        if (auto* fps = player->get_component<FPSPlayer>()) fps->invulnerable = true;
    engine.run_frames(60); // past the first second's waits
    for (auto _ : state)
        engine.frame();
    state.counters["enemies"] = count;
    state.counters["us_per_enemy_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["bake_ms"] = engine.nav().stats().milliseconds;
}

} // namespace

BENCHMARK(BM_EnemiesMission)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
