/*
 * Builds scene objects from JSON scene and prefab files, and deep-copies live objects. Both work
 * in two steps. Loading creates objects and components first, expanding prefabs as it meets them,
 * and queues the component fields in pending_; apply_fields() assigns them afterwards, when a
 * reference can reach an object created later. Copying clones the tree first while pairing
 * originals with copies, then copies field values and points references inside the tree at the
 * copies. Mistakes in a file are thrown as LoadError with the file and the place in it.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace eng {

using json = nlohmann::json;

namespace {

// Binary mode keeps the bytes as stored, so the byte offset of a syntax error fits the text given
// to line_of(). ok tells an unreadable file from an empty one, as both give an empty string.
std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string line_of(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Everything one load needs: where files come from, the prefabs being expanded (for
// cycles), and the field assignments to make once every object exists.
class Builder {
public:
    Builder(Scene& scene, std::string assets) : scene_(scene), assets_(std::move(assets)) {}

    // One component's field assignments, put off until the objects exist. fields points into a
    // document in docs_, so an entry is usable while the Builder keeps that document.
    struct Pending {
        Component* component;
        const json* fields;
        std::string file;
        SceneObject* prefab_root; // "./" base; null outside prefabs
    };

    [[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
        throw LoadError(file + ": " + where + ": " + what);
    }

    const json& parse(const std::string& relative, const std::string& label_for_errors) {
        // A file is parsed once per Builder, so a prefab used ten times is read from disk once.
        auto it = docs_.find(relative);
        if (it != docs_.end()) return it->second;
        bool ok;
        std::string full = assets_.empty() ? relative : assets_ + "/" + relative;
        std::string text = read_file(full, ok);
        if (!ok) fail(label_for_errors, "", "cannot read file \"" + full + "\"");
        return parse_text(relative, text);
    }

    const json& parse_text(const std::string& label, const std::string& text) {
        try {
            // The last two arguments turn on exceptions and let the parser skip comments, so scene
            // files may contain them.
            return docs_[label] = json::parse(text, nullptr, true, true);
        } catch (const json::parse_error& e) {
            // nlohmann counts byte from 1 and line_of() from 0; a byte of 0 stays 0 instead of
            // wrapping round.
            fail(label, line_of(text, e.byte > 0 ? e.byte - 1 : 0), "syntax error");
        }
    }

    void build_roots(const json& doc, const std::string& file) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            fail(file, "/", "a scene file is an object with an \"objects\" array");
        // Scene objects get no prefab root, so "./" references in them are refused in
        // resolve_ref().
        for (const json& o : doc["objects"]) build_object(o, nullptr, file, nullptr);
    }

    SceneObject* build_prefab(const std::string& relative, SceneObject* parent, const std::string& from_file,
                              const std::string& where) {
        // The stack holds the prefabs being expanded now. If a.json contains b.json and b.json
        // contains a.json, the second request for a.json finds it still there. Using one prefab
        // twice side by side is allowed, because it is popped after each use.
        if (std::find(prefab_stack_.begin(), prefab_stack_.end(), relative) != prefab_stack_.end())
            fail(from_file, where, "prefab cycle through \"" + relative + "\"");
        const json& doc = parse(relative, from_file);
        if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
            fail(relative, "/", "a prefab file is an object with an \"object\" entry");
        prefab_stack_.push_back(relative);
        SceneObject* root = build_object(doc["object"], parent, relative, nullptr, true);
        prefab_stack_.pop_back();
        return root;
    }

    SceneObject* build_object(const json& o, SceneObject* parent, const std::string& file, SceneObject* prefab_root,
                              bool is_prefab_root = false) {
        // Made before the checks, so an error can name the place even for a malformed entry; a
        // missing name shows as "?".
        std::string where = (parent ? object_path(parent) : std::string()) + "/" +
                            (o.is_object() && o.contains("name") && o["name"].is_string()
                                 ? o["name"].get<std::string>()
                                 : std::string("?"));
        if (!o.is_object()) fail(file, where, "an object entry must be a JSON object");
        SceneObject* obj;
        if (o.contains("prefab")) {
            if (!o["prefab"].is_string()) fail(file, where, "field \"prefab\": expected a file path");
            obj = build_prefab(o["prefab"].get<std::string>(), parent, file, where);
            // The keys beside "prefab" are laid over the finished instance. They belong to the
            // outer file, so they carry its file name and its prefab_root, not those of the
            // expanded prefab.
            apply_object_keys(*obj, o, file, prefab_root, true);
            if (o.contains("overrides")) {
                const json& list = o["overrides"];
                if (!list.is_array()) fail(file, where, "field \"overrides\": expected an array");
                std::set<std::string> seen;
                for (const json& ov : list) {
                    if (!ov.is_object() || !ov.contains("path") || !ov["path"].is_string())
                        fail(file, where, "field \"overrides\": each entry needs a \"path\"");
                    std::string path = ov["path"].get<std::string>();
                    if (!seen.insert(path).second) fail(file, where, "field \"overrides\": duplicate override \"" + path + "\"");
                    // An empty path or "." means the instance root. Other paths are matched
                    // against present names, so a rename by an earlier override affects the paths
                    // after it.
                    SceneObject* target = path.empty() || path == "." ? obj : find_unique(obj, path, file, where);
                    if (!target) fail(file, where, "field \"overrides\": no object \"" + path + "\" in the prefab");
                    apply_object_keys(*target, ov, file, prefab_root, true);
                }
            }
            return obj;
        }
        std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "GameObject";
        if (o.contains("name") && !o["name"].is_string()) fail(file, where, "field \"name\": expected a string");
        obj = scene_.create_object(name, parent);
        // A prefab's root is the base for "./" paths in its own file. Children inherit the base,
        // while a nested prefab starts a new one.
        SceneObject* base = is_prefab_root ? obj : prefab_root;
        apply_object_keys(*obj, o, file, base, false);
        if (o.contains("children")) {
            if (!o["children"].is_array()) fail(file, where, "field \"children\": expected an array");
            for (const json& c : o["children"]) build_object(c, obj, file, base);
        }
        return obj;
    }

    // Accepts two or three numbers; [1, 2] becomes (1, 2, 0). For anything else ok is false and
    // the caller must report it.
    static glm::vec3 vec_of(const json& j, bool& ok) {
        ok = j.is_array() && (j.size() == 2 || j.size() == 3);
        if (!ok) return {};
        for (auto& e : j)
            if (!e.is_number()) return ok = false, glm::vec3();
        return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
    }

    void apply_object_keys(SceneObject& obj, const json& o, const std::string& file, SceneObject* prefab_root,
                           bool overriding) {
        std::string where = object_path(&obj);
        static const std::set<std::string> known = {"name",  "tag",      "layer",      "active",   "position",
                                                    "rotation", "scale", "components", "children", "prefab",
                                                    "overrides", "path"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.count(it.key())) fail(file, where, "unknown field \"" + it.key() + "\"");
        // build_object() already named a new object, so this matters for prefab instances. where
        // is rebuilt so that later errors show the new name.
        if (overriding && o.contains("name")) {
            if (!o["name"].is_string()) fail(file, where, "field \"name\": expected a string");
            obj.set_name(o["name"].get<std::string>());
            where = object_path(&obj);
        }
        if (o.contains("tag")) {
            if (!o["tag"].is_string()) fail(file, where, "field \"tag\": expected a string");
            obj.set_tag(o["tag"].get<std::string>());
        }
        if (o.contains("layer")) {
            if (!o["layer"].is_number_integer() || o["layer"].get<int>() < 0 || o["layer"].get<int>() > 31)
                fail(file, where, "field \"layer\": expected an integer from 0 to 31");
            obj.set_layer(o["layer"].get<int>());
        }
        bool ok = true;
        if (o.contains("position")) {
            obj.transform().local_position = vec_of(o["position"], ok);
            if (!ok) fail(file, where, "field \"position\": expected [x, y, z]");
        }
        if (o.contains("rotation")) {
            glm::vec3 e = vec_of(o["rotation"], ok);
            if (!ok) fail(file, where, "field \"rotation\": expected [x, y, z] in degrees");
            // The file gives Euler angles in degrees and glm wants radians: [0, 90, 0] becomes a
            // turn of about 1.571 radians around y.
            obj.transform().local_rotation = glm::quat(glm::radians(e));
        }
        if (o.contains("scale")) {
            obj.transform().local_scale = vec_of(o["scale"], ok);
            if (!ok) fail(file, where, "field \"scale\": expected [x, y, z]");
        }
        if (o.contains("components")) {
            const json& list = o["components"];
            if (!list.is_array()) fail(file, where, "field \"components\": expected an array");
            for (const json& c : list) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(file, where, "field \"components\": each entry needs a \"type\"");
                std::string type_name = c["type"].get<std::string>();
                const TypeInfo* type = Reflection::get().find_type(type_name);
                if (!type) fail(file, where, "unknown component type \"" + type_name + "\"");
                // An override changes the existing component instead of adding a second one. It
                // counts as existing only if its type is exactly the one named; otherwise a new
                // component is added.
                Component* comp = overriding ? obj.get_component(*type) : nullptr;
                if (comp && &comp->type() != type) comp = nullptr;
                if (!comp) comp = obj.add_component(*type);
                if (c.contains("enabled")) {
                    if (!c["enabled"].is_boolean()) fail(file, where + ":" + type_name, "field \"enabled\": expected true or false");
                    comp->set_enabled(c["enabled"].get<bool>());
                }
                // The fields wait because a reference may name an object further down the file. A
                // prefab's own entries are queued before the overrides on them, so the later
                // assignment wins: a speed of 1 in the prefab and 3 in the override ends as 3.
                pending_.push_back({comp, &c, file, prefab_root});
            }
        }
        if (o.contains("active")) {
            if (!o["active"].is_boolean()) fail(file, where, "field \"active\": expected true or false");
            obj.set_active(o["active"].get<bool>());
        }
    }

    // A path below `base` where every step must name exactly one child.
    SceneObject* find_unique(SceneObject* base, std::string_view path, const std::string& file,
                             const std::string& where) {
        // Empty and "." steps are skipped, so "/A/B" works like "A/B" and an empty path returns
        // base. A missing step gives null for the caller to report, while two children with the
        // wanted name fail here.
        SceneObject* at = base;
        while (!path.empty() && at) {
            size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (part.empty() || part == ".") continue;
            SceneObject* hit = nullptr;
            for (SceneObject* c : at->children()) {
                if (c->name() != part) continue;
                if (hit) fail(file, where, "path step \"" + std::string(part) + "\" names more than one object");
                hit = c;
            }
            at = hit;
        }
        return at;
    }

    // Walks from the scene's roots, with leading slashes dropped: "/UI/Panel" finds the one root
    // named UI and looks for Panel below it. The roots include objects that were in the scene
    // before this load.
    SceneObject* find_root_path(std::string_view path, const std::string& file, const std::string& where) {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        SceneObject* hit = nullptr;
        for (SceneObject* r : scene_.roots()) {
            if (r->name() != first) continue;
            if (hit) fail(file, where, "path step \"" + std::string(first) + "\" names more than one object");
            hit = r;
        }
        if (!hit || slash == std::string_view::npos) return hit;
        return find_unique(hit, path.substr(slash + 1), file, where);
    }

    Value resolve_ref(const json& j, const TypeDesc& desc, const Pending& p, const std::string& where) {
        if (j.is_null()) return Value();
        if (!j.is_string()) fail(p.file, where, "expected an object path or null");
        std::string text = j.get<std::string>();
        std::string path = text, type_name;
        // The last colon separates the component type: "UI/Panel:Button" gives the path "UI/Panel"
        // and the type "Button".
        if (size_t colon = text.rfind(':'); colon != std::string::npos) {
            path = text.substr(0, colon);
            type_name = text.substr(colon + 1);
        }
        SceneObject* obj;
        if (path.rfind("./", 0) == 0 || path == ".") {
            SceneObject* base = p.prefab_root ? p.prefab_root : nullptr;
            if (!base) fail(p.file, where, "\"./\" paths are only for prefab files");
            // Dropping the dot turns "./A/B" into "/A/B", whose empty first step is skipped, and
            // "." into an empty path, which gives the base itself.
            obj = find_unique(base, path.substr(1), p.file, where);
        } else {
            obj = find_root_path(path, p.file, where);
        }
        if (!obj) fail(p.file, where, "dangling reference \"" + text + "\"");
        if (desc.kind == Kind::ObjectRef) {
            if (!type_name.empty()) fail(p.file, where, "expected an object path, got a component \"" + text + "\"");
            return Value(Ref<SceneObject>(obj));
        }
        // The type comes from the text if given, else from the field's declaration. When neither
        // names one, the object's first component is taken.
        const TypeInfo* wanted = nullptr;
        if (!type_name.empty()) {
            wanted = Reflection::get().find_type(type_name);
            if (!wanted) fail(p.file, where, "unknown component type \"" + type_name + "\"");
        } else {
            wanted = desc.ref_component();
        }
        Component* c = wanted ? obj->get_component(*wanted) : (obj->components().empty() ? nullptr : obj->components()[0].get());
        if (!c) fail(p.file, where, "\"" + text + "\" has no " + (wanted ? wanted->name : std::string("component")));
        return Value(Ref<Component>(c));
    }

    // Converts JSON to a Value of the field's type, resolving references on the way.
    Value to_value(const json& j, const TypeDesc& desc, const Pending& p, const std::string& where) {
        // Calls fail(), so it does not return; the cases below rely on that and read the value
        // without another test.
        auto wrong = [&](const char* want) { fail(p.file, where, std::string("expected ") + want + ", got " + j.type_name()); };
        switch (desc.kind) {
        case Kind::Int:
        case Kind::Enum:
            // Enums are written as numbers; a name in quotes is refused.
            if (!j.is_number_integer()) wrong("an integer");
            return Value(j.get<int>());
        case Kind::Float:
            if (!j.is_number()) wrong("a number");
            return Value(j.get<float>());
        case Kind::Bool:
            if (!j.is_boolean()) wrong("true or false");
            return Value(j.get<bool>());
        case Kind::String:
            if (!j.is_string()) wrong("a string");
            return Value(j.get<std::string>());
        case Kind::Vec3: {
            bool ok;
            glm::vec3 v = vec_of(j, ok);
            if (!ok) wrong("[x, y, z]");
            return Value(v);
        }
        case Kind::Color: {
            if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
                Color c;
                for (auto& e : j)
                    if (!e.is_number()) wrong("[r, g, b, a]");
                c.r = j[0].get<float>(), c.g = j[1].get<float>(), c.b = j[2].get<float>();
                // Three numbers give an opaque colour: [1, 0.5, 0] gets alpha 1.
                c.a = j.size() == 4 ? j[3].get<float>() : 1.f;
                return Value(c);
            }
            wrong("[r, g, b, a]");
            return Value();
        }
        case Kind::Asset:
            if (j.is_null()) return Value(AssetRef{});
            if (!j.is_string()) wrong("an asset path");
            return Value(AssetRef{j.get<std::string>()});
        case Kind::ObjectRef:
        case Kind::ComponentRef: return resolve_ref(j, desc, p, where);
        case Kind::Array: {
            if (!j.is_array()) wrong("an array");
            ValueList list;
            for (size_t i = 0; i < j.size(); ++i)
                list.push_back(to_value(j[i], *desc.element, p, where + "[" + std::to_string(i) + "]"));
            return Value(std::move(list));
        }
        case Kind::Record: break;
        }
        return Value();
    }

    // Writes JSON into the memory that at points to. Records are entered field by field, so fields
    // the JSON leaves out are not touched; arrays of records are first resized to the JSON length,
    // then filled the same way. Other kinds become a Value that desc.set() stores, and a refusal
    // there is thrown as a LoadError.
    void assign(void* at, const TypeDesc& desc, const json& j, const Pending& p, const std::string& where) {
        if (desc.kind == Kind::Record) {
            const RecordInfo* rec = desc.record();
            if (!rec) fail(p.file, where, "record type has no registration");
            if (!j.is_object()) fail(p.file, where, "expected an object of " + rec->name + " fields");
            for (auto it = j.begin(); it != j.end(); ++it) {
                const FieldInfo* f = rec->find_field(it.key());
                if (!f) fail(p.file, where + "." + it.key(), "unknown field of " + rec->name);
                assign(f->address(at), *f->type, it.value(), p, where + "." + it.key());
            }
            return;
        }
        if (desc.kind == Kind::Array && desc.element->kind == Kind::Record) {
            if (!j.is_array()) fail(p.file, where, "expected an array");
            desc.resize(at, j.size());
            for (size_t i = 0; i < j.size(); ++i)
                assign(desc.element_at(at, i), *desc.element, j[i], p, where + "[" + std::to_string(i) + "]");
            return;
        }
        Value v = to_value(j, desc, p, where);
        std::string err;
        if (!desc.set(at, v, err)) fail(p.file, where, err);
    }

    // Has to run after the whole tree is built. Entries go in the order they were queued, which is
    // what lets overrides win over the prefab's own values.
    void apply_fields() {
        for (const Pending& p : pending_) {
            const TypeInfo& type = p.component->type();
            std::string base = object_path(&p.component->object()) + ":" + type.name;
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                std::string where = base + "." + it.key();
                const FieldInfo* f = type.find_field(it.key());
                if (!f) fail(p.file, where, "unknown field of " + type.name);
                assign(f->address(p.component), *f->type, it.value(), p, where);
            }
        }
        pending_.clear();
    }

    Scene& scene_;
    std::string assets_;
    // A std::map does not move its entries when others are added, so document references and
    // Pending::fields stay valid while more prefabs are parsed.
    std::map<std::string, json> docs_;
    std::vector<std::string> prefab_stack_;
    std::vector<Pending> pending_;
};

} // namespace

// Does not begin staging itself. Unless the caller has, objects go live as they are created,
// before their fields are set. After a LoadError the objects built so far remain in the scene, and
// removing them is up to the caller.
void SceneLoader::load_scene_file(Scene& scene, const std::string& assets_dir, const std::string& relative_path) {
    Builder b(scene, assets_dir);
    const json& doc = b.parse(relative_path, relative_path);
    b.build_roots(doc, relative_path);
    b.apply_fields();
}

void SceneLoader::load_scene_text(Scene& scene, const std::string& assets_dir, const std::string& text,
                                  const std::string& file_label) {
    Builder b(scene, assets_dir);
    const json& doc = b.parse_text(file_label, text);
    b.build_roots(doc, file_label);
    b.apply_fields();
}

SceneObject* instantiate_prefab(const std::string& relative_path, SceneObject* parent) {
    Engine& engine = Engine::current();
    Scene* scene = parent ? &parent->scene() : engine.active_scene();
    if (!scene) scene = &engine.persistent_scene();
    Builder b(*scene, engine.config().assets_dir);
    size_t before = scene->object_count();
    // Staging keeps awake and on_enable from running until the fields are in place.
    scene->begin_staging();
    SceneObject* root = nullptr;
    try {
        root = b.build_prefab(relative_path, parent, relative_path, "/");
        b.apply_fields();
    } catch (...) {
        // The order matters: end_staging() would wake the half-built objects if they were not
        // discarded first.
        scene->discard_since(before);
        scene->end_staging();
        throw;
    }
    scene->end_staging();
    return root;
}

// ---- deep copy -------------------------------------------------------------------------

namespace {

// Pairs originals with their copies. remap() uses it to tell references inside the copied tree
// from those leading out of it.
struct CopyMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

SceneObject* clone_tree(const SceneObject& src, SceneObject* parent, Scene& scene, CopyMap& map) {
    SceneObject* dst = scene.create_object(src.name(), parent);
    map.objects[&src] = dst;
    dst->set_tag(src.tag());
    dst->set_layer(src.layer());
    // Local values are copied, so the copy sits relative to its new parent as the original does to
    // its own.
    dst->transform().local_position = src.transform().local_position;
    dst->transform().local_rotation = src.transform().local_rotation;
    dst->transform().local_scale = src.transform().local_scale;
    for (auto& c : src.components()) {
        // Destroyed components linger in the list until the end of the frame and must not come
        // back to life in the copy.
        if (!c || c->destroyed()) continue;
        Component* copy = dst->add_component(c->type());
        copy->set_enabled(c->enabled());
        map.components[c.get()] = copy;
    }
    for (const SceneObject* child : src.children())
        if (!child->destroying()) clone_tree(*child, dst, scene, map);
    dst->set_active(src.active_self());
    return dst;
}

// A reference to something in the copied tree is swapped for the copy; one that leads outside is
// kept. A panel that refers to its own label and a shared camera gets a copy with the copied label
// and the same camera. Lists are handled element by element.
Value remap(const Value& v, const CopyMap& map) {
    if (auto o = v.as<Ref<SceneObject>>()) {
        auto it = map.objects.find(o->get());
        return it == map.objects.end() ? v : Value(Ref<SceneObject>(it->second));
    }
    if (auto c = v.as<Ref<Component>>()) {
        auto it = map.components.find(c->get());
        return it == map.components.end() ? v : Value(Ref<Component>(it->second));
    }
    if (auto l = v.as<ValueList>()) {
        ValueList out;
        out.reserve(l->size());
        for (auto& e : *l) out.push_back(remap(e, map));
        return Value(std::move(out));
    }
    return v;
}

// Divides the work as assign() does: records and arrays of records go field by field, so
// references nested in them are remapped too. from is only read; the casts are there because the
// accessors are given non-const pointers.
void copy_value(const void* from, void* to, const TypeDesc& desc, const CopyMap& map) {
    if (desc.kind == Kind::Record) {
        if (const RecordInfo* rec = desc.record())
            for (auto& f : rec->fields)
                copy_value(f.address(const_cast<void*>(from)), f.address(to), *f.type, map);
        return;
    }
    if (desc.kind == Kind::Array && desc.element->kind == Kind::Record) {
        size_t n = desc.size(from);
        desc.resize(to, n);
        for (size_t i = 0; i < n; ++i)
            copy_value(desc.element_at(const_cast<void*>(from), i), desc.element_at(to, i), *desc.element, map);
        return;
    }
    std::string err;
    desc.set(to, remap(desc.get(from), map), err);
}

} // namespace

SceneObject* instantiate(SceneObject& original, SceneObject* parent) {
    Engine& engine = Engine::current();
    Scene* scene = parent ? &parent->scene() : engine.active_scene();
    if (!scene) scene = &engine.persistent_scene();
    CopyMap map;
    scene->begin_staging();
    // The whole tree is cloned before a field is copied, so the map is complete and two siblings
    // can refer to each other. Both steps happen while staging, so awake sees the copied values.
    SceneObject* root = clone_tree(original, parent, *scene, map);
    // This carries over the fields listed in the component's type; other members keep what
    // add_component() and clone_tree() gave them.
    for (auto& [src, dst] : map.components)
        for (auto& f : src->type().fields)
            copy_value(f.address(const_cast<Component*>(src)), f.address(dst), *f.type, map);
    scene->end_staging();
    return root;
}

} // namespace eng
