// Navigation cost: baking a mission-sized level (200 x 200 m, 100 obstacles), and a frame of
// the crowd with 10 to 300 agents that keep walking to new places.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 200 m square floor with 100 boxes of 2 to 8 m a side and 1 to 4 m high, turned at
// random, the same every run.
eng::NavGeometry mission_level() {
    eng::NavGeometry g;
    g.add_box(glm::mat4(1.f), {0, -0.5f, 0}, {200, 1, 200});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> where(-92.f, 92.f), side(2.f, 8.f), tall(1.f, 4.f),
        turn(0.f, 3.14159f);
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 size(side(rng), tall(rng), side(rng));
        glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(where(rng), size.y * 0.5f, where(rng)));
        m = glm::rotate(m, turn(rng), glm::vec3(0, 1, 0));
        g.add_box(m, glm::vec3(0.f), size);
    }
    return g;
}

eng::EngineConfig bench_config() {
    eng::EngineConfig c;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-nav-" + std::to_string(getpid()) + ".db")).string();
    return c;
}

void BM_BakeMissionLevel(benchmark::State& state) {
    const eng::NavGeometry level = mission_level();
    eng::NavWorld nav;
    for (auto _ : state) {
        if (!nav.bake(level)) state.SkipWithError("bake failed");
    }
    state.counters["tiles"] = nav.stats().tiles;
    state.counters["polygons"] = nav.stats().polygons;
    state.counters["triangles"] = nav.stats().triangles;
}
BENCHMARK(BM_BakeMissionLevel)->Unit(benchmark::kMillisecond);

// One headless frame of the engine with N agents on the mission level: the crowd step and
// every agent's update. An agent that arrives is sent somewhere else, as patrols are.
void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    {
        eng::Engine engine(bench_config());
        std::string err;
        engine.scenes().load_text(R"({"objects": []})", "bench", err);
        eng::Scene& scene = *engine.active_scene();
        eng::NavWorld nav;
        nav.bake(mission_level());

        std::mt19937 rng(11);
        std::uniform_real_distribution<float> where(-95.f, 95.f);
        auto random_point = [&] {
            glm::vec3 p;
            while (!nav.sample_position({where(rng), 0, where(rng)}, 1.f, p)) {
            }
            return p;
        };
        std::vector<glm::vec3> goals(1024);
        for (glm::vec3& g : goals)
            g = random_point();
        size_t next_goal = 0;

        std::vector<eng::NavMeshAgent*> agents;
        for (int i = 0; i < n; ++i) {
            eng::SceneObject* o = scene.create_object("Agent");
            o->transform().local_position = random_point();
            auto* a = o->add_component<eng::NavMeshAgent>();
            a->speed = 3.5f;
            a->stopping_distance = 1.f;
            a->set_destination(goals[next_goal++ % goals.size()]);
            agents.push_back(a);
        }
        engine.run_frames(120); // paths planned, everyone under way

        for (auto _ : state) {
            engine.frame();
            for (eng::NavMeshAgent* a : agents)
                if (!a->has_path() && !a->path_pending())
                    a->set_destination(goals[next_goal++ % goals.size()]);
        }
        state.SetItemsProcessed(state.iterations() * n);
        state.counters["per_agent"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * n,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        std::filesystem::remove(engine.config().profile_path);
    }
}
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
