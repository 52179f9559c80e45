#pragma once
// Delayed calls by operation name, on game time. Slots are reused, and each component keeps
// the list of its own pending slots, so cancelling and asking are proportional to what one
// component has pending, not to the whole queue.
#include "engine/core/Name.h"

#include <cstdint>
#include <queue>
#include <vector>

namespace eng {

class Component;
struct OpInfo;

class Invoker {
public:
    Invoker();
    void schedule(Component& target, const OpInfo& op, double due);
    void cancel(Component& target, Name op); // empty name: all of the target's calls
    bool pending(const Component& target, Name op) const;
    // Runs every call due at `now`, in due order (ties in scheduling order).
    void run_due(double now);
    size_t count() const { return live_; }
    void clear();

private:
    struct Slot {
        Component* target = nullptr;
        const OpInfo* op = nullptr;
        uint32_t generation = 0;
        bool live = false;
    };
    struct Due {
        double when;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
        bool operator>(const Due& o) const { return when != o.when ? when > o.when : seq > o.seq; }
    };
    void release(uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Due> heap_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
};

} // namespace eng
