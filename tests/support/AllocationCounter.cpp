/*
 * Replaces the global operator new and delete with versions built on malloc and free, which add to
 * one running total while at least one AllocationCount exists. Each AllocationCount notes the
 * total when it is made and reports the growth since. In an AddressSanitizer build the
 * replacements are left out and the total never moves.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// A count rather than a flag, so closing an inner scope leaves an outer one counting. It is shared
// by all threads, whose allocations count too.
std::atomic<int> g_open{0};
std::atomic<long> g_allocations{0};
} // namespace

#if defined(__SANITIZE_ADDRESS__)
namespace test {
bool allocation_counting_available() { return false; }
} // namespace test
#else
namespace test {
bool allocation_counting_available() { return true; }
} // namespace test

namespace {
void* counted(size_t size) {
    if (g_open.load(std::memory_order_relaxed) > 0) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so a request for nothing takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

// Every plain form is replaced together, so new and delete always pair up. Kept out of line:
// inlined, the compiler pairs the new-expression with free() and warns.
[[gnu::noinline]] void* operator new(size_t size) { return counted(size); }
[[gnu::noinline]] void* operator new[](size_t size) { return counted(size); }
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        // An exception leaving a noexcept function would end the program, so it becomes null here.
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace test {
AllocationCount::AllocationCount() : start_(g_allocations.load()) { g_open.fetch_add(1); }
AllocationCount::~AllocationCount() { g_open.fetch_sub(1); }
long AllocationCount::count() const { return g_allocations.load() - start_; }
} // namespace test
