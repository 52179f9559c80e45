/*
 * Runs a component's enable and disable transitions and forwards delayed calls, routines and named
 * operations to the current engine's schedulers. Operation names are resolved through the
 * component's type record, so an unregistered name never reaches a scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <cstdio>

namespace eng {

// Anyone still holding a copy of the shared life record can see that the component is gone without
// touching its memory.
Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

// While the object is inactive or the component destroyed, only the flag changes and no hook runs.
void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_->active_in_hierarchy() || destroyed_) return;
    if (enabled && !enable_called_) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // Set before the hook, so disabling from inside on_enable still gets its matching
        // on_disable.
        enable_called_ = true;
        on_enable();
        object_->scene().queue_start(*this);
    } else if (!enabled && enable_called_) {
        enable_called_ = false;
        on_disable();
    }
}

void Component::invoke(std::string_view op, float delay_seconds) {
    const OpInfo* info = type_->find_op(op);
    if (!info) {
        std::fprintf(stderr, "invoke: %s has no operation \"%.*s\"\n", type_->name.c_str(), static_cast<int>(op.size()),
                     op.data());
        return;
    }
    auto& engine = Engine::current();
    // A negative delay counts as zero: at time 10, a delay of -2 schedules for 10.
    engine.invoker().schedule(*this, *info, engine.time().now + (delay_seconds > 0 ? delay_seconds : 0));
}

void Component::cancel_invoke(std::string_view op) {
    Name name = Name::find(op);
    // An empty name must stop here, because the overload below passes one to cancel everything.
    if (name.empty()) return;
    Engine::current().invoker().cancel(*this, name);
}

void Component::cancel_invoke() { Engine::current().invoker().cancel(*this, Name()); }

bool Component::is_invoking(std::string_view op) const {
    Name name = Name::find(op);
    return !name.empty() && Engine::current().invoker().pending(*this, name);
}

RoutineHandle Component::start_routine(std::string_view name, Routine routine) {
    // A routine can only run on an active component, as the caller would expect from the
    // lifetime rule: deactivation stops routines, so starting one there would leak it.
    if (!object_->active_in_hierarchy() || destroyed_) return {};
    return Engine::current().routines().start(*this, Name(name), std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) { Engine::current().routines().stop(handle); }

void Component::stop_routine(std::string_view name) {
    Name n = Name::find(name);
    if (!n.empty()) Engine::current().routines().stop(*this, n);
}

void Component::stop_all_routines() {
    if (routine_count_ > 0) Engine::current().routines().stop_all(*this);
}

bool Component::call(std::string_view op, const Value& arg) {
    const OpInfo* info = type_->find_op(op);
    if (!info) return false;
    // The result reports only that the operation exists, not how it went.
    info->call(*this, arg);
    return true;
}

} // namespace eng
