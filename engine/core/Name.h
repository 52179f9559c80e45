#pragma once
// Interned names: operation, field and message names are turned into small integers once,
// so a call by name at run time is a hash lookup with no allocation.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Name {
public:
    Name() = default;
    explicit Name(std::string_view text); // interns the text
    static Name find(std::string_view text); // existing name or the empty Name; never allocates

    const std::string& str() const;
    uint32_t id() const { return id_; }
    bool empty() const { return id_ == 0; }

    friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }
    friend bool operator!=(Name a, Name b) { return a.id_ != b.id_; }

private:
    uint32_t id_ = 0;
};

} // namespace eng

template <>
struct std::hash<eng::Name> {
    size_t operator()(eng::Name n) const noexcept { return n.id(); }
};
