#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace eng {

// ---- frame pool --------------------------------------------------------------------
namespace {

constexpr size_t kBucket = 64;
constexpr size_t kBuckets = 32; // frames up to 2 KiB are pooled; larger ones use the heap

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

RoutineScheduler::RoutineScheduler() { entries_.reserve(256); }

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Component& owner, Name name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    h.promise().owner = &owner;
    uint32_t id = next_id_++;
    entries_.push_back({h, &owner, name, id, false, Wait{}});
    ++owner.routine_count_;
    ++live_;
    // Like any routine start, the body runs at once up to its first wait.
    run(entries_.size() - 1);
    return {id};
}

RoutineScheduler::Entry* RoutineScheduler::find(uint32_t id) {
    for (auto& e : entries_)
        if (e.id == id && !e.stopped) return &e;
    return nullptr;
}

bool RoutineScheduler::is_running(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e.id == handle.id && !e.stopped) return true;
    return false;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == handle.id && !entries_[i].stopped) finish(i);
}

void RoutineScheduler::stop(const Component& owner, Name name) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == &owner && entries_[i].name == name && !entries_[i].stopped) finish(i);
}

void RoutineScheduler::stop_all(const Component& owner) {
    for (size_t i = 0; i < entries_.size() && owner.routine_count_ > 0; ++i)
        if (entries_[i].owner == &owner && !entries_[i].stopped) finish(i);
}

// Marks an entry finished, wakes whatever waited on it, and frees its frame unless it is
// the routine running right now (its frame is freed once it has suspended).
void RoutineScheduler::finish(size_t index) {
    Entry& e = entries_[index];
    if (e.stopped) return;
    e.stopped = true;
    dirty_ = true;
    --live_;
    if (e.owner->routine_count_ > 0) --e.owner->routine_count_;
    uint32_t id = e.id;
    if (running_ != id) {
        e.h.destroy();
        e.h = {};
    }
    for (auto& other : entries_)
        if (!other.stopped && other.wait.kind == Wait::Kind::Routine && other.wait.routine == id)
            other.wait.kind = Wait::Kind::Ready;
}

void RoutineScheduler::run(size_t index) {
    uint32_t outer = running_;
    Routine::Handle h = entries_[index].h;
    uint32_t id = entries_[index].id;
    running_ = id;
    h.promise().wait.kind = Wait::Kind::Ready;
    h.resume();
    running_ = outer;
    // `entries_` may have grown while the routine ran; find the entry again by id.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id != id) continue;
        if (e.stopped) {
            if (e.h) {
                e.h.destroy();
                e.h = {};
            }
        } else if (h.done()) {
            finish(i);
        } else {
            e.wait = h.promise().wait;
        }
        break;
    }
}

bool RoutineScheduler::due(const Wait& w, Phase phase, const Time& t) {
    switch (w.kind) {
    case Wait::Kind::Ready: return true;
    case Wait::Kind::Seconds: return phase == Phase::Frame && t.frame_count > w.frame && t.now >= w.until;
    case Wait::Kind::Realtime: return phase == Phase::Frame && t.frame_count > w.frame && t.unscaled_now >= w.until;
    case Wait::Kind::NextFrame: return phase == Phase::Frame && t.frame_count > w.frame;
    case Wait::Kind::FixedStep: return phase == Phase::FixedStep && t.fixed_step_count > w.step;
    case Wait::Kind::EndOfFrame: return phase == Phase::EndOfFrame && t.frame_count >= w.frame;
    case Wait::Kind::Routine: return false;
    }
    return false;
}

void RoutineScheduler::resume(Phase phase) {
    const Time& t = eng::time();
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped || !e.h) continue;
        if (due(e.wait, phase, t)) run(i);
    }
    if (dirty_ && running_ == 0) compact();
}

void RoutineScheduler::compact() {
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].stopped) entries_[out++] = entries_[i];
    entries_.resize(out);
    dirty_ = false;
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) {
        if (e.h) e.h.destroy();
        if (!e.stopped && e.owner->routine_count_ > 0) --e.owner->routine_count_;
    }
    entries_.clear();
    live_ = 0;
    dirty_ = false;
}

} // namespace eng
