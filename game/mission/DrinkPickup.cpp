/*
 * Finds the player once at start through the main camera's link, then on use lets the result of
 * PickupSupport::Consume pick the outcome: true plays the pickup sound and may remove the item,
 * false plays the full sound and leaves it. Without a resolved player, using the item does
 * nothing.
 */
#include "game/mission/DrinkPickup.h"

#include "engine/core/Reflection.h"
#include "game/mission/FreePooledObjects.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<DrinkPickup> reg("DrinkPickup", [](auto& t) {
    t.field("playerObj", &DrinkPickup::playerObj)
        .field("removeOnUse", &DrinkPickup::removeOnUse)
        .field("pickupSound", &DrinkPickup::pickupSound)
        .field("fullSound", &DrinkPickup::fullSound)
        .field("thirstToRemove", &DrinkPickup::thirstToRemove)
        .field("healthToRestore", &DrinkPickup::healthToRestore)
        .op("PickUpItem", &DrinkPickup::PickUpItem);
});

} // namespace

void DrinkPickup::start() {
    if (CameraControl* link = PickupSupport::PlayerLink(); link && link->playerObj) {
        playerObj = link->playerObj;
        FPSPlayerComponent = playerObj->get_component<FPSPlayer>();
    }
    PickupSupport::IgnorePlayer(object());
}

void DrinkPickup::PickUpItem() {
    FPSPlayer* player = FPSPlayerComponent.get();
    if (!player) return;
    // With 10 thirst points and the default 15 to remove, only 10 are taken and up to 5 health is
    // restored; at 0 thirst there is no healing either.
    if (PickupSupport::Consume(*player, player->usePlayerThirst, player->thirstPoints,
                               static_cast<float>(thirstToRemove), &FPSPlayer::UpdateThirst,
                               static_cast<float>(healthToRestore))) {
        PickupSupport::PlaySound(pickupSound, transform().position(), false);
        if (removeOnUse) PickupSupport::Remove(object());
    } else {
        PickupSupport::PlaySound(fullSound, transform().position(), false);
    }
}
