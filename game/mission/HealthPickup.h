#pragma once
// A health pack. The player's reticle resting on it within reach heals by `healthToAdd`;
// at full health it stays where it is.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

class FPSPlayer;
class GP_manager;

class HealthPickup : public eng::Component {
public:
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    float healthToAdd = 25.f;
    bool removeOnUse = true;
    eng::AssetRef pickupSound, fullSound;
    eng::AssetRef healthPickupReticle;
    eng::Ref<GP_manager> Ob_GPmanaer;
    eng::Ref<eng::SceneObject> MMIcon;

    void PickUpItem(eng::Ref<eng::SceneObject> player);

    void start() override;
};
