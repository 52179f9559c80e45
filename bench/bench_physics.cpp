// Cost of a physics step in a large level: 10,000 static boxes with 100 bodies flying among
// them, with the scenery kept out of Bullet's per-step work (the default) and with Bullet
// used plainly (scenery in its object list, every object's bounds refreshed every step);
// then the same step with 1,000 ray casts.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

eng::EngineConfig bench_config() {
    eng::EngineConfig c;
    c.profile_path =
        (std::filesystem::temp_directory_path() / ("bench-physics-" + std::to_string(getpid()) + ".db"))
            .string();
    return c;
}

// A repeatable stream of numbers in [0, 1).
struct Lcg {
    uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.f;
    }
};

constexpr int grid = 100;      // 100 x 100 static boxes
constexpr float spacing = 2.f; // metres between box centres
constexpr float half = grid * spacing * 0.5f;
constexpr int moving_bodies = 100;

struct Level {
    eng::Engine engine{bench_config()};
    eng::Scene* scene = nullptr;
    Lcg random;

    explicit Level(int bodies = moving_bodies) {
        std::string err;
        engine.scenes().load_text(R"({"objects": []})", "bench", err);
        scene = engine.active_scene();
        for (int x = 0; x < grid; ++x)
            for (int z = 0; z < grid; ++z) {
                eng::SceneObject* o = scene->create_object("Crate");
                o->transform().local_position = {x * spacing - half, 0.5f, z * spacing - half};
                o->add_component<eng::BoxCollider>();
            }
        // Walls keep the bodies in the level.
        const glm::vec3 walls[][2] = {{{0, 2, -half - 2}, {2 * half + 8, 8, 1}},
                                      {{0, 2, half + 2}, {2 * half + 8, 8, 1}},
                                      {{-half - 2, 2, 0}, {1, 8, 2 * half + 8}},
                                      {{half + 2, 2, 0}, {1, 8, 2 * half + 8}},
                                      {{0, -0.5f, 0}, {2 * half + 8, 1, 2 * half + 8}},
                                      {{0, 4.5f, 0}, {2 * half + 8, 1, 2 * half + 8}}};
        for (auto& w : walls) {
            eng::SceneObject* o = scene->create_object("Wall");
            o->transform().local_position = w[0];
            o->add_component<eng::BoxCollider>()->size = w[1];
        }
        // Weightless, frictionless balls that keep all their speed: they fly among the
        // crates for as long as the benchmark runs instead of settling and sleeping.
        for (int i = 0; i < bodies; ++i) {
            eng::SceneObject* o = scene->create_object("Ball");
            o->transform().local_position = {(random.next() - 0.5f) * 2 * half, 2.f + random.next(),
                                             (random.next() - 0.5f) * 2 * half};
            auto* s = o->add_component<eng::SphereCollider>();
            s->radius = 0.3f;
            s->material = {0.f, 0.f, 1.f, eng::CombineRule::minimum, eng::CombineRule::maximum};
            auto* rb = o->add_component<eng::Rigidbody>();
            rb->use_gravity = false;
            rb->angular_drag = 0;
            glm::vec3 v(random.next() - 0.5f, random.next() - 0.5f, random.next() - 0.5f);
            rb->set_velocity(glm::normalize(v) * 6.f);
        }
        for (int i = 0; i < 10; ++i)
            step(); // settle into the steady state
    }
    ~Level() { std::filesystem::remove(engine.config().profile_path); }

    void step() {
        eng::PhysicsWorld& w = engine.physics();
        w.step(0.02f);
        w.dispatch_events();
    }
};

// One physics step. range(0) = 1 runs Bullet plainly, for comparison; range(1) is the
// number of moving bodies (0: the cost the scenery alone puts on every step).
void BM_StepTenThousandStaticBoxes(benchmark::State& state) {
    Level level(static_cast<int>(state.range(1)));
    level.engine.physics().set_plain_scenery(state.range(0) != 0);
    for (int i = 0; i < 5; ++i)
        level.step();
    for (auto _ : state)
        level.step();
    state.SetLabel(state.range(0) ? "plain: every object's bounds every step" : "scenery left alone");
    state.counters["statics"] = level.engine.physics().static_collider_count();
    state.counters["bodies"] = level.engine.physics().body_count();
}
BENCHMARK(BM_StepTenThousandStaticBoxes)
    ->ArgsProduct({{0, 1}, {moving_bodies, 0}})
    ->ArgNames({"plain", "bodies"})
    ->Unit(benchmark::kMicrosecond);

// A step plus 1,000 ray casts across the level, the load of a busy firefight.
void BM_StepWithThousandRaycasts(benchmark::State& state) {
    Level level;
    struct Ray {
        glm::vec3 origin, direction;
    };
    std::vector<Ray> rays(1000);
    for (Ray& r : rays) {
        r.origin = {(level.random.next() - 0.5f) * 2 * half, 1.f + level.random.next() * 2,
                    (level.random.next() - 0.5f) * 2 * half};
        r.direction = glm::normalize(glm::vec3(
            level.random.next() - 0.5f, (level.random.next() - 0.5f) * 0.2f, level.random.next() - 0.5f));
    }
    eng::PhysicsWorld& w = level.engine.physics();
    eng::RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays)
            hits += w.raycast(r.origin, r.direction, hit, 60.f) ? 1 : 0;
        level.step();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * rays.size());
}
BENCHMARK(BM_StepWithThousandRaycasts)->Unit(benchmark::kMicrosecond);

} // namespace
