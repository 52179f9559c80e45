/*
 * Routes presses, drags, releases and the wheel to interface widgets by testing their rectangles
 * in canvas units. press gathers each canvas's candidates with collect, searches them from the top
 * down and stores the hit as a Capture; move, release, cancel_all and pressed then work from
 * captures_ alone, without searching again. A Capture keeps the view and rectangle from the moment
 * of the press, so later points are judged against those. Its target is a Ref checked for null
 * before use, since a widget can be destroyed while it is held.
 */
#include "engine/ui/UiPointer.h"

#include "engine/core/SceneObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace eng {
namespace {

// One hit-test entry, used within a single press or wheel call, so a raw pointer is enough. kind
// holds the number of a UiPointer::Kind, an enum private to that class, so the numbers pushed in
// collect must keep the enum's order: 0 is Button, 3 is TouchButton, 6 is Scroll.
struct Candidate {
    Component* target;
    int kind;
    Rect rect;
};

// Widgets of a canvas in drawing order (parents before children, earlier siblings first).
void collect(SceneObject& obj, const CanvasView& view, std::vector<Candidate>& widgets,
             std::vector<Candidate>& areas, const Rect* clip = nullptr) {
    if (!obj.active_in_hierarchy()) return;
    Rect r;
    const bool has_rect = widget_rect(obj, view, r);
    // Dropping a clipped object drops its whole subtree, so rows scrolled out of a list take no
    // presses.
    if (has_rect && clip_out(clip, r)) return;
    if (has_rect) {
        if (auto* sr = obj.get_component<ScrollRect>(); sr && sr->enabled()) {
            areas.push_back({sr, 6, r});
            clip = &r;
        }
        // The result is searched from the back, so among several widgets on one object the last
        // pushed wins: a Toggle over a Slider, a Slider over a Button.
        if (auto* b = obj.get_component<Button>(); b && b->enabled()) widgets.push_back({b, 0, r});
        if (auto* s = obj.get_component<Slider>(); s && s->enabled()) widgets.push_back({s, 1, r});
        if (auto* t = obj.get_component<Toggle>(); t && t->enabled()) widgets.push_back({t, 2, r});
        if (!TouchControls::hidden()) {
            if (auto* tb = obj.get_component<TouchButton>(); tb && tb->enabled())
                widgets.push_back({tb, 3, r});
            if (auto* st = obj.get_component<TouchStick>(); st && st->enabled()) areas.push_back({st, 4, r});
            if (auto* z = obj.get_component<TouchZone>(); z && z->enabled()) areas.push_back({z, 5, r});
        }
    }
    for (SceneObject* child : obj.children())
        collect(*child, view, widgets, areas, clip);
}

// A floating stick rests 1.6 radii in from the rectangle's min corner on both axes: radius 100
// gives min + (160, 160).
glm::vec2 stick_rest(const TouchStick& s, const Rect& r) {
    return s.floating ? r.min + glm::vec2(s.radius * 1.6f) : r.center();
}

} // namespace

bool UiPointer::press(int id, glm::vec2 p, int w, int h) {
    // A second press with the same id first finishes the old one, click included, so a pointer
    // holds at most one capture. This comes before the shared vectors are filled, because a click
    // can run game code.
    if (captures(id)) release(id, p);
    static thread_local std::vector<Canvas*> canvases;
    static thread_local std::vector<Candidate> widgets, areas;
    Canvas::enabled(canvases);
    // Areas are only reached once no canvas has a widget there, whatever their order.
    for (int round = 0; round < 2; ++round)
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            Canvas& canvas = **it;
            if (!canvas.input_enabled) continue;
            CanvasView view = canvas_view(canvas, w, h);
            glm::vec2 cp = view.to_canvas(p);
            widgets.clear();
            areas.clear();
            collect(canvas.object(), view, widgets, areas);
            auto& list = round == 0 ? widgets : areas;
            for (auto c = list.rbegin(); c != list.rend(); ++c) {
                if (!c->rect.contains(cp)) continue;
                Capture cap{id, static_cast<Kind>(c->kind), Ref<Component>(c->target), view, c->rect, true,
                            {}};
                switch (cap.kind) {
                case Kind::TouchButton:
                    static_cast<TouchButton*>(c->target)->pointer_down();
                    break;
                case Kind::Stick: {
                    auto* s = static_cast<TouchStick*>(c->target);
                    s->begin(cp, stick_rest(*s, c->rect));
                    break;
                }
                case Kind::Zone:
                    static_cast<TouchZone*>(c->target)->begin(cp);
                    break;
                case Kind::Scroll:
                    cap.last = cp;
                    break;
                default:
                    break;
                }
                captures_.push_back(cap);
                // Runs on the stored capture, so the slider jumps to the pressed point at once
                // instead of waiting for the first move.
                if (cap.kind == Kind::Slider) drag_slider(captures_.back(), p);
                return true;
            }
        }
    return false;
}

// Maps the pointer's place along the rectangle to the value range, clamped at both ends. With
// min.x 100 and width 200, x 150 gives t 0.25, and a 0 to 10 slider is set to 2.5. The width check
// avoids a division by zero.
void UiPointer::drag_slider(Capture& c, glm::vec2 p) {
    auto* s = static_cast<Slider*>(c.target.get());
    if (!s || !s->interactable || !s->is_active_and_enabled() || c.rect.size.x <= 0.f) return;
    float t = std::clamp((c.view.to_canvas(p).x - c.rect.min.x) / c.rect.size.x, 0.f, 1.f);
    s->set_value(s->min_value + t * (s->max_value - s->min_value));
}

void UiPointer::move(int id, glm::vec2 p) {
    for (Capture& c : captures_) {
        if (c.id != id) continue;
        glm::vec2 cp = c.view.to_canvas(p);
        c.inside = c.rect.contains(cp);
        Component* t = c.target.get();
        if (!t) continue;
        if (c.kind == Kind::Slider) drag_slider(c, p);
        if (c.kind == Kind::Stick) static_cast<TouchStick*>(t)->drag(cp);
        if (c.kind == Kind::Zone) static_cast<TouchZone*>(t)->drag(cp);
        if (c.kind == Kind::Scroll) {
            // Dragging up brings the lower rows into view.
            scroll_list(*static_cast<ScrollRect*>(t), c.rect, cp.y - c.last.y);
            c.last = cp;
        }
    }
}

// The limit is worked out again on each scroll from the lowest child, so rows added or removed
// since the last one count.
void UiPointer::scroll_list(ScrollRect& list, const Rect& viewport, float delta) {
    list.scroll_by(delta, list.limit(viewport, lowest_child_bottom(list.object(), viewport)));
}

bool UiPointer::wheel(glm::vec2 p, float steps, int w, int h) {
    static thread_local std::vector<Canvas*> canvases;
    static thread_local std::vector<Candidate> widgets, areas;
    Canvas::enabled(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->input_enabled) continue;
        CanvasView view = canvas_view(**it, w, h);
        glm::vec2 cp = view.to_canvas(p);
        widgets.clear();
        areas.clear();
        collect((*it)->object(), view, widgets, areas);
        // Widgets are ignored here, so a button lying over a list does not keep the wheel from it.
        for (auto c = areas.rbegin(); c != areas.rend(); ++c)
            if (c->kind == 6 && c->rect.contains(cp)) {
                auto* list = static_cast<ScrollRect*>(c->target);
                // A wheel turned towards the player (negative steps) moves down the list.
                scroll_list(*list, c->rect, -steps * list->wheel_step);
                return true;
            }
    }
    return false;
}

void UiPointer::release(int id, glm::vec2 p) {
    for (size_t i = 0; i < captures_.size(); ++i) {
        if (captures_[i].id != id) continue;
        // Copied out and erased before the handler runs, so a handler that changes captures_
        // cannot disturb the entry in use.
        Capture c = captures_[i];
        captures_.erase(captures_.begin() + static_cast<long>(i));
        Component* t = c.target.get();
        if (!t) return;
        // Judged at the release point itself, not by the inside flag left from the last move.
        bool inside = c.rect.contains(c.view.to_canvas(p));
        // The click runs last: it may load a scene or destroy the widget.
        switch (c.kind) {
        case Kind::Button:
            if (inside) static_cast<Button*>(t)->click();
            break;
        case Kind::Toggle:
            if (inside) static_cast<Toggle*>(t)->toggle();
            break;
        case Kind::Slider:
            drag_slider(c, p);
            break;
        case Kind::TouchButton:
            static_cast<TouchButton*>(t)->pointer_up();
            break;
        case Kind::Stick:
            static_cast<TouchStick*>(t)->end();
            break;
        case Kind::Zone:
            static_cast<TouchZone*>(t)->end();
            break;
        case Kind::Scroll:
            break;
        }
        return;
    }
}

void UiPointer::cancel_all() {
    for (Capture& c : captures_) {
        Component* t = c.target.get();
        if (!t) continue;
        // On-screen controls hold state between press and release, so they are ended here.
        if (c.kind == Kind::TouchButton) static_cast<TouchButton*>(t)->pointer_up();
        if (c.kind == Kind::Stick) static_cast<TouchStick*>(t)->end();
        if (c.kind == Kind::Zone) static_cast<TouchZone*>(t)->end();
    }
    captures_.clear();
}

bool UiPointer::captures(int id) const {
    return std::any_of(captures_.begin(), captures_.end(), [id](const Capture& c) { return c.id == id; });
}

// A destroyed target reads as null and so matches no live widget.
bool UiPointer::pressed(const Component* w) const {
    return std::any_of(captures_.begin(), captures_.end(),
                       [w](const Capture& c) { return c.target.get() == w && c.inside; });
}

} // namespace eng
