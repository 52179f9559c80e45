/*
 * Converts, prints and compares what a Value holds. Printing visits the stored alternative,
 * recursing through lists and climbing parents for object paths. Comparison settles numbers first,
 * then empty values, then goes type by type. Values of different kinds are unequal, except an int
 * with a float, null with an empty reference, and an object with its component.
 */
#include "engine/core/Value.h"

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <cmath>
#include <cstdio>

namespace eng {

// Leaves out untouched when it returns false, as to_float does.
bool Value::to_int(int& out) const {
    if (auto i = as<int>()) return out = *i, true;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto f = as<float>()) return out = static_cast<int>(*f), true;
    if (auto b = as<bool>()) return out = *b ? 1 : 0, true;
    return false;
}

bool Value::to_float(float& out) const {
    if (auto f = as<float>()) return out = *f, true;
    if (auto i = as<int>()) return out = static_cast<float>(*i), true;
    if (auto b = as<bool>()) return out = *b ? 1.f : 0.f, true;
    return false;
}

static std::string float_text(float f) {
    char buf[32];
    // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    std::string s = buf;
    // Marks whole floats so they do not read as integers: 3 prints as 3.0. Text with a point or
    // exponent already shows it, and inf and nan must stay bare.
    if (s.find_first_of(".eE") == std::string::npos && std::isfinite(f)) s += ".0";
    return s;
}

// Climbs from the object to its root, putting each name in front: "/TxtCash", then "/HUD/TxtCash",
// then "/Canvas/HUD/TxtCash". Siblings with the same name share a path, so it does not identify an
// object uniquely.
std::string object_path(const SceneObject* obj) {
    if (!obj) return "null";
    std::string path;
    for (const SceneObject* o = obj; o; o = o->parent()) path = "/" + o->name() + path;
    return path;
}

std::string Value::to_string() const {
    // std::visit needs a call that fits every alternative of Storage, so a type added there needs
    // an overload here too.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return float_text(f); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(glm::vec3 p) const {
            return "(" + float_text(p.x) + ", " + float_text(p.y) + ", " + float_text(p.z) + ")";
        }
        std::string operator()(Color c) const {
            return "RGBA(" + float_text(c.r) + ", " + float_text(c.g) + ", " + float_text(c.b) + ", " +
                   float_text(c.a) + ")";
        }
        std::string operator()(const Ref<SceneObject>& o) const { return o ? object_path(o.get()) : "null"; }
        std::string operator()(const Ref<Component>& c) const {
            return c ? object_path(&c->object()) + ":" + c->type().name : "null";
        }
        std::string operator()(const AssetRef& a) const { return a.path.empty() ? "null" : "asset:" + a.path; }
        std::string operator()(const ValueList& l) const {
            std::string s = "[";
            for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].to_string();
            return s + "]";
        }
    };
    return std::visit(Visitor{}, v);
}

const char* Value::kind_name() const {
    // Indexed by the variant's index(), so the order must match the alternatives of Storage one
    // for one.
    static const char* names[] = {"null",   "integer",   "float",     "bool",  "string", "vector",
                                  "colour", "object",    "component", "asset", "array"};
    return names[v.index()];
}

bool values_equal(const Value& a, const Value& b) {
    float fa, fb;
    // Bools are left out although to_float accepts them, so true and 1 are unequal.
    bool numeric_a = a.is<int>() || a.is<float>(), numeric_b = b.is<int>() || b.is<float>();
    if (numeric_a && numeric_b) {
        a.to_float(fa);
        b.to_float(fb);
        // Two ints are compared exactly, because a float cannot tell large neighbours such as
        // 16777216 and 16777217 apart.
        if (a.is<int>() && b.is<int>()) return *a.as<int>() == *b.as<int>();
        return std::fabs(fa - fb) <= 1e-4f;
    }
    if (a.is_none() || b.is_none()) {
        // A null reference or an asset without a path equals null; an empty string or an empty
        // list does not.
        auto nullish = [](const Value& v) {
            if (v.is_none()) return true;
            if (auto o = v.as<Ref<SceneObject>>()) return !*o;
            if (auto c = v.as<Ref<Component>>()) return !*c;
            if (auto s = v.as<AssetRef>()) return s->path.empty();
            return false;
        };
        return nullish(a) && nullish(b);
    }
    // Elements are compared by these same rules, so [1, 2] equals [1.0, 2.0], while a different
    // order or length does not match.
    if (auto la = a.as<ValueList>()) {
        auto lb = b.as<ValueList>();
        if (!lb || la->size() != lb->size()) return false;
        for (size_t i = 0; i < la->size(); ++i)
            if (!values_equal((*la)[i], (*lb)[i])) return false;
        return true;
    }
    if (auto va = a.as<glm::vec3>()) {
        auto vb = b.as<glm::vec3>();
        return vb && glm::all(glm::lessThanEqual(glm::abs(*va - *vb), glm::vec3(1e-4f)));
    }
    if (auto ca = a.as<Color>()) {
        auto cb = b.as<Color>();
        return cb && std::fabs(ca->r - cb->r) <= 1e-4f && std::fabs(ca->g - cb->g) <= 1e-4f &&
               std::fabs(ca->b - cb->b) <= 1e-4f && std::fabs(ca->a - cb->a) <= 1e-4f;
    }
    // A component and the object carrying it compare by object when one side is an object.
    auto obj_of = [](const Value& v) -> const SceneObject* {
        if (auto o = v.as<Ref<SceneObject>>()) return o->get();
        // The reference is tested before object() is called on it, so a null component maps to a
        // null object.
        if (auto c = v.as<Ref<Component>>()) return *c ? &(*c)->object() : nullptr;
        return nullptr;
    };
    // Runs when at least one side is an object. Two components skip this and are compared by
    // identity below, so two on the same object differ from each other though each equals that
    // object.
    if (a.is<Ref<SceneObject>>() || b.is<Ref<SceneObject>>()) {
        if ((a.is<Ref<SceneObject>>() || a.is<Ref<Component>>()) && (b.is<Ref<SceneObject>>() || b.is<Ref<Component>>()))
            return obj_of(a) == obj_of(b);
        return false;
    }
    if (auto ra = a.as<Ref<Component>>()) {
        auto rb = b.as<Ref<Component>>();
        return rb && ra->get() == rb->get();
    }
    if (auto sa = a.as<std::string>()) return b.is<std::string>() && *sa == *b.as<std::string>();
    if (auto ba = a.as<bool>()) return b.is<bool>() && *ba == *b.as<bool>();
    if (auto aa = a.as<AssetRef>()) return b.is<AssetRef>() && *aa == *b.as<AssetRef>();
    // Reached when a is a number and b is not.
    return false;
}

} // namespace eng
