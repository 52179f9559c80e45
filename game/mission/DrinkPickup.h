#pragma once
// Drink lying in the world, tagged "Usable": the use action takes away up to
// `thirstToRemove` points of thirst and heals by `healthToRestore` (no further than the
// player's maximum). When thirst is not tracked or there is none, the full sound plays and
// the item stays.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

class FPSPlayer;

class DrinkPickup : public eng::Component {
public:
    eng::Ref<eng::SceneObject> playerObj;
    bool removeOnUse = true;
    eng::AssetRef pickupSound, fullSound;
    int thirstToRemove = 15;
    int healthToRestore = 5;
    eng::Ref<FPSPlayer> FPSPlayerComponent;

    void PickUpItem();

    void start() override;
};
