/*
 * Keeps a queue of delayed operation calls and runs them when their time comes. schedule stores
 * the target and op in a slot, lists the slot on the component and pushes a Due onto a min-heap.
 * Cancelling frees the slot but leaves its Due behind, and run_due drops that entry when it
 * surfaces because the slot is dead or its generation has moved on.
 */
#include "engine/core/Invoker.h"

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <functional>

namespace eng {

Invoker::Invoker() {
    slots_.reserve(256);
    heap_.reserve(256);
}

void Invoker::schedule(Component& target, const OpInfo& op, double due) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.target = &target;
    s.op = &op;
    s.live = true;
    // Tells this use of the slot from earlier ones: if slot 3 is cancelled at generation 1 and
    // reused at 2, the old Due {3, 1} no longer matches.
    ++s.generation;
    ++live_;
    target.invokes_.push_back(slot);
    heap_.push_back({due, seq_++, slot, s.generation});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void Invoker::release(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    auto& mine = s.target->invokes_;
    mine.erase(std::remove(mine.begin(), mine.end(), slot), mine.end());
    s.live = false;
    s.target = nullptr;
    --live_;
    free_.push_back(slot);
}

void Invoker::cancel(Component& target, Name op) {
    // Walks backwards because release erases from this same list, which shifts just the entries
    // already visited.
    for (size_t i = target.invokes_.size(); i-- > 0;) {
        if (i >= target.invokes_.size()) continue;
        uint32_t slot = target.invokes_[i];
        if (op.empty() || slots_[slot].op->name == op) release(slot);
    }
}

bool Invoker::pending(const Component& target, Name op) const {
    for (uint32_t slot : target.invokes_)
        if (slots_[slot].op->name == op) return true;
    return false;
}

void Invoker::run_due(double now) {
    while (!heap_.empty() && heap_.front().when <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        Due d = heap_.back();
        heap_.pop_back();
        Slot& s = slots_[d.slot];
        if (!s.live || s.generation != d.generation) continue; // cancelled
        Component* target = s.target;
        const OpInfo* op = s.op;
        // Released before the call, so the operation can schedule itself again; target and op were
        // copied out first because release nulls the slot's target.
        release(d.slot);
        // A call on a component that is disabled still runs (as a scheduled call would);
        // one whose object is being destroyed never does.
        if (target->destroyed() || target->object().destroying()) continue;
        op->call(*target, Value());
    }
}

void Invoker::clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live) release(i);
    heap_.clear();
}

} // namespace eng
