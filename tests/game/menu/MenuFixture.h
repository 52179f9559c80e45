#pragma once
// A headless engine with a throwaway profile, playing the real menu scene. The shared state
// and the menu's static counters are put back to their start-of-process values before and
// after every test, so each test starts as a freshly launched game would. The ad SDK gets a key,
// as a configured build has.
#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/store/ProfileStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_manager.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "tests/game/support/SharedState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

class MenuTest : public ::testing::Test {
public:
    static constexpr int MenuScene = 0;

    eng::EngineConfig config;

    void SetUp() override {
        RestoreSharedState();
        dir_ = std::filesystem::temp_directory_path() /
               ("menu_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        config.profile_path = (dir_ / "profile.db").string();
        config.ad_app_key = "5f3c9a1e";
        if (const char* assets = std::getenv("SHOOTER_ASSETS")) config.assets_dir = assets;
    }

    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        RestoreSharedState(); // and leave it so for whatever runs next in this process
    }

    // The engine starts on first use, so a test can change `config` and write profile
    // entries through store() before the menu loads.
    eng::Engine& engine() {
        if (!engine_) engine_ = std::make_unique<eng::Engine>(config);
        return *engine_;
    }
    eng::ProfileStore& store() { return engine().store(); }

    void Load(int index) {
        std::string error;
        if (engine().scenes().scene_count() == 0) {
            ASSERT_TRUE(engine().scenes().read_build_list(error)) << error;
        }
        ASSERT_TRUE(engine().scenes().load_now(index, error)) << error;
    }
    // Loads the menu and runs its first frame (every start).
    void OpenMenu() {
        Load(MenuScene);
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

    template <class T>
    T& On(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        EXPECT_NE(obj, nullptr) << path;
        T* c = obj ? obj->get_component<T>() : nullptr;
        if (!c) throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }
    MM_manager& Menu() { return On<MM_manager>("/Menu"); }
    MM_Animation& Anim() { return On<MM_Animation>("/Menu"); }
    eng::SceneObject* Find(std::string_view path) { return engine().find(path); }

    // Presses an on-screen button the way a tap does (nothing happens if it is hidden).
    void Click(std::string_view path) { On<eng::Button>(path).click(); }
    // A press and release of the device back key, one frame each.
    void Back() {
        engine().input().press("Escape");
        engine().frame();
        engine().input().release("Escape");
        engine().frame();
    }

    std::string TextAt(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        auto* t = obj ? obj->get_component<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    static std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text : "<no text>"; }
    bool Shown(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        return obj && obj->active_in_hierarchy();
    }
    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->active_in_hierarchy(); }

    int Cash() { return store().get_int("TotalDoller"); }
    int Medals() { return store().get_int("TotalMedal"); }

private:
    static void RestoreSharedState() {
        test::restore_shared_state();
        MM_manager::TotalGrenade = 0;
        MM_manager::TotalArmor = 0;
        MM_manager::Gun_Num = 0;
        GP_manager::timer = 0;
    }

    std::unique_ptr<eng::Engine> engine_;
    std::filesystem::path dir_;
    static inline int counter_ = 0;
};
