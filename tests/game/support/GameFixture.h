#pragma once
// What every game test stands on: a headless engine with a throwaway profile in a folder of
// its own, the repository's assets (ctest points SHOOTER_ASSETS at them), and the shared
// state put back to its start-of-process values before and after each test, so each test
// starts as a freshly launched game would. The engine starts on first use, so a test can
// change `config` and write profile entries through store() before any scene loads.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Text.h"
#include "tests/game/support/SharedState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace test {

class GameFixture : public ::testing::Test {
public:
    eng::EngineConfig config;

    void SetUp() override {
        restore_shared_state();
        dir_ = std::filesystem::temp_directory_path() /
               ("game_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        config.profile_path = (dir_ / "profile.db").string();
        if (const char* assets = std::getenv("SHOOTER_ASSETS")) config.assets_dir = assets;
    }

    void TearDown() override {
        engine_.reset();
        restore_shared_state(); // and leave it so for whatever runs next in this process
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    eng::Engine& engine() {
        if (!engine_) engine_ = std::make_unique<eng::Engine>(config);
        return *engine_;
    }
    eng::ProfileStore& store() { return engine().store(); }
    eng::Input& input() { return engine().input(); }

    // Loads build index `index` now; its components start on the next frame.
    void LoadScene(int index) {
        std::string error;
        if (engine().scenes().scene_count() == 0) {
            ASSERT_TRUE(engine().scenes().read_build_list(error)) << error;
        }
        ASSERT_TRUE(engine().scenes().load_now(index, error)) << error;
    }
    // Runs frames until a background load has swapped its scene in (at most a second).
    void FinishLoading() {
        for (int i = 0; i < 60 && engine().scenes().loading(); ++i)
            engine().frame();
        ASSERT_FALSE(engine().scenes().loading());
    }

    void Frames(int n) { engine().run_frames(n); }
    void Seconds(float s) { engine().run_seconds(s); }

    eng::SceneObject* Find(std::string_view path) { return engine().find(path); }
    // The component of type T on the object at `path`; a missing one fails the test.
    template <class T>
    T& On(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        EXPECT_NE(obj, nullptr) << path;
        T* c = obj ? obj->get_component<T>() : nullptr;
        if (!c) throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }
    static std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text : "<no text>"; }

protected:
    std::unique_ptr<eng::Engine> engine_;

private:
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};

} // namespace test
