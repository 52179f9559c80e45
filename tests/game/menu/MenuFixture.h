#pragma once
// The real menu scene, for the menu's tests. The ad SDK gets a key, as a configured build has.
#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_manager.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MenuTest : public test::GameFixture {
public:
    static constexpr int MenuScene = 0;

    void SetUp() override {
        GameFixture::SetUp();
        config.ad_app_key = "5f3c9a1e";
    }

    void Load(int index) { LoadScene(index); }
    // Loads the menu and runs its first frame (every start).
    void OpenMenu() {
        Load(MenuScene);
        engine().frame();
    }

    MM_manager& Menu() { return On<MM_manager>("/Menu"); }
    MM_Animation& Anim() { return On<MM_Animation>("/Menu"); }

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
    bool Shown(std::string_view path) {
        eng::SceneObject* obj = engine().find(path);
        return obj && obj->active_in_hierarchy();
    }
    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->active_in_hierarchy(); }

    int Cash() { return store().get_int("TotalDoller"); }
    int Medals() { return store().get_int("TotalMedal"); }
};
