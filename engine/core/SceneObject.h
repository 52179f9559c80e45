/*
 * Holds one node of a scene tree: its identity, active state, transform and components. Parent and
 * child links are plain pointers, while components sit in unique_ptr and so die with the object.
 * The component templates after the class walk components_ and the links, skip null slots and
 * components marked destroyed, and match by dynamic_cast, so asking for a base class also finds
 * derived ones. They read members of Component and therefore need its header, which is included
 * below the class.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform, ordered children and its
// components. Objects are owned by their scene; everything else holds Ref<SceneObject>.
#include "engine/core/Name.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Component;
class Scene;
struct TypeInfo;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    // The transform keeps a reference to its owner and children keep raw parent pointers, so a
    // copy would leave them pointing at the original.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    // Clamps to 0..31 instead of refusing: -3 becomes 0 and 40 becomes 31.
    void set_layer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool active_self() const { return active_self_; }
    // Returns the stored flag without walking up the parents. It can be false while active_self()
    // is true, as in a new object.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    // Re-parents, keeping the local transform. Null makes the object a root of its scene.
    void set_parent(SceneObject* parent);
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* find_child(std::string_view name) const; // direct child
    SceneObject* find_path(std::string_view path) const; // "A/B/C" below this object
    SceneObject* root();

    Scene& scene() const { return *scene_; }

    // Components.
    template <class T>
    T* add_component();
    Component* add_component(const TypeInfo& type);
    template <class T>
    T* get_component() const;
    Component* get_component(const TypeInfo& type) const;
    Component* get_component(std::type_index type) const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    // Slots may be null or hold a component already marked destroyed, so a loop over this list has
    // to test for both, as the templates below do.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named messages: every component of this object that registered an operation of this
    // name is called. No receiver is not an error.
    void send_message(std::string_view op, const Value& arg = {});
    void send_message_upwards(std::string_view op, const Value& arg = {});
    void broadcast_message(std::string_view op, const Value& arg = {});

    // Shared ownership lets a holder of a copy keep the Life after the object itself is gone.
    const std::shared_ptr<Life>& life() const { return life_; }
    bool destroying() const { return destroying_; }

private:
    friend class Scene;
    friend class Component;
    void refresh_active(bool parent_active);
    void detach_from_parent();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false; // true once placed under active parents in a running scene
    bool destroying_ = false;
    size_t index_in_scene_ = 0;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

} // namespace eng

#include "engine/core/Component.h"

namespace eng {

// Hands the type information of T to the overload that does the work. component_type must give a
// non-null pointer for T, and the cast relies on that overload returning a T or null.
template <class T>
T* SceneObject::add_component() {
    const TypeInfo* type = component_type<T>();
    return static_cast<T*>(add_component(*type));
}

// The first match in list order wins when several components fit T.
template <class T>
T* SceneObject::get_component() const {
    for (auto& c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Searches depth first, starting with this object. If B and C are children in that order and both
// C and a child of B carry T, the one below B is returned. Without include_inactive, an inactive
// object ends the search for its whole subtree.
template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* child : children_)
        if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

// Starts at this object, not at its parent, and does not look at active flags.
template <class T>
T* SceneObject::get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
}

// Appends to out without clearing it, so results of several calls can be gathered in one vector.
// An object's own matches come before those of its children.
template <class T>
void SceneObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : children_) child->get_components_in_children<T>(out, include_inactive);
}

} // namespace eng
