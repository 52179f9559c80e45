/*
 * Coroutine frames come from size-bucketed free lists, and a scheduler resumes a coroutine once
 * what it waits for has happened. A co_await goes through await_transform, which describes the
 * condition in a Wait; after the coroutine suspends, run() copies that Wait into the routine's
 * slot and enqueue() files the id in a queue, heap or join list. resume() goes through the
 * containers of one phase and calls run() for ids that are due. Containers hold ids instead of
 * pointers, so an id left behind by a stopped routine fails find() and is dropped.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <exception>

namespace eng {

// ---- frame pool --------------------------------------------------------------------
namespace {

constexpr size_t kBucket = 64;
constexpr size_t kBuckets = 32; // frames up to 2 KiB are pooled; larger ones use the heap

// Free blocks form one linked list per bucket, with the next pointer kept in the first bytes of
// the free block itself. There is no lock, so frames must be created and destroyed on one thread.
struct FramePool {
    void* free[kBuckets] = {};
    ~FramePool() {
        for (auto& head : free)
            while (head) {
                void* next = *static_cast<void**>(head);
                std::free(head);
                head = next;
            }
    }
};

FramePool& pool() {
    static FramePool p;
    return p;
}

} // namespace

void* Routine::promise_type::operator new(size_t size) {
    // Sizes round up to 64-byte units: 100 bytes gives (100 + 63) / 64 = 2, a 128-byte block. The
    // largest pooled bucket is 31, or 1984 bytes; 1985 bytes gives 32 and goes straight to malloc.
    size_t bucket = (size + kBucket - 1) / kBucket;
    if (bucket < kBuckets) {
        void*& head = pool().free[bucket];
        if (head) {
            void* p = head;
            head = *static_cast<void**>(p);
            return p;
        }
        void* p = std::malloc(bucket * kBucket);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

// The rounding must stay the same as in operator new. If the two differed, a block could land in
// the list of a larger bucket and be handed out too small.
void Routine::promise_type::operator delete(void* p, size_t size) noexcept {
    size_t bucket = (size + kBucket - 1) / kBucket;
    if (bucket < kBuckets) {
        *static_cast<void**>(p) = pool().free[bucket];
        pool().free[bucket] = p;
        return;
    }
    std::free(p);
}

// ---- awaiting ----------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() noexcept {
    // Rethrowing recovers the exception's type for the message. Nothing escapes, so the coroutine
    // reaches its final suspend point, run() sees it as done, and routines waiting on it wake as
    // after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "routine stopped by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "routine stopped by an exception\n");
    }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    Wait wait{Wait::Kind::Seconds};
    // The deadline is fixed when the co_await is evaluated: at game time 10.0, a wait of 2.5 ends
    // at 12.5.
    wait.until = eng::time().now + w.seconds;
    wait.frame = eng::time().frame_count;
    return {*this, wait};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    Wait wait{Wait::Kind::Realtime};
    wait.until = eng::time().unscaled_now + w.seconds;
    wait.frame = eng::time().frame_count;
    return {*this, wait};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    Wait wait{Wait::Kind::NextFrame};
    wait.frame = eng::time().frame_count;
    return {*this, wait};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFixedStep) {
    Wait wait{Wait::Kind::FixedStep};
    wait.step = eng::time().fixed_step_count;
    return {*this, wait};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    Wait wait{Wait::Kind::EndOfFrame};
    wait.frame = eng::time().frame_count;
    return {*this, wait};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle other) {
    Wait wait{Wait::Kind::Routine};
    wait.routine = other.id;
    bool done = !Engine::current().routines().is_running(other);
    return {*this, wait, done};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine&& child) {
    RoutineHandle h;
    // start() runs the child up to its first wait before returning. If the child finishes by then,
    // or there is no owner and h stays empty, the parent carries on without suspending.
    if (owner) h = Engine::current().routines().start(*owner, Name(), std::move(child));
    return await_transform(h);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// ---- scheduler ---------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() {
    slots_.reserve(256);
    frame_q_.reserve(256);
    scratch_.reserve(256);
    game_heap_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { clear(); }

// Takes the slot from the low bits and accepts the id only if the slot still holds exactly that
// id, so a handle gives null once its slot is free or has a routine of another generation.
RoutineScheduler::Entry* RoutineScheduler::find(uint32_t id) {
    uint32_t slot = id & ((1u << kSlotBits) - 1);
    if (id == 0 || slot >= slots_.size() || slots_[slot].id != id) return nullptr;
    return &slots_[slot];
}

const RoutineScheduler::Entry* RoutineScheduler::find(uint32_t id) const {
    return const_cast<RoutineScheduler*>(this)->find(id);
}

RoutineHandle RoutineScheduler::start(Component& owner, Name name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().owner = &owner;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // The generation has 12 bits and skips 0, so an id is never 0, even in slot 0. Generation 3 in
    // slot 5 gives 3 * 1048576 + 5 = 3145733.
    generation_ = (generation_ + 1) & ((1u << (32 - kSlotBits)) - 1);
    if (generation_ == 0) generation_ = 1;
    uint32_t id = (generation_ << kSlotBits) | slot;
    Entry& e = slots_[slot];
    e.h = h;
    e.owner = &owner;
    e.name = name;
    e.id = id;
    e.wait = Wait{};
    ++owner.routine_count_;
    ++live_;
    // Like any routine start, the body runs at once up to its first wait.
    run(id);
    // The routine may already have finished inside run(), in which case the handle is returned out
    // of date.
    return {id};
}

bool RoutineScheduler::is_running(RoutineHandle handle) const { return find(handle.id) != nullptr; }

void RoutineScheduler::stop(RoutineHandle handle) {
    if (Entry* e = find(handle.id)) finish(*e);
}

void RoutineScheduler::stop(const Component& owner, Name name) {
    for (auto& e : slots_)
        if (e.id && e.owner == &owner && e.name == name) finish(e);
}

void RoutineScheduler::stop_all(const Component& owner) {
    for (size_t i = 0; i < slots_.size() && owner.routine_count_ > 0; ++i)
        if (slots_[i].id && slots_[i].owner == &owner) finish(slots_[i]);
}

// Frees the slot and wakes whatever waited on the routine. The frame of the routine that is
// running right now is freed by run() once it has suspended.
void RoutineScheduler::finish(Entry& e) {
    uint32_t id = e.id;
    if (!id) return;
    if (e.owner->routine_count_ > 0) --e.owner->routine_count_;
    --live_;
    if (running_ != id && e.h) e.h.destroy();
    e.h = {};
    e.id = 0;
    free_.push_back(static_cast<uint32_t>(&e - slots_.data()));
    // A matching pair is overwritten by the last one, so i stays put to look at the pair moved in.
    // The waiter goes to the frame queue even when the routine ended in a physics step or at the
    // end of a frame.
    for (size_t i = 0; i < joins_.size();) {
        if (joins_[i].first != id) {
            ++i;
            continue;
        }
        if (Entry* waiter = find(joins_[i].second)) {
            waiter->wait.kind = Wait::Kind::Ready;
            frame_q_.push_back(waiter->id);
        }
        joins_[i] = joins_.back();
        joins_.pop_back();
    }
}

void RoutineScheduler::enqueue(Entry& e) {
    switch (e.wait.kind) {
    case Wait::Kind::Ready:
    case Wait::Kind::NextFrame: frame_q_.push_back(e.id); break;
    case Wait::Kind::FixedStep: fixed_q_.push_back(e.id); break;
    case Wait::Kind::EndOfFrame: end_q_.push_back(e.id); break;
    case Wait::Kind::Seconds:
        game_heap_.push_back({e.wait.until, e.id});
        std::push_heap(game_heap_.begin(), game_heap_.end(), std::greater<>());
        break;
    case Wait::Kind::Realtime:
        real_heap_.push_back({e.wait.until, e.id});
        std::push_heap(real_heap_.begin(), real_heap_.end(), std::greater<>());
        break;
    case Wait::Kind::Routine:
        if (find(e.wait.routine)) {
            joins_.push_back({e.wait.routine, e.id});
        } else {
            e.wait.kind = Wait::Kind::Ready; // finished meanwhile
            frame_q_.push_back(e.id);
        }
        break;
    }
}

void RoutineScheduler::run(uint32_t id) {
    Entry* e = find(id);
    if (!e || !e->h) return;
    Routine::Handle h = e->h;
    // A routine can start another while it runs, so the outer id is kept and put back after the
    // nested run.
    uint32_t outer = running_;
    running_ = id;
    h.promise().wait.kind = Wait::Kind::Ready;
    h.resume();
    running_ = outer;
    e = find(id); // slots_ may have grown while the routine ran
    if (!e) {
        h.destroy(); // stopped while it ran
        return;
    }
    if (h.done()) {
        e->h = {}; // finish() must not free the frame a second time
        finish(*e);
        h.destroy();
        return;
    }
    e->wait = h.promise().wait;
    enqueue(*e);
}

void RoutineScheduler::run_queue(std::vector<uint32_t>& queue, Phase phase) {
    scratch_.clear();
    scratch_.swap(queue); // routines that wait again land in `queue` for next time
    const Time& t = eng::time();
    for (uint32_t id : scratch_) {
        Entry* e = find(id);
        if (!e) continue;
        const Wait& w = e->wait;
        // The counter must have passed the value stored when the wait began: a NextFrame wait from
        // frame 100 is due from 101 on. EndOfFrame needs no counter, because a routine that waits
        // again goes into queue, not scratch_.
        bool due = w.kind == Wait::Kind::Ready ||
                   (phase == Phase::Frame && w.kind == Wait::Kind::NextFrame && t.frame_count > w.frame) ||
                   (phase == Phase::FixedStep && w.kind == Wait::Kind::FixedStep && t.fixed_step_count > w.step) ||
                   (phase == Phase::EndOfFrame && w.kind == Wait::Kind::EndOfFrame);
        if (due) run(id);
        else queue.push_back(id);
    }
    scratch_.clear();
    // Routines woken by one that finished in this pass continue in the same pass.
    for (size_t i = 0; i < queue.size(); ++i) {
        Entry* e = find(queue[i]);
        if (!e || e->wait.kind != Wait::Kind::Ready) continue;
        uint32_t id = queue[i];
        queue[i] = queue.back();
        queue.pop_back();
        --i;
        run(id);
    }
}

void RoutineScheduler::run_heap(std::vector<Timed>& heap, double now, Wait::Kind kind) {
    const uint64_t frame = eng::time().frame_count;
    later_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        Timed t = heap.back();
        heap.pop_back();
        Entry* e = find(t.id);
        // Stopping a routine leaves its heap entry behind, so the entry must match the present
        // wait in id, kind and deadline.
        if (!e || e->wait.kind != kind || e->wait.until != t.until) continue; // stale
        // Without this, a routine looping on a zero-second wait would be pushed and popped here
        // without end. A wait begun in frame 100 can run from frame 101.
        if (e->wait.frame >= frame) {
            later_.push_back(t); // a wait never ends in the frame it began
            continue;
        }
        run(t.id);
    }
    for (const Timed& t : later_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
}

// The queue runs before the heaps, so a routine woken by one that finishes in a heap pass resumes
// in the next Frame phase.
void RoutineScheduler::resume(Phase phase) {
    const Time& t = eng::time();
    switch (phase) {
    case Phase::Frame:
        run_queue(frame_q_, phase);
        run_heap(game_heap_, t.now, Wait::Kind::Seconds);
        run_heap(real_heap_, t.unscaled_now, Wait::Kind::Realtime);
        break;
    case Phase::FixedStep: run_queue(fixed_q_, phase); break;
    case Phase::EndOfFrame: run_queue(end_q_, phase); break;
    }
}

// Drops everything without waking waiters. Owners must still exist, since their counts are lowered
// here. generation_ is not reset, so old handles do not match the first new routines.
void RoutineScheduler::clear() {
    for (auto& e : slots_) {
        if (!e.id) continue;
        if (e.h) e.h.destroy();
        if (e.owner->routine_count_ > 0) --e.owner->routine_count_;
        e = Entry{};
    }
    slots_.clear();
    free_.clear();
    frame_q_.clear();
    fixed_q_.clear();
    end_q_.clear();
    game_heap_.clear();
    real_heap_.clear();
    joins_.clear();
    live_ = 0;
}

} // namespace eng
