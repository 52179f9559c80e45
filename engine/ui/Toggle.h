#pragma once
// An on/off switch. A change made through set_is_on notifies the wired calls (which receive
// the new state when they wire no argument of their own) and then the code subscribers.
#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

class Toggle : public Component {
public:
    bool is_on = false;
    bool interactable = true;
    std::vector<UiCall> on_value_changed;

    // Notifies when the state changed.
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on) { is_on = on; }
    // A tap: flips the state when the toggle is interactable, active and enabled.
    void toggle();

    int add_listener(std::function<void(bool)> fn) { return listeners_.add(std::move(fn)); }
    // Tied to `owner`: skipped, and dropped, once that component is destroyed.
    int add_listener(Component& owner, std::function<void(bool)> fn) {
        return listeners_.add(owner, std::move(fn));
    }
    void remove_listener(int id) { listeners_.remove(id); }
    void remove_all_listeners() { listeners_.clear(); }
    size_t listener_count() const { return listeners_.size(); }

private:
    ListenerList<bool> listeners_;
};

} // namespace eng
