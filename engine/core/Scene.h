#pragma once
// A loaded scene: its objects, the per-frame lists of the components that asked for them,
// and the queue of objects to remove at the end of the frame.
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene {
public:
    explicit Scene(std::string name, int build_index = -1);
    ~Scene();

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }

    // New objects are live at once (awake and on_enable run) unless the scene is staging,
    // which is how files and templates are built: whole first, then woken together.
    SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
    void begin_staging() { ++staging_; }
    void end_staging(); // wakes every object created while staging
    bool staging() const { return staging_ > 0; }
    // Removes every object created after the scene held `count` objects (a failed build).
    void discard_since(size_t count);

    // Removal happens at the end of the frame (or after `delay` seconds of game time).
    void destroy(SceneObject& obj, float delay = 0);
    void destroy(Component& c);
    void destroy_immediate(SceneObject& obj);
    void destroy_all();

    // Lookups. `find` takes a name or a path "A/B" ("/A/B" from the root).
    SceneObject* find(std::string_view name_or_path) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    void find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t object_count() const { return objects_.size(); }

    // Moves a root object (with its subtree) into this scene.
    void adopt(SceneObject& root);

    // Frame steps, called by the engine's loop.
    void run_starts();
    void run_fixed_update();
    void run_update();
    void run_late_update();
    void end_of_frame(double now);
    bool has_pending_destruction() const { return !doomed_.empty() || !delayed_.empty(); }

private:
    friend class SceneObject;
    friend class Component;
    void wake(SceneObject& obj);
    void register_component(Component& c);
    void unregister_component(Component& c);
    void queue_start(Component& c);
    void remove_now(SceneObject& obj);
    void remove_component_now(Component& c);
    void collect(SceneObject& obj, std::vector<SceneObject*>& out);
    void compact_lists();

    std::string name_;
    int build_index_;
    int staging_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> staged_;
    std::vector<Component*> updaters_, fixed_updaters_, late_updaters_, starts_, starting_;
    std::vector<SceneObject*> doomed_;
    std::vector<Component*> doomed_components_;
    struct Delayed {
        Ref<SceneObject> obj;
        double when;
    };
    std::vector<Delayed> delayed_;
    bool lists_dirty_ = false;
};

} // namespace eng
