#pragma once
// The real scenes of the build list, for the mission manager's tests.
#include "engine/core/Reflection.h"
#include "engine/ui/AnimatedPanel.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MissionTest : public test::GameFixture {
public:
    enum Scene { Menu = 0, Mission1 = 1, Mission2 = 2, Mission3 = 3 };

    void Load(int index) { LoadScene(index); }
    // Loads a mission and runs its first frame (every start), as after a replay: no briefing.
    void Play(int mission) {
        PlayerPref::IsComeFromMenu = false;
        Load(mission);
        engine().frame();
    }

    GP_manager& gp() {
        eng::SceneObject* obj = engine().find("GP_Manager");
        EXPECT_NE(obj, nullptr);
        return *obj->get_component<GP_manager>();
    }

    // One reported kill, the way an enemy's death reports it.
    void ReportKill() {
        ++PlayerPref::KillEnemy;
        gp().KillEnemy();
    }

    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->active_self(); }
    static bool Shown(const eng::SceneObject* o) { return o && o->active_self(); }
    float TimeScale() { return engine().time().scale; }
};
