#pragma once
// A flat arena for hazards and objectives: the mission HUD and manager, the player standing
// at the origin and open ground, with none of a mission level's geometry, so what stands
// between a blast and its victim is only what a test puts there.
#include "../mission/MissionFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/FPSPlayer.h"

#include <glm/vec3.hpp>

class HazardTest : public MissionTest {
public:
    // Loads the arena and runs its first frame (every start). `managerFields` are extra
    // fields of the mission manager (its GPMissionInfo, say), `extraObjects` more objects.
    void PlayArena(const std::string& extraObjects = "", const std::string& managerFields = "") {
        PlayerPref::IsComeFromMenu = false;
        const std::string text = R"({"objects": [
            {"prefab": "prefabs/mission_catalogue.json"},
            {"prefab": "prefabs/mission_hud.json"},
            {"prefab": "prefabs/mission_manager.json", "components": [{"type": "GP_manager")" +
                                 managerFields + R"(}]},
            {"prefab": "prefabs/player.json", "position": [0, 1, 0]},
            {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400],
             "components": [{"type": "BoxCollider"}]})" +
                                 extraObjects + "]}";
        std::string error;
        ASSERT_TRUE(engine().scenes().load_text(text, "arena.json", error)) << error;
        engine().frame();
    }

    // A live copy of a prefab placed at `position`; its start runs with the next frame.
    eng::SceneObject& Spawn(const std::string& prefab, glm::vec3 position) {
        eng::SceneObject* obj = eng::instantiate_prefab(prefab);
        EXPECT_NE(obj, nullptr) << prefab;
        obj->transform().set_position(position);
        return *obj;
    }

    // A plain solid block (cover) of `size` metres centred at `position`.
    eng::SceneObject& Wall(glm::vec3 position, glm::vec3 size, int layer = 0) {
        eng::SceneObject* obj = engine().active_scene()->create_object("Wall");
        obj->set_layer(layer);
        obj->transform().set_position(position);
        obj->transform().local_scale = size;
        obj->add_component<eng::BoxCollider>();
        return *obj;
    }

    FPSPlayer& Player() { return On<FPSPlayer>("FPS Player"); }
    // Puts the player's body at `position` (its capsule's centre) now, for queries too.
    void MovePlayer(glm::vec3 position) {
        Find("FPS Player")->transform().set_position(position);
        eng::physics().sync_transforms();
    }
};
