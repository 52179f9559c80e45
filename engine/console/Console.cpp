/*
 * Runs a small command language against the live game, with lines that step frames, load scenes,
 * feed input, and read, set, check or call things in the scene. run_file and run_script pass lines
 * one at a time to run_line, which splits a line into tokens and acts on the first. References
 * such as Door:Lock.code go through Resolver, which walks them into a Cursor, a typed pointer that
 * get and set then use. A failure does not stop a script: it is counted in failures_ and printed
 * through out, while quit ends the run.
 */
#include "engine/console/Console.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/store/ProfileStore.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace eng {

namespace {

// Splits a line at blanks outside double quotes; tokens keep their quotes.
std::vector<std::string> tokenize(std::string_view line) {
    // A quote only switches blanks from separators to text and stays in the token, so a later step
    // can tell a string from a name. The line set "Big Door".tag "exit" gives three tokens, the
    // second being "Big Door".tag. An unclosed quote takes the rest of the line. Blanks inside
    // brackets do split, so a vector is one token when written (1,2,3).
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') quoted = !quoted;
        if (!quoted && (ch == ' ' || ch == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += ch;
        any = true;
    }
    if (any) out.push_back(cur);
    return out;
}

std::string unquote(std::string_view s) {
    std::string out;
    for (char ch : s)
        if (ch != '"') out += ch;
    return out;
}

// Reads a name up to one of `stops` (outside quotes), unquoted.
std::string read_name(std::string_view text, size_t& pos, std::string_view stops) {
    // pos is left on the stop character itself, which the caller reads to choose the next step.
    // Inside quotes the stops are plain text, so "a.b":Light is read as the name a.b. With no
    // stops given, the rest of the text is the name.
    std::string out;
    bool quoted = false;
    while (pos < text.size()) {
        char ch = text[pos];
        if (ch == '"') {
            quoted = !quoted;
            ++pos;
            continue;
        }
        if (!quoted && stops.find(ch) != std::string_view::npos) break;
        out += ch;
        ++pos;
    }
    return out;
}

// What a reference has been resolved to so far. k says which fields count: Object uses obj,
// Component obj and comp, Static record, Slot at with desc, and the last three name, with obj for
// ObjectField and store_kind for Store. at points straight into live data, so a cursor is good
// only while that data stays where it is.
struct Cursor {
    enum class K { Object, Component, Slot, Static, ObjectField, Store, TimeField } k = K::Object;
    SceneObject* obj = nullptr;
    Component* comp = nullptr;
    const RecordInfo* record = nullptr; // Static
    void* at = nullptr;
    const TypeDesc* desc = nullptr;
    std::string name; // ObjectField / Store key / Time field
    int store_kind = 0; // 0 int, 1 float, 2 has

    static Cursor of(K k) {
        Cursor c;
        c.k = k;
        return c;
    }
    static Cursor object(SceneObject* o) {
        Cursor c = of(K::Object);
        c.obj = o;
        return c;
    }
    static Cursor component(Component* comp) {
        Cursor c = of(K::Component);
        c.obj = &comp->object();
        c.comp = comp;
        return c;
    }
    static Cursor slot(void* at, const TypeDesc* desc) {
        Cursor c = of(K::Slot);
        c.at = at;
        c.desc = desc;
        return c;
    }
};

struct Ref_ {
    Cursor cur;
    std::string error;
};

// Integer is tried before float and either must use up the whole text, so 5 becomes an int, 5.0 a
// float and 5m neither. Empty text is refused first, since strtol would stop at its end at once
// and pass it as 0.
bool parse_number(const std::string& s, Value& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long i = std::strtol(s.c_str(), &end, 10);
    if (*end == '\0') return out = Value(static_cast<int>(i)), true;
    double d = std::strtod(s.c_str(), &end);
    if (*end == '\0') return out = Value(static_cast<float>(d)), true;
    return false;
}

} // namespace

Console::Console(Engine& engine) : engine_(engine) {
    out = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

// Always returns false, so a command can count, print and fail in one return statement. Inside a
// script the message carries its place, as in "error: test.txt:3: ..."; without a label it stands
// alone.
bool Console::error(const std::string& message) {
    ++failures_;
    std::string where = label_.empty() ? "" : label_ + ":" + std::to_string(line_no_) + ": ";
    out("error: " + where + message);
    return false;
}

namespace {

// Its methods return false and leave the reason in err, and run_line reports it. Nothing is
// printed or counted here.
class Resolver {
public:
    explicit Resolver(Engine& e) : engine(e) {}
    Engine& engine;
    std::string err;

    bool fail(std::string m) {
        err = std::move(m);
        return false;
    }

    // Turns a reference slot into the object or component it points at.
    bool deref(Cursor& c) {
        // Anything but a reference slot passes unchanged and still returns true, so callers have
        // to check k afterwards. Of the two tests below, the first catches a value of another type
        // and the second a reference that points at nothing.
        if (c.k != Cursor::K::Slot) return true;
        if (c.desc->kind == Kind::ComponentRef) {
            Value v = c.desc->get(c.at);
            auto r = v.as<Ref<Component>>();
            if (!r || !*r) return fail("null reference");
            c = Cursor::component(r->get());
        } else if (c.desc->kind == Kind::ObjectRef) {
            Value v = c.desc->get(c.at);
            auto r = v.as<Ref<SceneObject>>();
            if (!r || !*r) return fail("null reference");
            c = Cursor::object(r->get());
        }
        return true;
    }

    // Moves the cursor to a field of what it stands on. References are followed first, so
    // Lamp:Switch.target.name reads the name of the object that target refers to.
    bool field(Cursor& c, const std::string& name) {
        if (!deref(c)) return false;
        switch (c.k) {
        case Cursor::K::Object:
            if (name == "active" || name == "name" || name == "tag" || name == "layer" || name == "position" ||
                name == "active_in_hierarchy") {
                c.k = Cursor::K::ObjectField;
                c.name = name;
                return true;
            }
            return fail("objects have no field \"" + name + "\" (name a component with :Type)");
        case Cursor::K::Component: {
            const FieldInfo* f = c.comp->type().find_field(name);
            if (!f) return fail(c.comp->type().name + " has no field \"" + name + "\"");
            c = Cursor::slot(f->address(c.comp), f->type);
            return true;
        }
        case Cursor::K::Static: {
            const FieldInfo* f = c.record->find_field(name);
            if (!f) return fail(c.record->name + " has no field \"" + name + "\"");
            c = Cursor::slot(f->address(nullptr), f->type);
            return true;
        }
        case Cursor::K::Slot: {
            if (c.desc->kind != Kind::Record) return fail("\"" + name + "\": the value has no fields");
            const RecordInfo* rec = c.desc->record();
            const FieldInfo* f = rec ? rec->find_field(name) : nullptr;
            if (!f) return fail((rec ? rec->name : std::string("record")) + " has no field \"" + name + "\"");
            // A nested record's field is addressed from the slot the cursor is on, so the walk
            // goes inward without copying the record.
            c.at = f->address(c.at);
            c.desc = f->type;
            return true;
        }
        default: return fail("\"" + name + "\": the value has no fields");
        }
    }

    // A component counts as its owner, so Door:Lock:Light steps from one component to another on
    // the same object.
    SceneObject* object_of(Cursor& c) {
        if (!deref(c)) return nullptr;
        if (c.k == Cursor::K::Object || c.k == Cursor::K::Component) return c.obj;
        fail("not an object");
        return nullptr;
    }

    bool resolve(std::string_view text, Cursor& c) {
        // The position in this list becomes store_kind, so the order has to match get and set. The
        // prefixes are tested before anything else because the rest of the text is the key as it
        // stands, and dots or colons in it must not be read as steps.
        static constexpr std::string_view prefixes[] = {"pref.int:", "pref.float:", "pref.has:"};
        for (int i = 0; i < 3; ++i)
            if (text.substr(0, prefixes[i].size()) == prefixes[i]) {
                c = Cursor::of(Cursor::K::Store);
                c.store_kind = i;
                c.name = unquote(text.substr(prefixes[i].size()));
                if (c.name.empty()) return fail("empty profile key");
                return true;
            }
        size_t pos = 0;
        // A slash is not a stop here, so a path such as World/Door reaches engine.find whole.
        std::string root = read_name(text, pos, ":.[");
        // Time and then the static records are tried before objects, so a scene object with one of
        // those names is not reached by it.
        if (root == "Time") {
            if (pos >= text.size() || text[pos] != '.') return fail("Time needs a field: Time.scale");
            ++pos;
            c = Cursor::of(Cursor::K::TimeField);
            c.name = read_name(text, pos, "");
            return true;
        }
        if (const RecordInfo* st = Reflection::get().find_static(root)) {
            c = Cursor::of(Cursor::K::Static);
            c.record = st;
        } else {
            SceneObject* obj = engine.find(root);
            if (!obj) return fail("unknown object \"" + root + "\"");
            c = Cursor::object(obj);
        }
        while (pos < text.size()) {
            // Each turn takes one step character and the name after it. For Door:Lock.codes[2] the
            // cursor goes from the object to the component, then to the array's slot, then to its
            // third element.
            char step = text[pos++];
            if (step == ':') {
                std::string type_name = read_name(text, pos, ".[/:");
                SceneObject* obj = object_of(c);
                if (!obj) return false;
                const TypeInfo* type = Reflection::get().find_type(type_name);
                if (!type) return fail("unknown component type \"" + type_name + "\"");
                Component* comp = obj->get_component(*type);
                if (!comp) return fail("\"" + object_path(obj) + "\" has no " + type_name);
                c = Cursor::component(comp);
            } else if (step == '.') {
                if (!field(c, read_name(text, pos, ".[/:"))) return false;
            } else if (step == '[') {
                std::string index = read_name(text, pos, "]");
                if (pos < text.size()) ++pos;
                if (c.k != Cursor::K::Slot || c.desc->kind != Kind::Array) return fail("[" + index + "]: not an array");
                char* end = nullptr;
                long i = std::strtol(index.c_str(), &end, 10);
                // The index must use up its whole text, which refuses 2x, and the sign is tested
                // before the cast, which would turn -1 into a huge number.
                size_t n = c.desc->size(c.at);
                if (*end || i < 0 || static_cast<size_t>(i) >= n)
                    return fail("index [" + index + "] is outside the array (size " + std::to_string(n) + ")");
                c.at = c.desc->element_at(c.at, static_cast<size_t>(i));
                c.desc = c.desc->element;
            } else if (step == '/') {
                std::string child = read_name(text, pos, ".[/:");
                SceneObject* obj = object_of(c);
                if (!obj) return false;
                SceneObject* hit = obj->find_child(child);
                if (!hit) return fail("\"" + object_path(obj) + "\" has no child \"" + child + "\"");
                c = Cursor::object(hit);
            } else {
                return fail(std::string("unexpected '") + step + "'");
            }
        }
        return true;
    }

    bool get(Cursor& c, Value& out) {
        switch (c.k) {
        case Cursor::K::Object: out = Value(Ref<SceneObject>(c.obj)); return true;
        case Cursor::K::Component: out = Value(Ref<Component>(c.comp)); return true;
        case Cursor::K::Static: return fail("name a field of " + c.record->name);
        case Cursor::K::Slot:
            // A record has no single value to print or compare, and neither has an array of
            // records; other arrays go on to the descriptor's get.
            if (c.desc->kind == Kind::Record || (c.desc->kind == Kind::Array && c.desc->element->kind == Kind::Record))
                return fail("a record: name one of its fields");
            out = c.desc->get(c.at);
            return true;
        case Cursor::K::ObjectField:
            if (c.name == "active") out = Value(c.obj->active_self());
            else if (c.name == "active_in_hierarchy") out = Value(c.obj->active_in_hierarchy());
            else if (c.name == "name") out = Value(c.obj->name());
            else if (c.name == "tag") out = Value(c.obj->tag());
            else if (c.name == "layer") out = Value(c.obj->layer());
            else out = Value(c.obj->transform().position());
            return true;
        case Cursor::K::Store: {
            auto& store = engine.store();
            if (c.store_kind == 0) out = Value(store.get_int(c.name));
            else if (c.store_kind == 1) out = Value(store.get_float(c.name));
            else out = Value(store.has_key(c.name));
            return true;
        }
        case Cursor::K::TimeField: {
            Time& t = engine.time();
            const std::string& n = c.name;
            if (n == "delta") out = Value(t.delta);
            else if (n == "unscaled_delta") out = Value(t.unscaled_delta);
            else if (n == "now") out = Value(static_cast<float>(t.now));
            else if (n == "unscaled_now") out = Value(static_cast<float>(t.unscaled_now));
            else if (n == "since_level_load") out = Value(static_cast<float>(t.since_level_load()));
            else if (n == "frame_count") out = Value(static_cast<int>(t.frame_count));
            else if (n == "scale") out = Value(t.scale);
            else if (n == "fixed_delta") out = Value(t.fixed_delta);
            else return fail("Time has no field \"" + n + "\"");
            return true;
        }
        }
        return false;
    }

    bool set(Cursor& c, const Value& v) {
        switch (c.k) {
        case Cursor::K::Slot: {
            std::string e;
            if (c.desc->kind == Kind::Record) return fail("a record: set one of its fields");
            if (!c.desc->set(c.at, v, e)) return fail(e);
            return true;
        }
        case Cursor::K::ObjectField: {
            // Types are matched strictly: name and tag need quoted text, so 5 is refused as a name
            // while "5" is taken. active_in_hierarchy can be read but matches no branch here, so
            // setting it fails.
            if (c.name == "active" && v.is<bool>()) return c.obj->set_active(*v.as<bool>()), true;
            if (c.name == "name" && v.is<std::string>()) return c.obj->set_name(*v.as<std::string>()), true;
            if (c.name == "tag" && v.is<std::string>()) return c.obj->set_tag(*v.as<std::string>()), true;
            if (c.name == "layer" && v.is<int>()) return c.obj->set_layer(*v.as<int>()), true;
            if (c.name == "position" && v.is<glm::vec3>()) return c.obj->transform().set_position(*v.as<glm::vec3>()), true;
            return fail("cannot set " + c.name + " to " + v.to_string());
        }
        case Cursor::K::Store: {
            int i;
            float f;
            // An int key takes only an int, a float key also an int such as 3, and a bool is
            // turned away explicitly. Kind 2 matches neither line, so pref.has: can only be read.
            if (c.store_kind == 0 && v.is<int>() && v.to_int(i)) return engine.store().set_int(c.name, i), true;
            if (c.store_kind == 1 && v.to_float(f) && !v.is<bool>()) return engine.store().set_float(c.name, f), true;
            return fail("cannot store " + v.to_string() + " there");
        }
        case Cursor::K::TimeField: {
            float f;
            if (!v.to_float(f)) return fail("expected a number");
            if (c.name == "scale") return engine.time().scale = f < 0 ? 0 : f, true;
            if (c.name == "fixed_delta") return engine.time().fixed_delta = f, true;
            return fail("Time." + c.name + " cannot be set");
        }
        default: return fail("cannot set this");
        }
    }

    // VALUE: integer, float, true/false, "string", (x, y, z), an object path, null.
    bool value(const std::string& raw, Value& out) {
        // The order decides what a word means: the fixed words, quoted strings, numbers and
        // vectors come before references, so an object called null or 12 cannot be given by that
        // name alone.
        if (raw == "null") return out = Value(), true;
        if (raw == "true") return out = Value(true), true;
        if (raw == "false") return out = Value(false), true;
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') return out = Value(raw.substr(1, raw.size() - 2)), true;
        if (parse_number(raw, out)) return true;
        if (!raw.empty() && (raw.front() == '(' || raw.front() == '[')) {
            // The brackets are cut off and commas become blanks, so (1,2) is read as two numbers
            // and gives (1, 2, 0). Two are enough, one is not.
            std::string inner = raw.substr(1, raw.size() - 2);
            for (char& ch : inner)
                if (ch == ',') ch = ' ';
            std::istringstream in(inner);
            glm::vec3 v(0);
            int n = 0;
            while (n < 3 && in >> v[n]) ++n;
            if (n < 2) return fail("cannot read vector " + raw);
            return out = Value(v), true;
        }
        Cursor c;
        if (!resolve(raw, c)) return false;
        // Only a whole object or component serves as a value. A path that ends in a field is
        // refused, so a line cannot copy one field to another.
        if (c.k == Cursor::K::Object) return out = Value(Ref<SceneObject>(c.obj)), true;
        if (c.k == Cursor::K::Component) return out = Value(Ref<Component>(c.comp)), true;
        return fail("cannot read value " + raw);
    }
};

// Checks a call's argument against the type the operation declares, and may replace v where an
// object and a component can stand for each other. An int is accepted for a float parameter and
// goes on as an int. On a mismatch why names both types.
bool arg_fits(const TypeDesc& desc, Value& v, std::string& why) {
    switch (desc.kind) {
    case Kind::Int:
    case Kind::Enum:
        if (v.is<int>()) return true;
        break;
    case Kind::Float:
        if (v.is<int>() || v.is<float>()) return true;
        break;
    case Kind::Bool:
        if (v.is<bool>()) return true;
        break;
    case Kind::String:
        if (v.is<std::string>()) return true;
        break;
    case Kind::Vec3:
        if (v.is<glm::vec3>()) return true;
        break;
    case Kind::ObjectRef:
        if (v.is<Ref<SceneObject>>() || v.is_none()) return true;
        // A component stands for the object it sits on.
        if (auto c = v.as<Ref<Component>>()) return v = Value(Ref<SceneObject>(&(*c)->object())), true;
        break;
    case Kind::ComponentRef:
        if (v.is<Ref<Component>>() || v.is_none()) return true;
        // The other way round, an object is replaced by its component of the wanted type; without
        // such a component the argument does not fit.
        if (auto o = v.as<Ref<SceneObject>>()) {
            const TypeInfo* t = desc.ref_component();
            Component* c = t ? (*o)->get_component(*t) : nullptr;
            if (c) return v = Value(Ref<Component>(c)), true;
        }
        break;
    default: break;
    }
    why = std::string("expected ") + desc.name + ", got " + v.kind_name();
    return false;
}

} // namespace

bool Console::run_line(std::string_view line) {
    // Blank lines and lines starting with # succeed without doing anything. The \r is trimmed too,
    // for scripts with Windows line ends.
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return true;
    line = line.substr(start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return true;

    auto tokens = tokenize(line);
    const std::string& cmd = tokens[0];
    auto need = [&](size_t n) { return tokens.size() >= n + 1; };
    Resolver r(engine_);

    if (cmd == "echo") {
        // Taken from the line and not from the tokens, so quotes and runs of blanks are printed as
        // written. 5 is the length of echo and its separator.
        out(std::string(line.size() > 5 ? line.substr(5) : std::string_view()));
        return true;
    }
    if (cmd == "quit") {
        quit_ = true;
        return true;
    }
    if (cmd == "frames" || cmd == "advance" || cmd == "load") {
        if (!need(1)) return error(cmd + " needs a number");
        char* end = nullptr;
        double n = std::strtod(tokens[1].c_str(), &end);
        if (*end || n < 0) return error(cmd + ": cannot read \"" + tokens[1] + "\"");
        // The fraction is dropped: frames 2.5 runs 2.
        if (cmd == "frames") engine_.run_frames(static_cast<int>(n));
        else if (cmd == "advance") engine_.run_seconds(static_cast<float>(n));
        else {
            std::string err;
            // The build list is read only while no scenes are known, so later loads go straight to
            // load_now.
            if (engine_.scenes().scene_count() == 0 && !engine_.scenes().read_build_list(err)) return error(err);
            if (!engine_.scenes().load_now(static_cast<int>(n), err)) {
                load_failed_ = true;
                return error(err);
            }
        }
        return true;
    }
    if (cmd == "press" || cmd == "release") {
        if (!need(1)) return error(cmd + " needs an input name");
        std::string name = unquote(tokens[1]);
        if (cmd == "press") engine_.input().press(name);
        else engine_.input().release(name);
        return true;
    }
    if (cmd == "axis") {
        if (!need(2)) return error("axis needs a name and a value");
        Value v;
        float f;
        if (!parse_number(tokens[2], v) || !v.to_float(f)) return error("axis: cannot read \"" + tokens[2] + "\"");
        engine_.input().set_axis(unquote(tokens[1]), f);
        return true;
    }
    if (cmd == "get") {
        if (!need(1)) return error("get needs a reference");
        Cursor c;
        Value v;
        if (!r.resolve(tokens[1], c) || !r.get(c, v)) return error(tokens[1] + ": " + r.err);
        out(tokens[1] + " = " + v.to_string());
        return true;
    }
    if (cmd == "set" || cmd == "expect") {
        if (!need(2)) return error(cmd + " needs a reference and a value");
        Cursor c;
        Value want;
        if (!r.resolve(tokens[1], c)) return error(tokens[1] + ": " + r.err);
        if (!r.value(tokens[2], want)) return error(tokens[2] + ": " + r.err);
        if (cmd == "set") {
            if (!r.set(c, want)) return error(tokens[1] + ": " + r.err);
            return true;
        }
        Value got;
        if (!r.get(c, got)) return error(tokens[1] + ": " + r.err);
        if (values_equal(got, want)) {
            out("ok " + tokens[1]);
            return true;
        }
        // A failed check is counted here and not through error, so it prints as FAIL with both
        // values and without the script's place.
        ++failures_;
        out("FAIL " + tokens[1] + ": got " + got.to_string() + ", want " + want.to_string());
        return false;
    }
    if (cmd == "call") {
        if (!need(1)) return error("call needs OBJ:Type.Operation");
        const std::string& target = tokens[1];
        size_t dot = std::string::npos;
        bool quoted = false;
        // Finds the last dot outside quotes, so the part before it may itself hold dots: in
        // A:Switch.target.Open the path is A:Switch.target and the operation Open. The path may
        // thus end on a field that refers to a component, which deref follows below.
        for (size_t i = 0; i < target.size(); ++i) {
            if (target[i] == '"') quoted = !quoted;
            if (!quoted && target[i] == '.') dot = i;
        }
        if (dot == std::string::npos) return error("call needs OBJ:Type.Operation");
        Cursor c;
        if (!r.resolve(std::string_view(target).substr(0, dot), c)) return error(target + ": " + r.err);
        if (!r.deref(c) || c.k != Cursor::K::Component) return error(target + ": name a component with :Type");
        std::string op_name = target.substr(dot + 1);
        const OpInfo* op = c.comp->type().find_op(op_name);
        if (!op) return error(c.comp->type().name + " has no operation \"" + op_name + "\"");
        Value arg;
        if (tokens.size() > 3) return error(op_name + " takes at most one argument");
        if (tokens.size() == 3) {
            if (!op->arg) return error(op_name + " takes no argument");
            if (!r.value(tokens[2], arg)) return error(tokens[2] + ": " + r.err);
            std::string why;
            if (!arg_fits(*op->arg, arg, why)) return error(op_name + ": " + why);
        } else if (op->arg) {
            return error(op_name + " needs an argument (" + op->arg->name + ")");
        }
        Ref<Component> keep(c.comp);
        op->call(*c.comp, arg);
        return true;
    }
    return error("unknown command \"" + cmd + "\"");
}

int Console::run_script(const std::string& text, const std::string& label) {
    label_ = label;
    line_no_ = 0;
    // failures_ runs on across scripts, so the difference is what this one added.
    int before = failures_;
    std::istringstream in(text);
    std::string line;
    // A failed line does not end the loop, but quit does, and quit_ is not reset here, so a script
    // run after it executes no lines. Blank and comment lines are numbered too, which keeps
    // reported places true to the text.
    while (!quit_ && std::getline(in, line)) {
        ++line_no_;
        run_line(line);
    }
    return failures_ - before;
}

int Console::run_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        // The label of an earlier script must not show up in this message. The 1 returned matches
        // the one failure that error counts.
        label_.clear();
        error("cannot read script \"" + path + "\"");
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return run_script(ss.str(), path);
}

} // namespace eng
