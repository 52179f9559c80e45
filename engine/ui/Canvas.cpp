/*
 * Keeps one process-wide list of canvases, maintained by the enable and disable hooks, from which
 * the sorted drawing list is built. The list holds weak references, so each entry is checked
 * before use.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {
namespace {

const ComponentRegistration<Canvas> reg("Canvas", [](auto& t) {
    t.field("reference_resolution", &Canvas::reference_resolution)
        .field("input_enabled", &Canvas::input_enabled)
        .field("sort_order", &Canvas::sort_order)
        .op("enable_input", &Canvas::enable_input)
        .op("disable_input", &Canvas::disable_input);
});

// Weak, so a canvas destroyed with its engine never lingers.
std::vector<Ref<Canvas>>& enabled_canvases() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

} // namespace

void Canvas::enabled(std::vector<Canvas*>& out) {
    out.clear();
    // Filtered again here, since a listed canvas may by now be gone, marked destroyed or inactive.
    for (auto& ref : enabled_canvases())
        if (Canvas* c = ref.get(); c && !c->destroyed() && c->is_active_and_enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
}

void Canvas::on_enable() {
    auto& list = enabled_canvases();
    // Removing this canvas first prevents a duplicate entry and puts a re-enabled canvas last,
    // after others of equal sort_order.
    std::erase_if(list, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    list.push_back(Ref<Canvas>(this));
}

void Canvas::on_disable() {
    std::erase_if(enabled_canvases(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

} // namespace eng
