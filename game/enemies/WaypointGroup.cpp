/*
 * Builds the route by listing the object's children, and finds a waypoint's place in it by
 * identity.
 */
#include "game/enemies/WaypointGroup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace {

const eng::ComponentRegistration<WaypointGroup> reg("WaypointGroup", [](auto& t) {
    t.field("drawWaypoints", &WaypointGroup::drawWaypoints)
        .field("wayPoints", &WaypointGroup::wayPoints)
        .op("Collect", &WaypointGroup::Collect);
});

} // namespace

void WaypointGroup::Collect() {
    myTransform = &object();
    // Collect() runs on waking, again at start and on request, so the old list must go first or
    // the waypoints would appear twice.
    wayPoints.clear();
    for (eng::SceneObject* child : object().children())
        wayPoints.emplace_back(child);
}

void WaypointGroup::awake() {
    Collect();
}
void WaypointGroup::start() {
    Collect();
}

int WaypointGroup::IndexOf(const eng::SceneObject* waypoint) const {
    // Without this test, null would match an entry whose object is gone.
    if (!waypoint) return -1;
    for (size_t i = 0; i < wayPoints.size(); ++i)
        if (wayPoints[i].get() == waypoint) return static_cast<int>(i);
    return -1;
}
