#include "runtime/nax_thread_pool_worker.h"

#include "runtime/nax_thread_pool.h"

void NaxThreadPoolWorker::main() {
    started_.store(true);
    run();
    if (pool_) pool_->arrive();
    finished_.store(true);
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
