#pragma once
// Routines: step-wise work written as C++20 coroutines. A routine belongs to a component;
// it is stopped by handle, by name, or when its object is deactivated or destroyed.
//
//     eng::Routine GP_manager::EnjoyingWindow_in() {
//         co_await eng::wait_realtime(2.7f);   // runs on while the time scale is 0
//         ...
//     }
//     start_routine("EnjoyingWindow_in", EnjoyingWindow_in());
#include "engine/core/Name.h"

#include <coroutine>
#include <cstdint>
#include <vector>

namespace eng {

class Component;
struct Time;

struct Wait {
    enum class Kind : uint8_t { Ready, Seconds, Realtime, NextFrame, FixedStep, EndOfFrame, Routine };
    Kind kind = Kind::Ready;
    double until = 0;     // Seconds: game time; Realtime: unscaled time
    uint64_t frame = 0;   // frame on which the wait began
    uint64_t step = 0;    // FixedStep: physics step count on which the wait began
    uint32_t routine = 0; // Routine: id of the routine waited on
};

struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitSeconds { float seconds; };
struct WaitRealtime { float seconds; };
struct NextFrame {};
struct NextFixedStep {};
struct EndOfFrame {};

inline WaitSeconds wait_seconds(float s) { return {s}; }   // scaled game time
inline WaitRealtime wait_realtime(float s) { return {s}; } // unscaled real time
inline NextFrame next_frame() { return {}; }
inline NextFixedStep next_fixed_step() { return {}; }
inline EndOfFrame end_of_frame() { return {}; }

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type& promise;
        Wait wait;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) noexcept { promise.wait = wait; }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait;
        Component* owner = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(NextFixedStep);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(RoutineHandle other);
        WaitAwaiter await_transform(Routine&& child); // starts the child on the same owner

        // Routine frames come from a small pool, so starting one in a steady frame does not
        // reach the heap.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Runs every routine of the engine. Owned by the Engine; components reach it through
// start_routine / stop_routine. Each routine waits in the queue of its wait (next frame,
// physics step, end of frame) or in a time-ordered heap (game or real seconds), so a frame
// only touches the routines that are due.
class RoutineScheduler {
public:
    enum class Phase { Frame, FixedStep, EndOfFrame };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineHandle start(Component& owner, Name name, Routine routine);
    void stop(RoutineHandle handle);
    void stop(const Component& owner, Name name);
    void stop_all(const Component& owner);
    bool is_running(RoutineHandle handle) const;
    size_t count() const { return live_; }
    void resume(Phase phase);
    void clear();

private:
    struct Entry {
        Routine::Handle h;
        Component* owner = nullptr;
        Name name;
        uint32_t id = 0; // generation << kSlotBits | slot; 0 while the slot is free
        Wait wait;       // copy of the promise's wait, so queues never touch coroutine frames
    };
    struct Timed {
        double until;
        uint32_t id;
        bool operator>(const Timed& o) const { return until > o.until; }
    };
    static constexpr uint32_t kSlotBits = 20;
    Entry* find(uint32_t id);
    const Entry* find(uint32_t id) const;
    void run(uint32_t id);
    void finish(Entry& e);
    void enqueue(Entry& e);
    void run_queue(std::vector<uint32_t>& queue, Phase phase);
    void run_heap(std::vector<Timed>& heap, double now, Wait::Kind kind);

    std::vector<Entry> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> frame_q_, fixed_q_, end_q_, scratch_;
    std::vector<Timed> game_heap_, real_heap_, later_;
    std::vector<std::pair<uint32_t, uint32_t>> joins_; // (awaited routine, waiting routine)
    uint32_t generation_ = 1;
    uint32_t running_ = 0;
    size_t live_ = 0;
};

} // namespace eng
