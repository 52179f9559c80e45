#pragma once
// Counts heap allocations (operator new) made while a scope is open, for tests that check a
// steady frame allocates nothing. The counting operator new is defined once, in
// tests/support/AllocationCounter.cpp, which both test programs link; under the sanitizers,
// which own operator new, counting is unavailable and such tests skip.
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
