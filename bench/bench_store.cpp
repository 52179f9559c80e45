#include "engine/store/ProfileStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A profile in a fresh temporary folder, removed when the benchmark ends.
struct TempProfile {
    TempProfile() {
        std::string tmpl = (fs::temp_directory_path() / "bench-profile-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
        store.open((dir / "profile.db").string());
    }
    ~TempProfile() {
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir = fs::temp_directory_path();
    eng::ProfileStore store;
};

// One committed write, as a kill or a purchase makes.
void BM_ProfileSetInt(benchmark::State& state) {
    TempProfile p;
    if (p.store.in_memory()) state.SkipWithError("profile not on disk");
    int value = 0;
    for (auto _ : state)
        p.store.set_int("Total Enemies Kills In All Missions", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileSetInt);

// One read of an existing entry, as a screen does when it starts.
void BM_ProfileGetInt(benchmark::State& state) {
    TempProfile p;
    if (p.store.in_memory()) state.SkipWithError("profile not on disk");
    for (int i = 0; i < 200; ++i)
        p.store.set_int("Total Enemies Kill In Mission" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.store.get_int("Total Enemies Kill In Mission57"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileGetInt);

} // namespace
