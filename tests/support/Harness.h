#pragma once
// A headless engine for one test: a temporary profile, the repository's assets, and
// helpers to load scenes and step frames.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace test {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "shooter-test-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Writes a file below the folder, creating its parent folders.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << text;
    }
};


inline std::string assets_dir() {
    const char* env = std::getenv("SHOOTER_ASSETS");
    return env && *env ? env : "assets";
}

inline eng::EngineConfig config_in(const TempDir& dir, eng::EngineConfig base = {}) {
    if (base.profile_path.empty()) base.profile_path = dir.file("profile.db");
    if (base.assets_dir.empty()) base.assets_dir = assets_dir();
    return base;
}

class Harness {
public:
    explicit Harness(eng::EngineConfig config = {}) : engine(config_in(dir, std::move(config))) {}

    // Loads a scene from scene-file text; fails the test on a load error.
    eng::Scene& load_text(const std::string& text) {
        std::string error;
        EXPECT_TRUE(engine.scenes().load_text(text, "test-scene.json", error)) << error;
        return *engine.active_scene();
    }
    // Loads scene `index` of the build list.
    eng::Scene& load(int index) {
        std::string error;
        if (engine.scenes().scene_count() == 0) {
            EXPECT_TRUE(engine.scenes().read_build_list(error)) << error;
        }
        EXPECT_TRUE(engine.scenes().load_now(index, error)) << error;
        return *engine.active_scene();
    }
    eng::SceneObject* find(const std::string& name) { return engine.find(name); }
    template <class T>
    T* component(const std::string& object) {
        eng::SceneObject* o = engine.find(object);
        return o ? o->get_component<T>() : nullptr;
    }
    void frames(int n) { engine.run_frames(n); }
    void seconds(float s) { engine.run_seconds(s); }

    TempDir dir; // declared first: outlives the engine that writes into it
    eng::Engine engine;
};

// A harness whose assets folder is a fresh temporary one that the test fills.
struct AssetsFixture : ::testing::Test {
    TempDir assets;
    std::unique_ptr<Harness> h;
    void write(const std::string& relative, const std::string& text) { assets.write(relative, text); }
    void make_engine() {
        eng::EngineConfig c;
        c.assets_dir = assets.path.string();
        h = std::make_unique<Harness>(c);
    }
};

} // namespace test
