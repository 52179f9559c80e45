/*
 * Stores registrations and turns them into descriptions on demand. add records an Entry and
 * indexes it by name and by C++ type; the find functions look up a position and pass the entry to
 * built, which runs its callback once and keeps the result. Operation lookup and type tests then
 * walk the chain of base pointers.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Component.h"

#include <cstdio>

namespace eng {

// A function-local static, so a registration that runs during static initialisation in another
// file finds the table already constructed.
Reflection& Reflection::get() {
    static Reflection table;
    return table;
}

void Reflection::add(Entry entry) {
    if (by_name_.count(entry.name)) {
        std::fprintf(stderr, "reflection: type \"%s\" registered twice\n", entry.name.c_str());
        return;
    }
    by_name_[entry.name] = entries_.size();
    // emplace keeps the first entry when one C++ type is registered under two names: both names
    // resolve, but lookup by type gives the first.
    by_type_.emplace(entry.type, entries_.size());
    entries_.push_back(std::move(entry));
}

void Reflection::add_static(std::string name, std::function<void(RecordInfo&)> build) {
    statics_[name] = {std::move(build), nullptr};
}

RecordInfo* Reflection::built(Entry& e) {
    if (!e.info) {
        if (e.is_component)
            e.info = std::make_unique<TypeInfo>();
        else
            e.info = std::make_unique<RecordInfo>();
        // The info is stored and named before the callback runs, so a lookup of this type from
        // inside its own callback gets the partly filled object and does not start a second build.
        e.info->name = e.name;
        e.building = true;
        e.build(e.info.get());
        e.building = false;
    }
    return e.info.get();
}

const TypeInfo* Reflection::find_type(std::string_view name) {
    auto it = by_name_.find(std::string(name));
    if (it == by_name_.end() || !entries_[it->second].is_component) return nullptr;
    return static_cast<TypeInfo*>(built(entries_[it->second]));
}

const TypeInfo* Reflection::find_type(std::type_index type) {
    auto it = by_type_.find(type);
    if (it == by_type_.end() || !entries_[it->second].is_component) return nullptr;
    return static_cast<TypeInfo*>(built(entries_[it->second]));
}

const RecordInfo* Reflection::find_record(std::type_index type) {
    auto it = by_type_.find(type);
    if (it == by_type_.end()) return nullptr;
    return built(entries_[it->second]);
}

const RecordInfo* Reflection::find_static(std::string_view name) {
    auto it = statics_.find(std::string(name));
    if (it == statics_.end()) return nullptr;
    if (!it->second.second) {
        it->second.second = std::make_unique<RecordInfo>();
        it->second.second->name = it->first;
        it->second.first(*it->second.second);
    }
    return it->second.second.get();
}

std::vector<std::string> Reflection::type_names() const {
    std::vector<std::string> names;
    for (auto& e : entries_)
        if (e.is_component) names.push_back(e.name);
    return names;
}

const FieldInfo* RecordInfo::find_field(std::string_view name) const {
    for (auto& f : fields)
        if (f.name.str() == name) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::find_op(Name name) const {
    // The most derived type is searched first, so an op registered again under the same name hides
    // the one from its base.
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->ops.find(name);
        if (it != t->ops.end()) return &it->second;
    }
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const RecordInfo* TypeDesc::record() const { return Reflection::get().find_record(record_type); }
const TypeInfo* TypeDesc::ref_component() const { return Reflection::get().find_type(ref_type); }

const TypeInfo* component_type(std::type_index type) {
    const TypeInfo* t = Reflection::get().find_type(type);
    if (!t) std::fprintf(stderr, "reflection: component type %s has no registration\n", type.name());
    return t;
}

Component* component_as(Component* c, std::type_index type) {
    if (!c) return nullptr;
    // Component itself is accepted before the lookup, so a reference to the plain base class needs
    // no registration.
    if (type == std::type_index(typeid(Component))) return c;
    const TypeInfo* wanted = Reflection::get().find_type(type);
    if (wanted && c->type().is_a(*wanted)) return c;
    return nullptr;
}

} // namespace eng
