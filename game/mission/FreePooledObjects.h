#pragma once
// Before a pickup, a breakable, a dead character's body or a spent explosive is destroyed,
// whatever the scene's pool lent out and got stuck to it goes back: bullet marks to the pool,
// arrows into the world (free, solid, tagged "Usable"), so the pool never hands out an object
// that died with something else. The few steps every pickup shares live here too.
#include "engine/core/Value.h"

#include <glm/vec3.hpp>

namespace eng {
class SceneObject;
} // namespace eng

class CameraControl;
class FPSPlayer;
class GP_manager;

void FreePooledObjects(eng::SceneObject& obj);

namespace PickupSupport {

// The main camera's CameraControl, through which pickups reach the player; null without one.
CameraControl* PlayerLink();
// The mission manager on "GP_Manager", looked up only while the shared state says there is
// one (`is_apply_chang`); null otherwise.
GP_manager* MissionManager();
// The pickup's colliders stop colliding with the player's body.
void IgnorePlayer(eng::SceneObject& pickup);
// Plays at the pickup's position (volume 0.75); `onlyWithSound`: only while sound is on.
void PlaySound(const eng::AssetRef& clip, glm::vec3 at, bool onlyWithSound);
// Frees the pooled objects and removes the pickup at the end of the frame.
void Remove(eng::SceneObject& pickup);
// Food and drink: when the need is tracked and above 0, takes up to `amount` of its `points`
// through `update` and heals by `heal` (no further than the maximum). False when there was
// nothing to take.
bool Consume(FPSPlayer& player, bool tracked, float points, float amount, void (FPSPlayer::*update)(float),
             float heal);

} // namespace PickupSupport
