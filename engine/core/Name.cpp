/*
 * Maps each distinct text to a small id, its position in a deque of strings. The constructor adds
 * unknown text, while find looks up without adding and gives id 0 if there is no match.
 */
#include "engine/core/Name.h"

#include <deque>
#include <unordered_map>

namespace eng {
namespace {

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Interner {
    std::deque<std::string> texts{std::string()}; // id 0 is the empty name; deque keeps views stable
    std::unordered_map<std::string_view, uint32_t, TransparentHash, std::equal_to<>> ids;
};

Interner& interner() {
    static Interner table;
    return table;
}

} // namespace

Name::Name(std::string_view text) {
    if (text.empty()) return;
    auto& t = interner();
    if (auto it = t.ids.find(text); it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    t.texts.emplace_back(text);
    id_ = static_cast<uint32_t>(t.texts.size() - 1);
    // The key must view the stored copy, since the caller's text may be gone after this call.
    t.ids.emplace(t.texts.back(), id_);
}

Name Name::find(std::string_view text) {
    Name n;
    auto& t = interner();
    if (auto it = t.ids.find(text); it != t.ids.end()) n.id_ = it->second;
    return n;
}

const std::string& Name::str() const { return interner().texts[id_]; }

} // namespace eng
