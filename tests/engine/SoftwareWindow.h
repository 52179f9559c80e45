#pragma once
// What a test program needs to draw real frames in Mesa's software renderer: the leak
// checker's suppressions and the pinned driver libraries, and a watchdog that ends the
// program when a test runs past its limit. Include it from one file per test program.
//
// Mesa's drivers keep a little memory for the life of the process and are unloaded when
// the last window closes, which leaves the leak checker of the sanitizer build with
// allocations it cannot name. Pinning the driver libraries keeps them named; their own
// allocations are then left out of the report. None of this changes what is drawn.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libLLVM\nleak:"
           "libdbus\n";
}

namespace test {

inline const bool drivers_pinned = [] {
    for (const char* lib :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

// Ends the whole test program when a test runs past its limit: a hung driver must fail the
// run, not stall it.
class Watchdog {
public:
    Watchdog(int seconds, std::string name)
        : thread_([this, seconds, name] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "%s: timed out after %d s\n", name.c_str(), seconds);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace test
