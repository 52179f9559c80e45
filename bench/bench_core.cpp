// Frame cost of the core loop: many updating components, many pending delayed calls and
// routines.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Measures whole engine frames under three loads: components that update, components that only
// wait, and nothing at all. Each benchmark builds its own World, an engine with an empty scene,
// fills it with Spinners and times engine.frame() alone. The waiting case disables the Spinners,
// so their delayed calls and suspended routines are the load.
struct Spinner : eng::Component {
    float angle = 0;
    void update() override { angle += eng::time().delta * 90.f; }
    void Tick() { angle += 1; }
    eng::Routine Wait() {
        for (;;) co_await eng::wait_seconds(1000.f);
    }
};
// Registers Tick under its name, which is how invoke refers to it below.
const eng::ComponentRegistration<Spinner> spinner_reg("BenchSpinner", [](auto& t) { t.op("Tick", &Spinner::Tick); });

// The process id in the file name keeps benchmark processes that run at the same time off each
// other's profile.
eng::EngineConfig bench_config() {
    eng::EngineConfig c;
    c.profile_path = (std::filesystem::temp_directory_path() / ("bench-core-" + std::to_string(getpid()) + ".db")).string();
    return c;
}

struct World {
    eng::Engine engine{bench_config()};
    eng::Scene* scene;
    World() {
        std::string err;
        engine.scenes().load_text(R"({"objects": []})", "bench", err);
        scene = engine.active_scene();
    }
    // Runs before the engine member is destroyed, so the path can still be read from its config.
    ~World() { std::filesystem::remove(engine.config().profile_path); }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) w.scene->create_object("S")->add_component<Spinner>();
    // One untimed frame takes the first-frame work of the new components out of the figure.
    w.engine.frame();
    for (auto _ : state) w.engine.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

void BM_FrameWithPendingDelayedCallsAndRoutines(benchmark::State& state) {
    World w;
    auto* holder = w.scene->create_object("Holder");
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = holder->add_component<Spinner>();
        s->set_enabled(false); // keep update out of the figure: only the waiting work counts
        s->invoke("Tick", 1000.f + i);
        s->start_routine("Wait", s->Wait());
    }
    w.engine.frame();
    for (auto _ : state) w.engine.frame();
    state.counters["pending_calls"] = static_cast<double>(w.engine.invoker().count());
    state.counters["routines"] = static_cast<double>(w.engine.routines().count());
}
BENCHMARK(BM_FrameWithPendingDelayedCallsAndRoutines)->Arg(10000);

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.frame();
}
BENCHMARK(BM_EmptyFrame);

} // namespace
