#pragma once
// The enemies' tests run on the player's fixture (a headless engine, a throwaway profile,
// the real player prefab, real physics and navigation) and add soldiers from the real
// prefabs: on a flat field of their own, or in the skirmish arena.
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "game/enemies/AI.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/LocationDamage.h"
#include "game/enemies/NPCAttack.h"
#include "game/enemies/NPCRegistry.h"
#include "tests/game/player/PlayerFixture.h"

#include <fstream>
#include <sstream>

class EnemyTest : public PlayerTest {
public:
    // A soldier prefab instance as a scene-file object: `name`, at `pos`, facing `yaw`
    // degrees, with extra AI fields (`ai`, JSON members without braces).
    static std::string Soldier(const std::string& name, glm::vec3 pos, float yaw = 0.f,
                               const std::string& ai = "",
                               const std::string& prefab = "prefabs/enemies/soldier.json") {
        char buf[768];
        std::snprintf(buf, sizeof buf,
                      R"({"prefab": "%s", "name": "%s", "position": [%g, %g, %g], "rotation": [0, %g, 0],
                          "components": [{"type": "AI"%s%s}]})",
                      prefab.c_str(), name.c_str(), pos.x, pos.y, pos.z, yaw, ai.empty() ? "" : ", ",
                      ai.c_str());
        return buf;
    }
    static std::string Manager() { return R"({"prefab": "prefabs/enemies/npc_manager.json"})"; }

    // The field (400 m, top at 0), the registry, the player at `player` and `objects`.
    void LoadArena(const std::string& objects, glm::vec3 player = {0.f, 1.f, 0.f}) {
        LoadField(player, Manager() + (objects.empty() ? "" : ", " + objects));
    }

    // The skirmish arena from its file.
    void LoadSkirmish() {
        std::ifstream in(engine().asset_path("scenes/skirmish.json"));
        ASSERT_TRUE(in) << "scenes/skirmish.json";
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        PlayerPref::IsComeFromMenu = false;
        ASSERT_TRUE(engine().scenes().load_text(text.str(), "scenes/skirmish.json", error)) << error;
        engine().frame();
    }

    eng::SceneObject* Obj(const std::string& path) { return engine().find(path); }
    AI& Brain(const std::string& path) { return *Obj(path)->get_component<AI>(); }
    CharacterDamage& Health(const std::string& path) { return *Obj(path)->get_component<CharacterDamage>(); }
    LocationDamage& Part(const std::string& path, const std::string& part) {
        return *Obj(path)->find_child(part)->get_component<LocationDamage>();
    }
    NPCRegistry& Registry() { return *Obj("NPC Manager")->get_component<NPCRegistry>(); }
    glm::vec3 Pos(const std::string& path) { return Obj(path)->transform().position(); }

    // A player rifle shot (the weapon's transform is the attacker, the camera the origin).
    void PlayerShot(LocationDamage& part, float damage) {
        const glm::vec3 from = Camera().transform().position();
        const glm::vec3 dir = glm::normalize(part.transform().position() - from);
        part.ApplyDamage(damage, dir, from, &Camera().transform(), true, false);
    }
};
