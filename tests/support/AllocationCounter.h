#pragma once
// Counts heap allocations (operator new) made while a scope is open, for tests that check a
// steady frame allocates nothing. The counting operator new is defined once per test binary
// (tests/*/allocation_counter.cpp); under the sanitizers, which own operator new, counting is
// unavailable and such tests skip.
namespace test {

bool allocation_counting_available();

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    long count() const;

private:
    long start_;
};

} // namespace test
