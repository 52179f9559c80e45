/*
 * Owns a scene's objects and drives them from creation through wake, start and update to removal.
 * wake() runs awake and on_enable and queues the start; run_starts() empties that queue, and the
 * update passes skip components that have not started. destroy() just queues, and end_of_frame()
 * does the teardown through remove_now(). Callbacks may create or destroy things during a pass, so
 * the component lists get null holes instead of erasures and are compacted later. objects_ has no
 * fixed order, and index_in_scene_ must match an object's position in it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {

Scene::Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {
    updaters_.reserve(256);
    starts_.reserve(256);
}

Scene::~Scene() { destroy_all(); }

SceneObject* Scene::create_object(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    raw->index_in_scene_ = objects_.size();
    objects_.push_back(std::move(obj));
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(raw);
    else
        roots_.push_back(raw);
    // While staging, the object is just noted and its active state stays uncomputed until
    // end_staging().
    if (staging_ > 0) {
        staged_.push_back(raw);
    } else {
        raw->refresh_active(parent ? parent->active_in_hierarchy_ : true);
    }
    return raw;
}

void Scene::end_staging() {
    // Staging nests: after two begin_staging() calls, the first end_staging() lowers the count
    // from 2 to 1 and returns, and the second does the waking.
    if (staging_ == 0 || --staging_ > 0) return;
    std::vector<SceneObject*> made;
    made.swap(staged_);
    // Wake each staged subtree from its top, wherever it hangs now.
    for (SceneObject* obj : made) {
        if (obj->destroying_ || obj->active_in_hierarchy_) continue;
        // An object is not a top if its parent is inactive and was staged too; the parent's own
        // refresh decides for it.
        bool top = !obj->parent_ || obj->parent_->active_in_hierarchy_ ||
                   std::find(made.begin(), made.end(), obj->parent_) == made.end();
        if (top) obj->refresh_active(obj->parent_ ? obj->parent_->active_in_hierarchy_ : true);
    }
}

void Scene::discard_since(size_t count) {
    std::vector<SceneObject*> made;
    for (size_t i = count; i < objects_.size(); ++i) made.push_back(objects_[i].get());
    for (SceneObject* o : made)
        if (!o->parent_ || std::find(made.begin(), made.end(), o->parent_) == made.end()) remove_now(*o);
    // end_staging() will walk staged_, so the removed objects must be taken out of it first.
    staged_.erase(std::remove_if(staged_.begin(), staged_.end(),
                                 [&](SceneObject* o) { return std::find(made.begin(), made.end(), o) != made.end(); }),
                  staged_.end());
}

void Scene::wake(SceneObject& obj) {
    // Indexed, because awake may add a component and reallocate the vector. awoken_ and
    // enable_called_ are set before their callbacks, so a nested wake does not repeat them.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (!c || c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (!obj.active_in_hierarchy_) return; // awake deactivated its own object
        if (c->enabled_ && !c->enable_called_ && !c->destroyed_) {
            c->enable_called_ = true;
            c->on_enable();
            queue_start(*c);
        }
    }
}

void Scene::register_component(Component& c) {
    if (c.type_->has_update) updaters_.push_back(&c);
    if (c.type_->has_fixed_update) fixed_updaters_.push_back(&c);
    if (c.type_->has_late_update) late_updaters_.push_back(&c);
}

// started_ limits start to once in a component's life, and start_queued_ keeps it from being
// listed twice when it is enabled again before the start has run.
void Scene::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    starts_.push_back(&c);
}

void Scene::run_starts() {
    // A start may create objects whose starts join the queue; they run in the same pass,
    // before any of them updates.
    while (!starts_.empty()) {
        // starting_ is empty here, so the swap leaves starts_ free to collect starts requested
        // during this batch.
        starting_.swap(starts_);
        for (Component* c : starting_) {
            if (!c) continue;
            // Cleared before the checks, so a component that is inactive now can be queued again
            // when it is next enabled.
            c->start_queued_ = false;
            if (c->started_ || c->destroyed_ || !c->is_active_and_enabled()) continue;
            c->started_ = true;
            c->start();
        }
        starting_.clear();
    }
}

// The length is read once and entries are fetched by index, since a callback may append and
// reallocate the list. Destroyed components show up as null.
template <class Fn>
static void each(std::vector<Component*>& list, Fn fn) {
    // New components appended during the pass wait for their start anyway.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started() && c->is_active_and_enabled()) fn(c);
    }
}

void Scene::run_fixed_update() { each(fixed_updaters_, [](Component* c) { c->fixed_update(); }); }
void Scene::run_update() { each(updaters_, [](Component* c) { c->update(); }); }
void Scene::run_late_update() { each(late_updaters_, [](Component* c) { c->late_update(); }); }

void Scene::collect(SceneObject& obj, std::vector<SceneObject*>& out) {
    out.push_back(&obj);
    for (auto* child : obj.children_) collect(*child, out);
}

// A delayed object is not marked yet, so lookups still find it until it is due: a delay of 2 at
// time 5 is stored as 7. destroying_ keeps an object from entering doomed_ twice.
void Scene::destroy(SceneObject& obj, float delay) {
    if (obj.destroying_) return;
    if (delay > 0) {
        delayed_.push_back({Ref<SceneObject>(&obj), Engine::current().time().now + delay});
        return;
    }
    obj.destroying_ = true;
    doomed_.push_back(&obj);
}

void Scene::destroy(Component& c) {
    if (c.destroyed_) return;
    doomed_components_.push_back(&c);
}

// Entries become null because a pass may be walking the list at this moment; erasing would shift
// the ones still to come.
void Scene::unregister_component(Component& c) {
    auto drop = [&](std::vector<Component*>& list) {
        for (auto& p : list)
            if (p == &c) p = nullptr;
    };
    if (c.type_->has_update) drop(updaters_);
    if (c.type_->has_fixed_update) drop(fixed_updaters_);
    if (c.type_->has_late_update) drop(late_updaters_);
    drop(starts_);
    drop(starting_);
    lists_dirty_ = true;
}

void Scene::remove_component_now(Component& c) {
    if (c.destroyed_) return;
    // on_disable pairs with an on_enable that ran, and on_destroy with an awake. destroyed_ and
    // life_->alive change afterwards, so both callbacks run on a component still marked alive.
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
    if (c.awoken_) c.on_destroy();
    c.destroyed_ = true;
    c.life_->alive = false;
    c.stop_all_routines();
    if (!c.invokes_.empty()) Engine::current().invoker().cancel(c, Name());
    unregister_component(c);
}

// Tears down an object and its subtree: on_disable and on_destroy for every component,
// pending delayed calls and routines cancelled, references cleared, memory released.
void Scene::remove_now(SceneObject& obj) {
    std::vector<SceneObject*> all;
    collect(obj, all);
    for (SceneObject* o : all) {
        // Set before the callbacks, so a destroy() of this object from on_disable or on_destroy is
        // ignored.
        o->destroying_ = true;
        for (auto& c : o->components_)
            if (c) remove_component_now(*c);
        o->active_in_hierarchy_ = false;
        o->life_->alive = false;
    }
    obj.detach_from_parent();
    // Memory goes in a second pass, after the callbacks of the whole subtree, so these can still
    // reach each other's objects.
    for (SceneObject* o : all) {
        size_t idx = o->index_in_scene_;
        if (idx < objects_.size() && objects_[idx].get() == o) {
            // Removing index 2 of 6 moves object 5 to slot 2 and renumbers it. The index is
            // written before pop_back, so the write is valid even when o is itself the last.
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->index_in_scene_ = idx;
            objects_.pop_back();
        }
    }
}

void Scene::destroy_immediate(SceneObject& obj) { remove_now(obj); }

void Scene::destroy_all() {
    while (!roots_.empty()) remove_now(*roots_.back());
    while (!objects_.empty()) remove_now(*objects_.back());
    doomed_.clear();
    doomed_components_.clear();
    delayed_.clear();
    compact_lists();
}

void Scene::end_of_frame(double now) {
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].obj) {
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else if (delayed_[i].when <= now) {
            SceneObject* o = delayed_[i].obj.get();
            // The last entry takes this place, so i is not advanced. The destroy() below has no
            // delay and puts the object in doomed_, which is emptied later in this same call.
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
            destroy(*o);
        } else {
            ++i;
        }
    }
    // Destruction may queue more destruction (on_destroy destroying another object).
    while (!doomed_.empty() || !doomed_components_.empty()) {
        std::vector<Component*> comps;
        comps.swap(doomed_components_);
        for (Component* c : comps) remove_component_now(*c);
        std::vector<SceneObject*> objs;
        objs.swap(doomed_);
        for (SceneObject* o : objs) {
            // Skip objects already gone with a doomed ancestor.
            bool present = o->index_in_scene_ < objects_.size() && objects_[o->index_in_scene_].get() == o;
            if (present) remove_now(*o);
        }
    }
    // Destroyed components stay in components_ until here, so the index loop in wake() does not
    // see them shift.
    for (auto& obj : objects_) {
        auto& comps = obj->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return c->destroyed_; }), comps.end());
    }
    if (lists_dirty_) compact_lists();
}

void Scene::compact_lists() {
    auto squeeze = [](std::vector<Component*>& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); };
    squeeze(updaters_);
    squeeze(fixed_updaters_);
    squeeze(late_updaters_);
    squeeze(starts_);
    lists_dirty_ = false;
}

SceneObject* Scene::find(std::string_view name_or_path) const {
    if (name_or_path.empty()) return nullptr;
    // "/UI/Panel" and "UI/Panel" both start at the roots. The leading slash matters for a single
    // name: "/Panel" checks the roots, "Panel" searches the whole scene.
    bool absolute = name_or_path.front() == '/';
    if (absolute) name_or_path.remove_prefix(1);
    size_t slash = name_or_path.find('/');
    std::string_view first = name_or_path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : name_or_path.substr(slash + 1);
    if (absolute || slash != std::string_view::npos) {
        for (SceneObject* r : roots_)
            if (r->name_ == first && !r->destroying_)
                if (SceneObject* hit = rest.empty() ? r : r->find_path(rest)) return hit;
        return nullptr;
    }
    // A bare name: the active object of that name first, then any.
    SceneObject* inactive = nullptr;
    for (auto& o : objects_) {
        if (o->destroying_ || o->name_ != name_or_path) continue;
        if (o->active_in_hierarchy_) return o.get();
        if (!inactive) inactive = o.get();
    }
    return inactive;
}

// With several matches the result depends on the order of objects_, which changes when a removal
// moves the last object.
SceneObject* Scene::find_with_tag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->active_in_hierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

void Scene::find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o.get());
}

void Scene::adopt(SceneObject& root) {
    Scene& from = *root.scene_;
    if (&from == this) return;
    root.set_parent(nullptr);
    std::vector<SceneObject*> all;
    from.collect(root, all);
    from.roots_.erase(std::remove(from.roots_.begin(), from.roots_.end(), &root), from.roots_.end());
    for (SceneObject* o : all) {
        size_t idx = o->index_in_scene_;
        std::unique_ptr<SceneObject> owned = std::move(from.objects_[idx]);
        std::swap(from.objects_[idx], from.objects_.back());
        // The moved-out slot is null. If the object was last, the swap leaves that null at idx and
        // there is nothing to renumber.
        if (from.objects_[idx]) from.objects_[idx]->index_in_scene_ = idx;
        from.objects_.pop_back();
        o->scene_ = this;
        o->index_in_scene_ = objects_.size();
        objects_.push_back(std::move(owned));
        for (auto& c : o->components_) {
            if (!c || c->destroyed_) continue;
            from.unregister_component(*c);
            register_component(*c);
            // Unregistering also took the component out of the old scene's start queue, so the
            // flag is reset to let queue_start() add it to this one.
            if (c->start_queued_) {
                c->start_queued_ = false;
                queue_start(*c);
            }
        }
    }
    roots_.push_back(&root);
}

} // namespace eng
