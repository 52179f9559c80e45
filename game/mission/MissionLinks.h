#pragma once
// How the objects of a mission scene reach the mission manager's object "GP_Manager" and
// report to it: the lookup of a component on it, the count and notice of a finished extra
// task, and the removal of a minimap marker when its objective is done.
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/mission/PlayerPref.h"

namespace MissionLinks {

// A component of type T on "GP_Manager"; null when there is no such object or component.
template <class T>
T* OnManager() {
    eng::SceneObject* gp = eng::Engine::current().find("GP_Manager");
    return gp ? gp->get_component<T>() : nullptr;
}

// As OnManager, but only while the scene is played with its mission manager
// (PlayerPref::is_apply_chang).
template <class T>
T* OnAppliedManager() {
    return PlayerPref::is_apply_chang ? OnManager<T>() : nullptr;
}

// One more extra task done: counts it, shows `label` + done + "/" + total on the extra-task
// notice ("Diffuse Bomb  1/2") and lets the manager check whether the mission is complete.
void ReportExtraTask(const char* label);

// Hides an objective's minimap marker and removes it 1 s later.
void RemoveMarker(const eng::Ref<eng::SceneObject>& marker);

} // namespace MissionLinks
