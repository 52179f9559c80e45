#pragma once
// The player's fixture with the weapons in reach: the inventory's slots by name, the weapon
// in hand, and a scene of its own with targets in front of the player (who faces +Z from
// the origin, eyes about 1.9 m up).
#include "engine/store/ProfileStore.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/weapons/WeaponEffects.h"
#include "tests/game/player/PlayerFixture.h"

#include <string>

class WeaponsTest : public PlayerTest {
public:
    enum Slots {
        EmptyHands = 0,
        Knife = 1,
        M1911 = 2,
        FNP = 3,
        MP5 = 4,
        Shotgun = 5,
        AK47 = 6,
        M4 = 7,
        Sniper = 8,
        Grenade = 9
    };

    // The player on a field with shop guns `primary` and `secondary` chosen in the menu and
    // `more` scene objects; the first two seconds after the load (no reloads, switches at
    // once) are run through when `settle` is set.
    void Field(int primary, int secondary, const std::string& more = "", bool settle = true) {
        PlayerPref::primarygun = primary;
        PlayerPref::secondarygun = secondary;
        LoadField({0.f, 1.f, 0.f}, more);
        if (settle) Seconds(2.1f);
    }

    WeaponBehavior& At(int slot) { return *Weapons().WeaponAt(slot); }
    WeaponBehavior& InHand() { return *Weapons().CurrentWeaponBehaviorComponent; }
    WeaponEffects& Effects() { return *Camera().find_child("Weapons")->get_component<WeaponEffects>(); }
    AzuObjectPool& Pool() { return *AzuObjectPool::instance; }
    eng::ProfileStore& Store() { return engine().store(); }

    // Holds the trigger for `seconds`, then lets go.
    void HoldFire(float seconds) {
        input().press("Fire");
        Seconds(seconds);
        input().release("Fire");
        Frames(1);
    }

    // A box of `size` centred at `centre` on `layer` with `tag` and extra components.
    static std::string Target(const std::string& name, glm::vec3 centre, glm::vec3 size, int layer,
                              const std::string& tag, const std::string& components = "",
                              bool trigger = false) {
        char buf[768];
        std::snprintf(
            buf, sizeof buf,
            R"({"name": "%s", "tag": "%s", "layer": %d, "position": [%g, %g, %g], "components": [{"type": "BoxCollider", "is_trigger": %s, "size": [%g, %g, %g]}%s%s]})",
            name.c_str(), tag.c_str(), layer, centre.x, centre.y, centre.z, trigger ? "true" : "false",
            size.x, size.y, size.z, components.empty() ? "" : ", ", components.c_str());
        return buf;
    }
};
