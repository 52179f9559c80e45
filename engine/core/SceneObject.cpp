/*
 * Keeps a scene object's place in the tree, its active state and its components in step.
 * Activation and reparenting both end in one recursive refresh, which wakes or disables components
 * only where the effective state really changed. While the scene is staging, adding components and
 * moving objects just records structure, with no hooks run. Lookups and messages then walk the
 * same parent, child and component lists, and messages reach components through their reflected
 * ops.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() { life_->alive = false; }

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (scene_->staging() && !active_in_hierarchy_) return; // woken when staging ends
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Recomputes active_in_hierarchy below this object and runs the lifecycle hooks of every
// component whose object changed state: awake on first activation, then on_enable /
// on_disable for enabled components. Deactivation stops the components' routines.
void SceneObject::refresh_active(bool parent_active) {
    // An object being destroyed counts as inactive, and so does its whole subtree, whatever the
    // active flags say.
    bool now = parent_active && active_self_ && !destroying_;
    if (now != active_in_hierarchy_) {
        active_in_hierarchy_ = now;
        if (now) {
            scene_->wake(*this);
        } else {
            // Indexed because a hook may add a component and reallocate the list, which would
            // invalidate iterators.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (!c || c->destroyed_) continue;
                if (c->enable_called_) {
                    // Cleared before the hook, so a nested deactivation from inside on_disable
                    // cannot call it a second time.
                    c->enable_called_ = false;
                    c->on_disable();
                }
                c->stop_all_routines();
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(active_in_hierarchy_);
}

void SceneObject::detach_from_parent() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void SceneObject::set_parent(SceneObject* parent) {
    if (parent == parent_ || parent == this) return;
    // Walks up from the new parent; meeting this object there would mean a cycle, and the
    // recursive refresh would never end.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return; // never under its own subtree
    detach_from_parent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        scene_->roots_.push_back(this);
    if (!scene_->staging()) refresh_active(parent ? parent->active_in_hierarchy_ : true);
}

SceneObject* SceneObject::find_child(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name && !c->destroying_) return c;
    return nullptr;
}

// Steps through the path from this object, so "Model/../Head" enters Model, returns, then finds
// Head. Empty parts are skipped: a leading slash does not jump to the scene root, and an empty
// path gives this object. A missing child, or ".." above a root, gives null.
SceneObject* SceneObject::find_path(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            continue;
        }
        at = at->find_child(part);
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Component* SceneObject::add_component(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &type;
    // Listed and registered before awake runs, so the component can already be found from its own
    // hook.
    components_.push_back(std::move(c));
    scene_->register_component(*raw);
    if (active_in_hierarchy_ && !scene_->staging()) {
        raw->awoken_ = true;
        raw->awake();
        // Checked again because awake itself may disable the component, deactivate the object or
        // destroy either.
        if (raw->enabled_ && active_in_hierarchy_ && !raw->destroyed_) {
            raw->enable_called_ = true;
            raw->on_enable();
            scene_->queue_start(*raw);
        }
    }
    return raw;
}

Component* SceneObject::get_component(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c && !c->destroyed_ && c->type_->is_a(type)) return c.get();
    return nullptr;
}

Component* SceneObject::get_component(std::type_index type) const {
    const TypeInfo* t = Reflection::get().find_type(type);
    return t ? get_component(*t) : nullptr;
}

void SceneObject::send_message(std::string_view op, const Value& arg) {
    Name name = Name::find(op);
    if (name.empty()) return;
    // Inactive objects receive the message too; only broadcasting checks the active state.
    // Components added by a handler are reached in the same pass, as the size is read again each
    // turn.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c || c->destroyed_) continue;
        if (const OpInfo* info = c->type_->find_op(name)) info->call(*c, arg);
    }
}

void SceneObject::send_message_upwards(std::string_view op, const Value& arg) {
    Ref<SceneObject> at(this);
    while (at) {
        // Taken before sending, since a handler may destroy or reparent this object; the walk goes
        // on to the parent it had beforehand.
        Ref<SceneObject> up(at->parent_);
        at->send_message(op, arg);
        at = up;
    }
}

void SceneObject::broadcast_message(std::string_view op, const Value& arg) {
    if (!active_in_hierarchy_) return;
    send_message(op, arg);
    // A copy of weak references, so handlers may add, move or destroy siblings during the loop.
    std::vector<Ref<SceneObject>> kids(children_.begin(), children_.end());
    for (auto& k : kids)
        if (k) k->broadcast_message(op, arg);
}

} // namespace eng
