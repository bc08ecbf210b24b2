/*
 * Holds two process-wide replacements in atomics, a start refusal and a processor count, where
 * null and 0 mean that nothing is replaced.
 */
#include "runtime/thread_seam.h"

#include <atomic>

#include "runtime/module_values.h"

namespace {

std::atomic<thread_seam::StartRefusal> gRefusal{nullptr};
std::atomic<int> gReplacedProcessorCount{0};

}  // namespace

namespace thread_seam {

void setStartRefusal(StartRefusal refuse) {
    gRefusal.store(refuse);
}

bool refusesStart(const NaxThreadClass* thread) {
    // Loaded once, so that a restore on another thread cannot null the pointer between the test
    // and the call.
    const StartRefusal refuse = gRefusal.load();
    return refuse && refuse(thread);
}

void setProcessorCount(int count) {
    gReplacedProcessorCount.store(count > 0 ? count : 0);
}

int processorCount() {
    const int replaced = gReplacedProcessorCount.load();
    return replaced > 0 ? replaced : lumProcessorCount();
}

void restore() {
    gRefusal.store(nullptr);
    gReplacedProcessorCount.store(0);
}

}  // namespace thread_seam
