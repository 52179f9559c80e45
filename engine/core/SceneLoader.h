#pragma once
// Scene and prefab files (JSON, comments allowed) turned into live objects, and templates
// copied through reflection.
//
// A scene file:   { "objects": [ OBJECT, ... ] }
// A prefab file:  { "object": OBJECT }
// OBJECT:         { "name": "GP_Manager", "tag": "Untagged", "layer": 0, "active": true,
//                   "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//                   "components": [ { "type": "GP_manager", "enabled": true, FIELD: VALUE, ... } ],
//                   "children": [ OBJECT, ... ] }
//                 or a prefab instance:
//                 { "prefab": "prefabs/soldier.json", any OBJECT key to override it,
//                   "overrides": [ { "path": "Model/Head", OBJECT keys... }, ... ] }
// A component entry of an instance whose type the prefab object already has changes that
// component's fields; any other type is added.
// References are object paths from the scene root ("/Canvas/HUD/TxtCash"), with ":Type"
// to name a component; inside a prefab "./" starts at the prefab's root.
//
// A bad file is refused with one line naming the file, the object path and the field, and
// nothing of it stays loaded.
#include <stdexcept>
#include <string>

namespace eng {

class Scene;
class SceneObject;

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLoader {
public:
    // Builds the objects of a scene file into `scene` (which should be empty and staging).
    // Throws LoadError.
    static void load_scene_file(Scene& scene, const std::string& assets_dir, const std::string& relative_path);
    static void load_scene_text(Scene& scene, const std::string& assets_dir, const std::string& text,
                                const std::string& file_label);
};

// Creates a live copy of a prefab file under `parent` (or as a root of the active scene).
// Throws LoadError; on failure nothing of the prefab stays.
SceneObject* instantiate_prefab(const std::string& relative_path, SceneObject* parent = nullptr);

// A deep copy of `original` and its subtree through reflection. References that pointed
// inside the original's subtree point to the matching parts of the copy.
SceneObject* instantiate(SceneObject& original, SceneObject* parent = nullptr);

} // namespace eng
