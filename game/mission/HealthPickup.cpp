/*
 * Turns a use of the pack into healing. At start it looks up the player's vitals and the mission
 * manager once and keeps them. PickUpItem then heals, notifies the manager, plays the sound and
 * removes the pack, in that order. A player who needs no health ends the call before any of these
 * steps.
 */
#include "game/mission/HealthPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "game/mission/FreePooledObjects.h"
#include "game/mission/GP_manager.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<HealthPickup> reg("HealthPickup", [](auto& t) {
    t.field("FPSPlayerComponent", &HealthPickup::FPSPlayerComponent)
        .field("healthToAdd", &HealthPickup::healthToAdd)
        .field("removeOnUse", &HealthPickup::removeOnUse)
        .field("pickupSound", &HealthPickup::pickupSound)
        .field("fullSound", &HealthPickup::fullSound)
        .field("healthPickupReticle", &HealthPickup::healthPickupReticle)
        .field("Ob_GPmanaer", &HealthPickup::Ob_GPmanaer)
        .field("MMIcon", &HealthPickup::MMIcon)
        .op("PickUpItem", &HealthPickup::PickUpItem);
});

constexpr float kHealthCeiling = 100.f;

} // namespace

void HealthPickup::start() {
    if (CameraControl* link = PickupSupport::PlayerLink(); link && link->playerObj)
        FPSPlayerComponent = link->playerObj->get_component<FPSPlayer>();
    PickupSupport::IgnorePlayer(object());
    Ob_GPmanaer = PickupSupport::MissionManager();
}

void HealthPickup::PickUpItem(eng::Ref<eng::SceneObject> player) {
    FPSPlayer* vitals = player ? player->get_component<FPSPlayer>() : nullptr;
    // The vitals found at start stand in when the caller passes no player, or an object without an
    // FPSPlayer.
    if (!vitals) vitals = FPSPlayerComponent.get();
    // The player's hit points never rise above 100, whatever `maximumHitPoints` says, so
    // that is where full health begins.
    if (!vitals || vitals->hitPoints >= std::min(vitals->maximumHitPoints, kHealthCeiling)) return;
    // With a maximum of 80, a player at 79 gets here, while one at 80 has already been turned back
    // and the pack remains.
    vitals->HealPlayer(healthToAdd, false);
    // With this flag off, healing and sound still go ahead; only the manager and the icon are left
    // alone.
    if (PlayerPref::is_apply_chang) {
        if (Ob_GPmanaer) Ob_GPmanaer->healthTextanimate();
        if (MMIcon) {
            MMIcon->set_active(false);
            MMIcon->scene().destroy(*MMIcon, 1.f);
        }
    }
    PickupSupport::PlaySound(pickupSound, transform().position(), true);
    if (removeOnUse) PickupSupport::Remove(object());
}
