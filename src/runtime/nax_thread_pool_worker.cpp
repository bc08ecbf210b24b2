#include "runtime/nax_thread_pool_worker.h"

#include "runtime/nax_thread_pool.h"

namespace {

// Set on a thread while it runs a pool worker.
thread_local bool tOnWorkerThread = false;

}  // namespace

void NaxThreadPoolWorker::main() {
    started_.store(true);
    tOnWorkerThread = true;
    try {
        run();
    } catch (...) {
        // Kept for the pool's calling thread; the other workers stop at
        // their next report, as after a cancel.
        setFailure(std::current_exception());
        if (pool_) pool_->abortAfterFailure();
    }
    tOnWorkerThread = false;
    if (pool_) pool_->arrive();
    finished_.store(true);
}

bool NaxThreadPoolWorker::onWorkerThread() {
    return tOnWorkerThread;
}

bool NaxThreadPoolWorker::reportProgress(double fraction) {
    if (!pool_) return true;
    pool_->setWorkerProgress(fraction, index_);
    return !pool_->isAborted();
}

bool NaxThreadPoolWorker::reportProgress(int i, int n) {
    if (n > 0) return reportProgress(static_cast<double>(i) / n);
    return pool_ ? !pool_->isAborted() : true;
}
