/*
 * Keeps the shared list of enabled markers: enabling appends a marker, disabling takes it out, and
 * markers() hands out that same list, not a copy, for the map to walk.
 */
#include "engine/minimap/MinimapMarker.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

namespace {

std::vector<MinimapMarker*>& live() {
    static std::vector<MinimapMarker*> list;
    return list;
}

const ComponentRegistration<MinimapMarker> reg("MinimapMarker", [](auto& t) {
    t.field("color", &MinimapMarker::color)
        .field("size", &MinimapMarker::size)
        .field("visible", &MinimapMarker::visible)
        .op("hide", &MinimapMarker::hide)
        .op("show", &MinimapMarker::show)
        .op("remove", &MinimapMarker::remove);
});

} // namespace

const std::vector<MinimapMarker*>& MinimapMarker::markers() {
    return live();
}

void MinimapMarker::remove() {
    object().scene().destroy(*this);
}

void MinimapMarker::on_enable() {
    auto& list = live();
    // A second enable with no disable in between must not list the marker twice, or a walk over
    // the list would meet it twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MinimapMarker::on_disable() {
    auto& list = live();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace eng
