#pragma once
// The player's tests: the real player prefab in the proving ground, a mission scene, or a
// small scene of its own (a flat field, a ledge of a given height), stepped through the real
// loop with real physics.
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/player/SmoothMouseLook.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"
#include "tests/game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class PlayerTest : public test::GameFixture {
public:
    enum SceneIndex { Mission1 = 1, Mission3 = 3, ProvingGround = 4 };

    void SetUp() override {
        GameFixture::SetUp();
        engine(); // started at once: the player's tests never change the configuration
    }

    // Loads scene `index` of the build list and runs its first frame.
    void Load(int index) {
        PlayerPref::IsComeFromMenu = false; // no briefing over a mission
        LoadScene(index);
        engine().frame();
    }
    // A scene of its own: `objects` (scene-file objects, comma separated) and the player
    // standing at `spawn`.
    void LoadObjects(const std::string& objects, glm::vec3 spawn) {
        char player[160];
        std::snprintf(player, sizeof player, R"({"prefab": "prefabs/player.json", "position": [%g, %g, %g]})",
                      spawn.x, spawn.y, spawn.z);
        const std::string text = R"({"objects": [)" + objects + (objects.empty() ? "" : ", ") + player + "]}";
        std::string error;
        ASSERT_TRUE(engine().scenes().load_text(text, "player-test.json", error)) << error;
        engine().frame();
    }
    // A floor 400 m across with its top at height 0, and the player standing on it.
    void LoadField(glm::vec3 spawn = {0.f, 1.f, 0.f}, const std::string& more = "") {
        std::string objects = Slab("Field", {0.f, -0.5f, 0.f}, {400.f, 1.f, 400.f});
        if (!more.empty()) objects += ", " + more;
        LoadObjects(objects, spawn);
    }
    static std::string Slab(const std::string& name, glm::vec3 centre, glm::vec3 size,
                            const std::string& extra = "") {
        char buf[512];
        std::snprintf(
            buf, sizeof buf,
            R"({"name": "%s", "position": [%g, %g, %g], "components": [{"type": "MeshCollider", "primitive": "box", "size": [%g, %g, %g]}%s]})",
            name.c_str(), centre.x, centre.y, centre.z, size.x, size.y, size.z, extra.c_str());
        return buf;
    }

    float Now() const { return static_cast<float>(engine_->time().now); }

    eng::SceneObject& Body() { return *engine().find("FPS Player"); }
    FPSPlayer& Player() { return *Body().get_component<FPSPlayer>(); }
    FPSRigidBodyWalker& Walker() { return *Body().get_component<FPSRigidBodyWalker>(); }
    InputControl& Input() { return *Body().get_component<InputControl>(); }
    Ironsights& Sights() { return *Body().get_component<Ironsights>(); }
    eng::Rigidbody& Rb() { return *Body().get_component<eng::Rigidbody>(); }
    eng::CapsuleCollider& Capsule() { return *Body().get_component<eng::CapsuleCollider>(); }
    eng::SceneObject& Camera() { return *Body().find_child("Main Camera"); }
    SmoothMouseLook& Look() { return *Camera().get_component<SmoothMouseLook>(); }
    CameraControl& CamControl() { return *Camera().get_component<CameraControl>(); }
    PlayerWeapons& Weapons() { return *Camera().find_child("Weapons")->get_component<PlayerWeapons>(); }

    glm::vec3 Position() { return Body().transform().position(); }
    float HorizontalSpeed() {
        const glm::vec3 v = Rb().velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    float CommandedSpeed() {
        const glm::vec3 d = Walker().moveDirection;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    // Puts the body at `position` (its capsule's centre), at rest, facing `yaw` degrees
    // from +Z towards +X.
    void Teleport(glm::vec3 position, float yaw = 0.f) {
        Body().transform().set_position(position);
        Rb().set_velocity(glm::vec3(0.f));
        Look().rotationX = yaw;
        Look().playerMovedTime = Now();
        CamControl().movingTime = Now();
        Frames(3);
    }

    // Hands the player a weapon that can aim (slot 2 of the inventory).
    WeaponBehavior& Arm() {
        eng::SceneObject& holder = *Camera().find_child("Weapons");
        eng::SceneObject* gun = holder.scene().create_object("M4", &holder);
        auto* weapon = gun->add_component<WeaponBehavior>();
        weapon->bulletsLeft = weapon->bulletsPerClip; // loaded, so no reload takes the sights down
        Weapons().currentWeapon = 2;
        Weapons().CurrentWeaponBehaviorComponent = weapon;
        Player().WeaponBehaviorComponent = weapon;
        Sights().gunObj = gun;
        PlayerPref::CurrentWeaponName = "M4";
        return *weapon;
    }

    // One tap of a button: down for a frame, then up.
    void Tap(const char* name) {
        input().press(name);
        Frames(1);
        input().release(name);
        Frames(1);
    }
};
