/*
 * Advances numbers from a start to an end value and hands each one to the owner's callbacks. Both
 * value() overloads fill a Tween and pass it to add(), which gives it an id and queues it. Each
 * update() then runs step() on the live tweens whose owner is active, and step() shapes the value
 * with ease(). Stopping or finishing only sets a dead flag; update() erases the dead ones after
 * its walk and then merges the tweens started meanwhile.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace eng {

float ease(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
    case Ease::linear:
        return t;
    case Ease::in_quad:
        return t * t;
    case Ease::out_quad:
        return t * (2.f - t);
    case Ease::in_out_quad:
        // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::in_cubic:
        return t * t * t;
    case Ease::out_cubic: {
        float q = 1.f - t;
        return 1.f - q * q * q;
    }
    case Ease::in_out_cubic: {
        if (t < 0.5f) return 4.f * t * t * t;
        float q = 2.f * (1.f - t);
        return 1.f - q * q * q / 2.f;
    }
    case Ease::out_expo:
        // The formula alone ends at 1 - 2^-10, about 0.999, so the end is returned explicitly.
        return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::in_out_sine:
        return 0.5f * (1.f - std::cos(std::numbers::pi_v<float> * t));
    }
    return t;
}

namespace {

// Looks the operation up once, at creation. An unknown name yields null like an empty one, so the
// tween still runs and just skips that callback.
const OpInfo* resolve(Component& owner, std::string_view name) {
    if (name.empty()) return nullptr;
    const OpInfo* op = owner.type().find_op(name);
    if (!op)
        std::fprintf(stderr, "tween: %s has no operation \"%.*s\"\n", owner.type().name.c_str(),
                     static_cast<int>(name.size()), name.data());
    return op;
}

} // namespace

TweenManager::TweenManager() {
    tweens_.reserve(64);
    added_.reserve(16);
}

TweenManager::~TweenManager() = default;

uint32_t TweenManager::value(Component& owner, float from, float to, float duration,
                             std::string_view on_update_op, std::string_view on_complete_op, bool real_time,
                             Ease easing) {
    Tween t;
    t.owner = Ref<Component>(&owner);
    t.object = &owner.object();
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.update_op = resolve(owner, on_update_op);
    t.complete_op = resolve(owner, on_complete_op);
    t.easing = easing;
    t.real_time = real_time;
    return add(std::move(t));
}

uint32_t TweenManager::value(Component& owner, float from, float to, float duration,
                             std::function<void(float)> on_update, std::function<void()> on_complete,
                             bool real_time, Ease easing) {
    Tween t;
    t.owner = Ref<Component>(&owner);
    t.object = &owner.object();
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.update_fn = std::move(on_update);
    t.complete_fn = std::move(on_complete);
    t.easing = easing;
    t.real_time = real_time;
    return add(std::move(t));
}

uint32_t TweenManager::add(Tween t) {
    t.id = next_id_++;
    // After the counter wraps, 0 is skipped.
    if (next_id_ == 0) next_id_ = 1;
    uint32_t id = t.id;
    (updating_ ? added_ : tweens_).push_back(std::move(t));
    return id;
}

// Dead tweens are passed over, so stopping a finished id does nothing.
TweenManager::Tween* TweenManager::find(uint32_t id) {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t.id == id && !t.dead) return &t;
    return nullptr;
}

const TweenManager::Tween* TweenManager::find(uint32_t id) const {
    return const_cast<TweenManager*>(this)->find(id);
}

void TweenManager::stop(uint32_t id) {
    if (Tween* t = find(id)) t->dead = true;
}

void TweenManager::stop_all(SceneObject& obj) {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t.object == &obj) t.dead = true;
}

bool TweenManager::is_running(uint32_t id) const {
    const Tween* t = find(id);
    return t && !owner_gone(*t);
}

// Tweens waiting on an inactive object still count.
size_t TweenManager::count() const {
    size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (!t.dead && !owner_gone(t)) ++n;
    return n;
}

void TweenManager::clear() {
    // Called from a callback, so the running tween must stay in place: the list is only marked
    // here and update() erases it.
    if (updating_) {
        for (auto& t : tweens_)
            t.dead = true;
        added_.clear();
        return;
    }
    tweens_.clear();
    added_.clear();
}

bool TweenManager::owner_gone(const Tween& t) const {
    Component* c = t.owner.get();
    if (!c || c->destroyed()) return true;
    // An object asked to be destroyed, or one below it, is gone for its tweens at once,
    // though its removal waits for the end of the frame.
    for (const SceneObject* o = &c->object(); o; o = o->parent())
        if (o->destroying()) return true;
    return false;
}

void TweenManager::update(float delta, float unscaled_delta) {
    updating_ = true;
    // Indexing, not iterators: a callback may stop tweens (marking them) or start new ones
    // (held in added_), but never moves the list being walked.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        // Must come before the active check below, which dereferences the owner.
        if (owner_gone(t)) {
            t.dead = true;
            continue;
        }
        // Elapsed time is left alone, so the tween later resumes where it paused.
        if (!t.owner->object().active_in_hierarchy()) continue;
        step(t, t.real_time ? unscaled_delta : delta);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    // New tweens get their first step in the next update(); those already stopped are dropped
    // here.
    for (auto& t : added_)
        if (!t.dead) tweens_.push_back(std::move(t));
    added_.clear();
}

void TweenManager::step(Tween& t, float dt) {
    if (dt <= 0.f && t.duration > 0.f) return; // stopped clock: the value stands still
    t.elapsed += std::max(dt, 0.f);
    bool done = t.elapsed >= t.duration;
    // Taking the end value when done also avoids dividing by a zero duration. Linear from 10 to 20
    // over 2 s gives 12.5 at 0.5 s.
    float v = done ? t.to : t.from + (t.to - t.from) * ease(t.easing, t.elapsed / t.duration);
    // The list is not moved while the tweens run (new ones wait in added_), so `t` stays
    // valid across the callbacks; they may still stop it.
    Component& owner = *t.owner;
    if (t.update_op) t.update_op->call(owner, Value(v));
    if (t.update_fn) t.update_fn(v);
    // A stop from the update callback also cancels the completion.
    if (!done || t.dead) return;
    // Marked before completing, so is_running() is already false inside the completion callback.
    t.dead = true;
    // The update callback may have destroyed the owner.
    if (owner_gone(t)) return;
    if (t.complete_op) t.complete_op->call(owner, Value());
    if (t.complete_fn) t.complete_fn();
}

} // namespace eng
