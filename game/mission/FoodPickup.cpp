/*
 * Finds the player once at start through the main camera's link, then passes the hunger state to
 * PickupSupport::Consume on use. If something was eaten, the pickup sound plays and the item goes
 * when removeOnUse is set; otherwise the full sound plays and the food stays. An unresolved player
 * makes using it a silent no-op.
 */
#include "game/mission/FoodPickup.h"

#include "engine/core/Reflection.h"
#include "game/mission/FreePooledObjects.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<FoodPickup> reg("FoodPickup", [](auto& t) {
    t.field("playerObj", &FoodPickup::playerObj)
        .field("removeOnUse", &FoodPickup::removeOnUse)
        .field("pickupSound", &FoodPickup::pickupSound)
        .field("fullSound", &FoodPickup::fullSound)
        .field("hungerToRemove", &FoodPickup::hungerToRemove)
        .field("healthToRestore", &FoodPickup::healthToRestore)
        .op("PickUpItem", &FoodPickup::PickUpItem);
});

} // namespace

void FoodPickup::start() {
    if (CameraControl* link = PickupSupport::PlayerLink(); link && link->playerObj) {
        playerObj = link->playerObj;
        FPSPlayerComponent = playerObj->get_component<FPSPlayer>();
    }
    PickupSupport::IgnorePlayer(object());
}

void FoodPickup::PickUpItem() {
    FPSPlayer* player = FPSPlayerComponent.get();
    if (!player) return;
    // UpdateHunger receives a negative change limited to the current hunger: with 12 points and 20
    // to remove, it gets -12, never pushing hunger below zero.
    if (PickupSupport::Consume(*player, player->usePlayerHunger, player->hungerPoints,
                               static_cast<float>(hungerToRemove), &FPSPlayer::UpdateHunger,
                               static_cast<float>(healthToRestore))) {
        PickupSupport::PlaySound(pickupSound, transform().position(), false);
        if (removeOnUse) PickupSupport::Remove(object());
    } else {
        PickupSupport::PlaySound(fullSound, transform().position(), false);
    }
}
