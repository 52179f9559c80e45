#pragma once
// Value tweens: a number running from a start to an end value over a duration, handed to a
// step callback every frame and followed by a completion callback. Callbacks are either
// operations registered on the owner component, called by name (so scene code can say
// "shopCashAnaimation"), or plain functions.
//
// A tween belongs to its owner component's object: it waits while that object is inactive,
// and once the object is being destroyed (or the component is) the tween is dropped without
// calling back. Tweens run on game time, standing still while the time scale is 0, unless
// created with `real_time`.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Component;
class SceneObject;
struct OpInfo;

enum class Ease {
    linear,
    in_quad,
    out_quad,
    in_out_quad,
    in_cubic,
    out_cubic,
    in_out_cubic,
    out_expo,
    in_out_sine
};

// The eased fraction for a linear fraction `t` in 0..1.
float ease(Ease e, float t);

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // `on_update_op` is called with the current value (a float) on every step, the last one
    // with `to` exactly; `on_complete_op` with no argument at the end. An empty name calls
    // nothing. A name the owner's type does not register prints one line. Returns the
    // tween's id (never 0).
    uint32_t value(Component& owner, float from, float to, float duration, std::string_view on_update_op,
                   std::string_view on_complete_op, bool real_time = false, Ease easing = Ease::linear);
    uint32_t value(Component& owner, float from, float to, float duration,
                   std::function<void(float)> on_update, std::function<void()> on_complete = {},
                   bool real_time = false, Ease easing = Ease::linear);

    // Stops every tween owned by a component of `obj`; none of them calls back again.
    void stop_all(SceneObject& obj);
    void stop(uint32_t id);
    bool is_running(uint32_t id) const;
    size_t count() const;
    void clear();

    // One frame's step, called by the engine's loop after the routines.
    void update(float delta, float unscaled_delta);

private:
    struct Tween {
        uint32_t id = 0;
        Ref<Component> owner;
        const SceneObject* object = nullptr;
        float from = 0, to = 0, duration = 0, elapsed = 0;
        const OpInfo* update_op = nullptr;
        const OpInfo* complete_op = nullptr;
        std::function<void(float)> update_fn;
        std::function<void()> complete_fn;
        Ease easing = Ease::linear;
        bool real_time = false;
        bool dead = false;
    };
    uint32_t add(Tween t);
    bool owner_gone(const Tween& t) const;
    void step(Tween& t, float dt);
    Tween* find(uint32_t id);
    const Tween* find(uint32_t id) const;

    std::vector<Tween> tweens_;
    std::vector<Tween> added_; // created while the tweens run; they join after the frame's step
    uint32_t next_id_ = 1;
    bool updating_ = false;
};

} // namespace eng
