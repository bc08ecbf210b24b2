/*
 * Keeps one process-wide interrupt test; while none is set, no stop is requested.
 */
#include "host/services/user_stop.h"

#include <atomic>

namespace {

std::atomic<bool (*)()> gTest{nullptr};

}  // namespace

void setUserStop(bool (*test)()) {
    gTest.store(test);
}

bool userStopRequested() {
    // Loaded once, so the pointer checked is the pointer called even if another thread replaces it
    // meanwhile.
    bool (*test)() = gTest.load();
    return test && test();
}
