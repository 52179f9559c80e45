#pragma once
// A value between `min_value` and `max_value`. A change made through set_value notifies the
// wired calls (`on_value_changed`, which receive the new value when they wire no argument
// of their own) and then the code subscribers. Writing `value` directly, as scene files do,
// notifies nobody.
#include "engine/core/Component.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

class Slider : public Component {
public:
    float min_value = 0.f;
    float max_value = 1.f;
    float value = 0.f;
    bool whole_numbers = false;
    bool interactable = true;
    std::vector<UiCall> on_value_changed;

    // Clamps to the range (and rounds with whole_numbers); notifies when the value changed.
    void set_value(float v);
    void set_value_without_notify(float v) { value = constrain(v); }
    // The value as a fraction of the range, 0..1.
    float normalized_value() const;

    int add_listener(std::function<void(float)> fn) { return listeners_.add(std::move(fn)); }
    // Tied to `owner`: skipped, and dropped, once that component is destroyed.
    int add_listener(Component& owner, std::function<void(float)> fn) {
        return listeners_.add(owner, std::move(fn));
    }
    void remove_listener(int id) { listeners_.remove(id); }
    void remove_all_listeners() { listeners_.clear(); }
    size_t listener_count() const { return listeners_.size(); }

private:
    float constrain(float v) const;
    ListenerList<float> listeners_;
};

} // namespace eng
