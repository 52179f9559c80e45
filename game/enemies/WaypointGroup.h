#pragma once
// A patrol route: its direct children, in child order, are the waypoints.
#include "engine/core/Component.h"

#include <vector>

class WaypointGroup : public eng::Component {
public:
    bool drawWaypoints = true; // editor display only
    std::vector<eng::Ref<eng::SceneObject>> wayPoints;
    eng::Ref<eng::SceneObject> myTransform;

    // Index of `waypoint` in the route, or -1.
    int IndexOf(const eng::SceneObject* waypoint) const;
    // Refills the route from the children (also done when the route object wakes, so the
    // characters that start in the same frame already see it).
    void Collect();

    void awake() override;
    void start() override;
};
