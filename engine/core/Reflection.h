/*
 * Turns C++ members into tables that can be read, written and called by name at run time.
 * type_desc yields one TypeDesc per C++ type, whose function pointers convert between raw memory
 * and Value; FieldInfo joins such a description to a way of finding the member inside its owner,
 * and OpInfo puts a method behind a uniform call. Registration objects hand Reflection a callback,
 * which runs a builder over an empty info when the type is first looked up. Addresses travel as
 * void pointers, so each must belong to the type whose description is applied to it.
 */
#pragma once
// Reflection: every component type registers once, in its own .cpp, its type name, its
// fields (for scene files, instantiation and the console) and its named operations (for
// delayed calls, messages, tween callbacks, button wiring and the console).
//
//     static const eng::ComponentRegistration<GP_manager> reg("GP_manager", [](auto& t) {
//         t.field("is_apply_change", &GP_manager::is_apply_change)
//          .op("KillEnemy", &GP_manager::KillEnemy);
//     });
//
// Plain holder records nested in components (widget groups) are described the same way
// with RecordRegistration; they have fields and no operations. Static classes of
// process-wide values (the game's shared state) register with StaticRegistration so the
// console can read them.
#include "engine/core/Name.h"
#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class SceneObject;
struct TypeInfo;
struct RecordInfo;

// Tells a caller which parts of TypeDesc are filled: element, size, resize and element_at for
// Array, record_type for Record, ref_type for ComponentRef, and get and set for every kind except
// Record.
enum class Kind { Int, Float, Bool, String, Vec3, Color, ObjectRef, ComponentRef, Asset, Array, Record, Enum };

// How to read and write one C++ type stored at an address.
struct TypeDesc {
    Kind kind;
    std::string name;
    // Scalars and references.
    Value (*get)(const void* at) = nullptr;
    // Returns false (and fills `error`) when the value has the wrong kind.
    bool (*set)(void* at, const Value& value, std::string& error) = nullptr;
    // Component references: the referenced component type (resolved lazily by name).
    std::type_index ref_type = typeid(void);
    // Arrays.
    const TypeDesc* element = nullptr;
    size_t (*size)(const void* at) = nullptr;
    void (*resize)(void* at, size_t n) = nullptr;
    // The pointer goes stale when a resize moves the array's storage, so fetch it again
    // afterwards.
    void* (*element_at)(void* at, size_t i) = nullptr;
    // Records.
    std::type_index record_type = typeid(void);
    // Looked up at each call and not stored, so a description can exist before the record's
    // registration has run. Null when the type is not registered.
    const RecordInfo* record() const;
    const TypeInfo* ref_component() const;
};

// address casts its owner to the class that registered the field, with no check. Fields of static
// classes ignore the owner.
struct FieldInfo {
    Name name;
    const TypeDesc* type;
    std::function<void*(void* owner)> address;
};

// call casts self to the registering class without a check, so use an op just on components whose
// type yields it through find_op.
struct OpInfo {
    Name name;
    const TypeDesc* arg = nullptr; // null: takes no argument
    std::function<void(Component& self, const Value& arg)> call;
};

struct RecordInfo {
    // Needed because Reflection owns TypeInfo objects through pointers to RecordInfo.
    virtual ~RecordInfo() = default;
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* find_field(std::string_view name) const;
};

struct TypeInfo : RecordInfo {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // Invoker keeps pointers to these OpInfo values while calls are pending. Adding ops does not
    // move them, as the map's nodes stay put, but erasing one would leave such a pointer dangling.
    std::unordered_map<Name, OpInfo> ops;
    // Which per-frame hooks the type declares; only those are put on the frame's lists.
    bool has_update = false, has_fixed_update = false, has_late_update = false;
    // Null unless the registration calls base(); deriving in C++ alone does not link the two
    // descriptions.
    const TypeInfo* base = nullptr;

    const OpInfo* find_op(Name name) const;
    // Uses Name::find, so asking for an unknown operation does not grow the intern table; the text
    // becomes the empty Name, which matches no op registered under real text.
    const OpInfo* find_op(std::string_view name) const { return find_op(Name::find(name)); }
    bool is_a(const TypeInfo& other) const;
};

// The whole table. Lookups build a type's description on first use, so registrations in
// different files never depend on static initialisation order.
class Reflection {
public:
    static Reflection& get();
    const TypeInfo* find_type(std::string_view name);
    const TypeInfo* find_type(std::type_index type);
    const RecordInfo* find_record(std::type_index type);
    const RecordInfo* find_static(std::string_view name);
    std::vector<std::string> type_names() const;

    struct Entry {
        std::string name;
        std::type_index type;
        std::function<void(void* info)> build;
        std::unique_ptr<RecordInfo> info;
        bool is_component;
        bool building = false;
    };
    void add(Entry entry);
    void add_static(std::string name, std::function<void(RecordInfo&)> build);

private:
    RecordInfo* built(Entry& e);
    // The two maps below hold positions and not pointers, since growth moves the entries. Each
    // built info has its own heap allocation, so pointers handed out by the find functions survive
    // that growth.
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> by_name_;
    std::unordered_map<std::type_index, size_t> by_type_;
    // The second half of each pair stays null until find_static first asks for that name.
    std::unordered_map<std::string, std::pair<std::function<void(RecordInfo&)>, std::unique_ptr<RecordInfo>>> statics_;
};

// ---- conversions between C++ field types and Value ---------------------------------

template <class T, class = void>
struct Reflect; // specialised below for every supported field type

template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
// Sorts out the classes described field by field. A component held by value is excluded and
// matches no other specialisation, so such a field stops the build at the undefined Reflect.
template <class T>
inline constexpr bool is_record_v = std::is_class_v<T> && !std::is_base_of_v<Component, T> && !is_ref<T>::value &&
                                    !is_vector<T>::value && !std::is_same_v<T, std::string> &&
                                    !std::is_same_v<T, glm::vec3> && !std::is_same_v<T, Color> &&
                                    !std::is_same_v<T, AssetRef>;

template <class T>
const TypeDesc* type_desc() {
    // One description per type, made on first use and kept at a fixed address for the rest of the
    // run, which is why FieldInfo, OpInfo and array descriptions can hold plain pointers to it.
    static const TypeDesc desc = Reflect<T>::describe();
    return &desc;
}

template <>
struct Reflect<int> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Int, "int"};
        d.get = [](const void* at) { return Value(*static_cast<const int*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            int i;
            // A float is refused whatever to_int makes of it, so a fraction is not silently cut
            // off. The comma expression fills err and then returns false.
            if (!v.to_int(i) || v.is<float>()) return err = "expected an integer, got " + std::string(v.kind_name()), false;
            *static_cast<int*>(at) = i;
            return true;
        };
        return d;
    }
};
template <>
struct Reflect<float> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Float, "float"};
        d.get = [](const void* at) { return Value(*static_cast<const float*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            float f;
            // Booleans are refused even if to_float would convert them, so true does not turn into
            // 1.0 in a number field.
            if (!v.to_float(f) || v.is<bool>()) return err = "expected a number, got " + std::string(v.kind_name()), false;
            *static_cast<float*>(at) = f;
            return true;
        };
        return d;
    }
};
template <>
struct Reflect<bool> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Bool, "bool"};
        d.get = [](const void* at) { return Value(*static_cast<const bool*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (!v.is<bool>()) return err = "expected true or false, got " + std::string(v.kind_name()), false;
            *static_cast<bool*>(at) = *v.as<bool>();
            return true;
        };
        return d;
    }
};
template <>
struct Reflect<std::string> {
    static TypeDesc describe() {
        TypeDesc d{Kind::String, "string"};
        d.get = [](const void* at) { return Value(*static_cast<const std::string*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (!v.is<std::string>()) return err = "expected a string, got " + std::string(v.kind_name()), false;
            *static_cast<std::string*>(at) = *v.as<std::string>();
            return true;
        };
        return d;
    }
};
template <>
struct Reflect<glm::vec3> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Vec3, "vector"};
        d.get = [](const void* at) { return Value(*static_cast<const glm::vec3*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (!v.is<glm::vec3>()) return err = "expected a vector [x, y, z], got " + std::string(v.kind_name()), false;
            *static_cast<glm::vec3*>(at) = *v.as<glm::vec3>();
            return true;
        };
        return d;
    }
};
template <>
struct Reflect<Color> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Color, "colour"};
        d.get = [](const void* at) { return Value(*static_cast<const Color*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (v.is<Color>()) return *static_cast<Color*>(at) = *v.as<Color>(), true;
            // A three-part vector also serves as an opaque colour: [1, 0, 0] becomes {1, 0, 0, 1}.
            if (auto p = v.as<glm::vec3>()) return *static_cast<Color*>(at) = Color{p->x, p->y, p->z, 1}, true;
            return err = "expected a colour [r, g, b, a], got " + std::string(v.kind_name()), false;
        };
        return d;
    }
};
template <>
struct Reflect<AssetRef> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Asset, "asset"};
        d.get = [](const void* at) { return Value(*static_cast<const AssetRef*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (auto a = v.as<AssetRef>()) return *static_cast<AssetRef*>(at) = *a, true;
            // A plain string is taken as the path, so text sources need no asset type of their
            // own; an empty Value on the next line clears the field.
            if (auto s = v.as<std::string>()) return *static_cast<AssetRef*>(at) = AssetRef{*s}, true;
            if (v.is_none()) return *static_cast<AssetRef*>(at) = AssetRef{}, true;
            return err = "expected an asset path, got " + std::string(v.kind_name()), false;
        };
        return d;
    }
};
template <>
struct Reflect<Ref<SceneObject>> {
    static TypeDesc describe() {
        TypeDesc d{Kind::ObjectRef, "object"};
        d.get = [](const void* at) { return Value(*static_cast<const Ref<SceneObject>*>(at)); };
        d.set = [](void* at, const Value& v, std::string& err) {
            if (v.is_none()) return *static_cast<Ref<SceneObject>*>(at) = nullptr, true;
            if (auto o = v.as<Ref<SceneObject>>()) return *static_cast<Ref<SceneObject>*>(at) = *o, true;
            return err = "expected an object reference, got " + std::string(v.kind_name()), false;
        };
        return d;
    }
};

// Checked down-cast used by component references (defined in Reflection.cpp).
Component* component_as(Component* c, std::type_index type);

template <class C>
struct Reflect<Ref<C>, std::enable_if_t<!std::is_same_v<C, SceneObject>>> {
    static TypeDesc describe() {
        TypeDesc d{Kind::ComponentRef, "component"};
        d.ref_type = typeid(C);
        // Every component reference leaves as Ref<Component>, whatever C is, so code handling
        // Values deals with one reference type. A destroyed target comes out as null.
        d.get = [](const void* at) { return Value(Ref<Component>(static_cast<const Ref<C>*>(at)->get())); };
        d.set = [](void* at, const Value& v, std::string& err) {
            auto& ref = *static_cast<Ref<C>*>(at);
            if (v.is_none()) return ref = nullptr, true;
            if (auto c = v.as<Ref<Component>>()) {
                // A reference whose target has been destroyed is stored as null and counts as
                // success, because there is no component left whose type could be checked.
                if (!c->get()) return ref = nullptr, true;
                // The static_cast is valid because component_as returns the component just when
                // its registered type is C or derives from it through base().
                if (auto* cast = component_as(c->get(), typeid(C))) return ref = static_cast<C*>(cast), true;
                return err = "the referenced component is not of the field's type", false;
            }
            return err = "expected a component reference, got " + std::string(v.kind_name()), false;
        };
        return d;
    }
};

template <class T>
struct Reflect<std::vector<T>> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Array, "array"};
        // Describing the element first lets arrays nest: a vector of vectors of int reaches the
        // int description in two steps.
        d.element = type_desc<T>();
        d.size = [](const void* at) { return static_cast<const std::vector<T>*>(at)->size(); };
        d.resize = [](void* at, size_t n) { static_cast<std::vector<T>*>(at)->resize(n); };
        d.element_at = [](void* at, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(at))[i]; };
        d.get = [](const void* at) {
            ValueList list;
            // Relies on the element's own get, which records lack, so arrays of records have to be
            // walked with size and element_at. The same holds for set below.
            for (const T& e : *static_cast<const std::vector<T>*>(at)) list.push_back(type_desc<T>()->get(&e));
            return Value(std::move(list));
        };
        d.set = [](void* at, const Value& v, std::string& err) {
            auto list = v.as<ValueList>();
            if (!list) return err = "expected an array, got " + std::string(v.kind_name()), false;
            // Elements are converted into a separate vector that replaces the field after the last
            // one succeeds, so a bad element leaves the old contents untouched.
            std::vector<T> out(list->size());
            // Each level puts its index in front of the error, so a bad value at position 0 of
            // inner array 2 reports "[2]: [0]: expected ...".
            for (size_t i = 0; i < list->size(); ++i)
                if (!type_desc<T>()->set(&out[i], (*list)[i], err)) return err = "[" + std::to_string(i) + "]: " + err, false;
            *static_cast<std::vector<T>*>(at) = std::move(out);
            return true;
        };
        return d;
    }
};

template <class E>
struct Reflect<E, std::enable_if_t<std::is_enum_v<E>>> {
    static TypeDesc describe() {
        TypeDesc d{Kind::Enum, "enum"};
        // Enums cross as their number and not their name: an enumerator equal to 2 reads as the
        // integer 2, and set takes integers back.
        d.get = [](const void* at) { return Value(static_cast<int>(*static_cast<const E*>(at))); };
        d.set = [](void* at, const Value& v, std::string& err) {
            int i;
            if (!v.to_int(i)) return err = "expected an integer, got " + std::string(v.kind_name()), false;
            *static_cast<E*>(at) = static_cast<E>(i);
            return true;
        };
        return d;
    }
};

// Any other class type is a record and must have a RecordRegistration.
template <class R>
struct Reflect<R, std::enable_if_t<is_record_v<R>>> {
    // get and set stay null. Callers follow record() and handle the fields one at a time.
    static TypeDesc describe() {
        TypeDesc d{Kind::Record, "record"};
        d.record_type = typeid(R);
        return d;
    }
};

// ---- registration builders -----------------------------------------------------------

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& field(std::string_view name, F T::*member) {
        // The member pointer is captured by value, so one FieldInfo serves every instance: address
        // applies it to whichever owner is passed in.
        info_.fields.push_back({Name(name), type_desc<F>(), [member](void* owner) -> void* {
                                    return &(static_cast<T*>(owner)->*member);
                                }});
        return *this;
    }

protected:
    RecordInfo& info_;
};

namespace detail {
template <class T, class Ret, class Arg>
std::function<void(Component&, const Value&)> bind_op(Ret (T::*fn)(Arg)) {
    using A = std::remove_cvref_t<Arg>;
    return [fn](Component& self, const Value& v) {
        // Value-initialised, so if set turns the value down the method still runs, with zero, an
        // empty string or a null reference.
        A arg{};
        std::string err;
        type_desc<A>()->set(&arg, v, err);
        (static_cast<T&>(self).*fn)(arg);
    };
}
template <class A>
const TypeDesc* arg_desc() {
    return type_desc<std::remove_cvref_t<A>>();
}
} // namespace detail

template <class T>
class TypeBuilder : public RecordBuilder<T> {
public:
    explicit TypeBuilder(TypeInfo& info) : RecordBuilder<T>(info), type_(info) {}

    // Hides the inherited version in order to return TypeBuilder, without which an op call could
    // not follow field in a chain.
    template <class F>
    TypeBuilder& field(std::string_view name, F T::*member) {
        RecordBuilder<T>::field(name, member);
        return *this;
    }
    template <class Ret>
    TypeBuilder& op(std::string_view name, Ret (T::*fn)()) {
        // Registering the same name twice in one type keeps the later method. The null arg marks
        // an op that ignores whatever Value it is given.
        type_.ops[Name(name)] = OpInfo{Name(name), nullptr,
                                       [fn](Component& self, const Value&) { (static_cast<T&>(self).*fn)(); }};
        return *this;
    }
    template <class Ret, class Arg>
    TypeBuilder& op(std::string_view name, Ret (T::*fn)(Arg)) {
        type_.ops[Name(name)] = OpInfo{Name(name), detail::arg_desc<Arg>(), detail::bind_op(fn)};
        return *this;
    }
    // Operations inherited from a registered base type are found through `base`.
    template <class B>
    TypeBuilder& base() {
        // Builds B's description now if nobody has asked for it yet, so the registration order of
        // the two types does not matter. B must have a registration of its own, because its fields
        // are read on the next line.
        type_.base = Reflection::get().find_type(typeid(B));
        // Fields are copied while ops are reached through the chain, since find_field looks at one
        // list. It returns the first match, so where names clash, whichever of field() and base()
        // was called first wins.
        for (auto& f : type_.base->fields) type_.fields.push_back(f);
        return *this;
    }

private:
    TypeInfo& type_;
};

template <class T>
struct ComponentRegistration {
    template <class F>
    ComponentRegistration(std::string_view name, F describe) {
        // Just the name, the type and this callback are stored at start-up. The callback runs on
        // first lookup, when the registrations of other types it refers to are in the table.
        Reflection::get().add({std::string(name), typeid(T), [describe](void* raw) {
                                   auto& info = *static_cast<TypeInfo*>(raw);
                                   info.type = typeid(T);
                                   info.create = [] { return std::unique_ptr<Component>(new T()); };
                                   // The type of &T::update names the class that declares it, so
                                   // it equals the Component form just when no class below
                                   // Component declares update. An override in an intermediate
                                   // base therefore counts too.
                                   info.has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
                                   info.has_fixed_update =
                                       !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
                                   info.has_late_update =
                                       !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
                                   TypeBuilder<T> b(info);
                                   describe(b);
                               },
                               nullptr, true});
    }
};

template <class T>
struct RecordRegistration {
    template <class F>
    RecordRegistration(std::string_view name, F describe) {
        // Records share the name table with components, so the two cannot use the same name. The
        // false at the end makes find_type pass over them, leaving find_record to reach them.
        Reflection::get().add({std::string(name), typeid(T), [describe](void* raw) {
                                   RecordBuilder<T> b(*static_cast<RecordInfo*>(raw));
                                   describe(b);
                               },
                               nullptr, false});
    }
};

// Fields of a static class: `t.field("Health", &PlayerPref::Health)` with static members.
class StaticBuilder {
public:
    explicit StaticBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    StaticBuilder& field(std::string_view name, F* address) {
        // The variable's own address is captured and the owner argument ignored, so callers may
        // pass null as owner.
        info_.fields.push_back({Name(name), type_desc<F>(), [address](void*) -> void* { return address; }});
        return *this;
    }

private:
    RecordInfo& info_;
};

struct StaticRegistration {
    template <class F>
    StaticRegistration(std::string_view name, F describe) {
        // Statics go into a table of their own, found through find_static by name alone, as there
        // is no object or type index to look them up with.
        Reflection::get().add_static(std::string(name), [describe](RecordInfo& info) {
            StaticBuilder b(info);
            describe(b);
        });
    }
};

} // namespace eng
