#pragma once
// The main camera's link to the player: enemies, pickups, offers and the mission manager
// reach the player body and the weapon holder through `playerObj` and `weaponObj`. The
// camera's following, lean and third-person view join it with the player's movement.
#include "engine/core/Component.h"

class CameraControl : public eng::Component {
public:
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> weaponObj;
};
