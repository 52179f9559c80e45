#pragma once
// A pressable widget. Its calls are wired by name in scene files (`on_click`) and may also
// be subscribed in code; both run, wired calls first, on each click.
#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

class Button : public Component {
public:
    std::vector<UiCall> on_click;
    bool interactable = true;

    // Runs the click's calls, in order. Nothing happens while the button is not interactable
    // or not active and enabled, as with a real touch.
    void click();

    int add_listener(std::function<void()> fn) { return listeners_.add(std::move(fn)); }
    int add_listener(Component& owner, std::function<void()> fn) {
        return listeners_.add(owner, std::move(fn));
    }
    void remove_listener(int id) { listeners_.remove(id); }
    size_t listener_count() const { return listeners_.size(); }

private:
    ListenerList<> listeners_;
};

} // namespace eng
