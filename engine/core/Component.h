#pragma once
// The base of every component. Lifecycle, in order: awake (once, when its object is first
// active) -> on_enable (each enable) -> start (once, before its first update, only if
// enabled) -> fixed_update every physics step -> update every frame -> late_update ->
// on_disable / on_destroy. Only types that declare update, fixed_update or late_update are
// put on the frame's lists.
#include "engine/core/Name.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;

    template <class T>
    T* get_component() const;

    // Delayed calls by name; they count scaled game time, so nothing fires while the time
    // scale is 0. The operation must be registered on this component's type.
    void invoke(std::string_view op, float delay_seconds);
    void cancel_invoke(std::string_view op);
    void cancel_invoke(); // all of this component's
    bool is_invoking(std::string_view op) const;

    RoutineHandle start_routine(std::string_view name, Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_routine(std::string_view name);
    void stop_all_routines();

    // Calls a registered operation of this component by name; false when there is none.
    bool call(std::string_view op, const Value& arg = {});

    const std::shared_ptr<Life>& life() const { return life_; }
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Contacts, delivered after the physics step that found them.
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_stay(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Invoker;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool enable_called_ = false; // on_enable ran without a matching on_disable
    bool destroyed_ = false;
    uint32_t routine_count_ = 0;
    std::vector<uint32_t> invokes_; // slots of this component's pending delayed calls
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// The registered type of a component class (its ComponentRegistration).
const TypeInfo* component_type(std::type_index type);
template <class T>
const TypeInfo* component_type() {
    static const TypeInfo* t = component_type(typeid(T));
    return t;
}

} // namespace eng

#include "engine/core/SceneObject.h"

namespace eng {
template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
} // namespace eng
