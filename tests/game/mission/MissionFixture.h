#pragma once
// A headless engine with a throwaway profile, playing the real scenes of the build list.
// The shared state is put back to its start-of-process values before every test, so each
// test starts as a freshly launched game would.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Text.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "tests/game/support/SharedState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class MissionTest : public ::testing::Test {
public:
    enum Scene { Menu = 0, Mission1 = 1, Mission2 = 2, Mission3 = 3 };

    eng::EngineConfig config;

    void SetUp() override {
        RestoreSharedState();
        dir_ = std::filesystem::temp_directory_path() /
               ("mission_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        config.profile_path = (dir_ / "profile.db").string();
        // ctest points SHOOTER_ASSETS at the repository's assets; the engine reads it.
        if (const char* assets = std::getenv("SHOOTER_ASSETS")) config.assets_dir = assets;
    }

    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The engine starts on first use, so a test can change `config` (offline, ...) and
    // write profile entries through store() before any scene loads.
    eng::Engine& engine() {
        if (!engine_) engine_ = std::make_unique<eng::Engine>(config);
        return *engine_;
    }
    eng::ProfileStore& store() { return engine().store(); }

    // Loads build index `index` now; its components start on the next frame.
    void Load(int index) {
        std::string error;
        ASSERT_TRUE(engine().scenes().read_build_list(error)) << error;
        ASSERT_TRUE(engine().scenes().load_now(index, error)) << error;
    }
    // Loads a mission and runs its first frame (every start), as after a replay: no briefing.
    void Play(int mission) {
        PlayerPref::IsComeFromMenu = false;
        Load(mission);
        engine().frame();
    }
    // Runs frames until a background load has swapped its scene in (at most a second).
    void FinishLoading() {
        for (int i = 0; i < 60 && engine().scenes().loading(); ++i)
            engine().frame();
        ASSERT_FALSE(engine().scenes().loading());
    }

    void Frames(int n) { engine().run_frames(n); }
    void Seconds(float s) { engine().run_seconds(s); }

    GP_manager& gp() {
        eng::SceneObject* obj = engine().find("GP_Manager");
        EXPECT_NE(obj, nullptr);
        return *obj->get_component<GP_manager>();
    }
    template <class T>
    T& On(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        EXPECT_NE(obj, nullptr) << path;
        T* c = obj->get_component<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    eng::SceneObject* Find(std::string_view path) { return engine().find(path); }

    // One reported kill, the way an enemy's death reports it.
    void ReportKill() {
        ++PlayerPref::KillEnemy;
        gp().KillEnemy();
    }

    static std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text : "<no text>"; }
    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->active_self(); }
    static bool Shown(const eng::SceneObject* o) { return o && o->active_self(); }
    float TimeScale() { return engine().time().scale; }

private:
    static void RestoreSharedState() { test::restore_shared_state(); }

    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};
