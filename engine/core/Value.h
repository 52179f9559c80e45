#pragma once
// The one value type of reflection: field values in scene files, operation arguments,
// console reads and writes, message arguments.
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class SceneObject;
class Component;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color red() { return {1, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
};

// A file under the assets folder (a clip, a prefab, a sprite), by its relative path.
struct AssetRef {
    std::string path;
    bool operator==(const AssetRef&) const = default;
};

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, int, float, bool, std::string, glm::vec3, Color, Ref<SceneObject>,
                                 Ref<Component>, AssetRef, ValueList>;
    Storage v;

    Value() = default;
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(bool b) : v(b) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(glm::vec3 p) : v(p) {}
    Value(Color c) : v(c) {}
    Value(Ref<SceneObject> o) : v(std::move(o)) {}
    Value(Ref<Component> c) : v(std::move(c)) {}
    Value(AssetRef a) : v(std::move(a)) {}
    Value(ValueList l) : v(std::move(l)) {}

    bool is_none() const { return std::holds_alternative<std::monostate>(v); }
    template <class T>
    bool is() const { return std::holds_alternative<T>(v); }
    template <class T>
    const T* as() const { return std::get_if<T>(&v); }

    // Numeric reads accept int, float and bool interchangeably.
    bool to_int(int& out) const;
    bool to_float(float& out) const;
    // Console text: 3, 1.5, true, "text", (1, 2, 3), /Path/To/Object, null, [a, b].
    std::string to_string() const;
    const char* kind_name() const;
};

// Equality as the console's `expect` sees it: floats within 1e-4, ints and floats compared
// as numbers, references by target.
bool values_equal(const Value& a, const Value& b);

// The scene path of an object ("/Canvas/HUD/TxtCash").
std::string object_path(const SceneObject* obj);

} // namespace eng
