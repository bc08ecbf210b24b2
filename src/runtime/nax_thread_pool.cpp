/*
 * Runs a fixed set of workers, either on several threads at a time or one after another on the
 * calling thread, and merges their progress into one figure for the host. A run resets the per-run
 * state, picks inline or threaded execution, keeps the allowed number of threads busy, then joins
 * them and raises at most one kept exception. Workers share an atomic abort flag and one progress
 * slot each; joining and the merged report stay on the calling thread. Installing workers and
 * choosing the progress range must come before the run.
 */
#include "runtime/nax_thread_pool.h"

#include <algorithm>

#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "host_api/inax_mmanager.h"
#include "host_api/inax_progress.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/out_of_memory.h"

namespace {

// Leaves the memory manager's parallel section on every way out of a run.
class ParallelSection {
public:
    // A null manager or a false flag both store null, so the destructor leaves the section exactly
    // when the constructor entered it.
    ParallelSection(NaxMM::INaxMManager* manager, bool enter)
        : manager_(enter ? manager : nullptr) {
        if (manager_) manager_->enterParallelSection();
    }
    ~ParallelSection() {
        if (manager_) manager_->leaveParallelSection();
    }
    ParallelSection(const ParallelSection&) = delete;
    ParallelSection& operator=(const ParallelSection&) = delete;

private:
    NaxMM::INaxMManager* manager_;
};

}  // namespace

// The worker count is clamped before the arrays are sized from it, and both arrays start zeroed,
// so an empty slot reads as null.
NaxThreadPool::NaxThreadPool(int n, bool singleThreaded)
    : singleThreaded_(singleThreaded || lumThreadCount() == 1),
      numWorkers_(std::max(n, 0)),
      workers_(new NaxThreadPoolWorker*[static_cast<size_t>(numWorkers_)]()),
      fractions_(new std::atomic<float>[static_cast<size_t>(numWorkers_)]()) {
    setCount(numWorkers_);
}

NaxThreadPool::~NaxThreadPool() {
    for (int i = 0; i < numWorkers_; ++i) {
        // Join while the worker is still whole: its thread may be inside the derived run, whose
        // object is gone by the time the base destructor could join.
        if (workers_[i]) workers_[i]->joinIfRunning();
        delete workers_[i];
    }
}

void NaxThreadPool::setWorker(int i, NaxThreadPoolWorker* worker) {
    if (i < 0 || i >= numWorkers_) {
        delete worker;
        return;
    }
    // Installing the same pointer again must not delete it, hence the comparison.
    if (workers_[i] != worker) deleteWorker(i);
    workers_[i] = worker;
    if (!worker) return;
    worker->index_ = i;
    worker->numWorkers_ = numWorkers_;
    worker->pool_ = this;
}

NaxThreadPoolWorker* NaxThreadPool::worker(int i) const {
    return (i >= 0 && i < numWorkers_) ? workers_[i] : nullptr;
}

void NaxThreadPool::deleteWorker(int i) {
    if (i < 0 || i >= numWorkers_ || !workers_[i]) return;
    workers_[i]->joinIfRunning();
    delete workers_[i];
    workers_[i] = nullptr;
}

void NaxThreadPool::setProgressRange(int startPercent, int endPercent) {
    rangeStart_ = startPercent;
    rangeEnd_ = endPercent;
    aborted_.store(false);
}

void NaxThreadPool::setProgress(ProgressCallbackBase& progress) {
    int start = 0;
    int end = 0;
    progress.getRangePercent(start, end);
    const uint8_t flags = progress.flags();
    if (start >= 0 && start < end && !(flags & ProgressCallbackBase::kQuiet)) {
        reporting_ = true;
        checkCancel_ = (flags & ProgressCallbackBase::kCancelCheck) != 0;
        rangeStart_ = start;
        rangeEnd_ = end;
        aborted_.store(false);
    } else {
        reporting_ = false;
        checkCancel_ = false;
    }
}

bool NaxThreadPool::startWorker(int i) {
    NaxThreadPoolWorker* w = workers_[i];
    if (!w) return true;
    // Counted before the start, because a quick thread could otherwise arrive before it had been
    // counted.
    increment();
    if (w->start()) return true;
    NaxBarrier::arrive();  // the thread never came to be: take its count back
    return false;
}

// Calls run directly rather than main, so inline workers never touch the arrival count and their
// exceptions aren't stored in the worker.
void NaxThreadPool::runInline(int from) {
    for (int i = from; i < numWorkers_; ++i) {
        if (aborted_.load()) break;
        if (!workers_[i]) continue;
        try {
            workers_[i]->run();
        } catch (...) {
            abortAfterFailure();
            throw;
        }
    }
}

void NaxThreadPool::run(int n) {
    if (numWorkers_ <= 0) return;
    n = std::max(n, 1);
    const int m = std::min(n, numWorkers_);
    caller_ = std::this_thread::get_id();
    endReportRefused_ = false;
    for (int i = 0; i < numWorkers_; ++i) {
        fractions_[i].store(0.0f);
        if (NaxThreadPoolWorker* w = workers_[i]) {
            w->started_.store(false);
            w->finished_.store(false);
            w->joined_ = false;
            // The result is dropped on purpose: a failure left from an earlier run must not be
            // raised by this one.
            w->takeFailure();
        }
    }

    SPtr<INaxProgress> progress;  // held for the length of the run
    progress_ = progress.get();
    nested_ = NaxThreadPoolWorker::onWorkerThread();
    NaxMM::INaxMManager* manager = NaxMM::manager();
    // Asked before this run enters its own section below, so that only a section opened elsewhere
    // forces inline work.
    activeThreads_ = (singleThreaded_ || isParallelSectionOpen(manager)) ? 1 : m;
    const ParallelSection section(manager, n > 1);
    // Cleared on every way out, so that no report goes to a service that is
    // no longer held.
    struct ClearProgress {
        INaxProgress*& progress;
        ~ClearProgress() { progress = nullptr; }
    } clearProgress{progress_};

    if (activeThreads_ == 1) {
        runInline(0);  // an exception goes straight to the caller
        return;
    }
    setCount(0);
    int next = 0;
    bool refused = false;
    while (next < m && !refused) {
        if (startWorker(next))
            ++next;
        else
            refused = true;
    }
    while (next < numWorkers_ && !refused) {
        // With m = 4 and ten workers, four start above; each wait for a count of 3 then frees one
        // place for the next worker.
        waitUntil(m - 1);  // at least one thread has arrived
        if (aborted_.load()) break;
        if (startWorker(next))
            ++next;
        else
            refused = true;
    }
    std::exception_ptr failure;
    if (refused) {
        // The system would not create another thread: the calling thread
        // runs the rest while the started threads go on.
        activeThreads_ = std::max(next, 1);
        try {
            runInline(next);
        } catch (...) {
            // Raised once the started threads are joined: they use the
            // algorithm's objects, which the unwinding would destroy.
            failure = std::current_exception();
        }
    }
    // A worker arrives before it marks itself finished, so a count of zero doesn't mean its thread
    // was joined; complete joins whatever polling missed.
    waitUntil(0);
    complete();
    std::exception_ptr kept;
    for (int i = 0; i < next; ++i)
        if (workers_[i]) keepFailure(kept, workers_[i]->takeFailure());
    // Inline workers have indices from next upwards, so adding their failure last keeps the index
    // order.
    keepFailure(kept, failure);
    if (kept) std::rethrow_exception(kept);
}

void NaxThreadPool::setWorkerProgress(double fraction, int i) {
    if (!reporting_) return;
    if (i >= 0 && i < numWorkers_) fractions_[i].store(static_cast<float>(fraction));
    if (std::this_thread::get_id() == caller_) {
        poll();
        return;
    }
    signal();
    // Reading the pointer here is sound because run clears it only after the started threads are
    // joined.
    if (checkCancel_ && progress_ && progress_->isCancelled()) aborted_.store(true);
}

void NaxThreadPool::arrive() {
    if (!singleThreaded_) NaxBarrier::arrive();
}

bool NaxThreadPool::poll() {
    if (reporting_ && progress_ && nested_) {
        // The host's display belongs to the outermost calling thread.
        if (checkCancel_ && progress_->isCancelled()) {
            aborted_.store(true);
            return false;
        }
    } else if (reporting_ && progress_) {
        // Two workers at 0.5 and 1.0 give a sum of 0.75; in a range of 20 to 60 that is 50
        // percent, passed to the host as 0.5.
        float sum = 0.0f;
        for (int i = 0; i < numWorkers_; ++i)
            sum += fractions_[i].load() / static_cast<float>(numWorkers_);
        const float percent = static_cast<float>((rangeEnd_ - rangeStart_) * sum + rangeStart_);
        if (!progress_->update(percent * 0.01f) && checkCancel_) {
            aborted_.store(true);
            return false;
        }
    }
    for (int i = 0; i < numWorkers_; ++i) {
        NaxThreadPoolWorker* w = workers_[i];
        if (!w || !w->isFinished() || w->joined_) continue;
        // A worker no longer running was joined already, so only the flag is set; a failed join
        // leaves it for a later pass.
        if (!w->isRunning() || w->join()) w->joined_ = true;
    }
    return true;
}

bool NaxThreadPool::complete() {
    bool joined = true;
    for (int i = 0; i < numWorkers_; ++i) {
        NaxThreadPoolWorker* w = workers_[i];
        if (!w || w->joined_) continue;
        if (w->isRunning()) {
            if (w->join())
                w->joined_ = true;
            else
                joined = false;
        } else if (w->isStarted()) {
            w->joined_ = true;
        }
    }
    // A refusal here is only recorded, without setting the abort flag, since the work is already
    // over.
    if (joined && reporting_ && progress_ && !nested_)
        endReportRefused_ = !progress_->update(rangeEnd_ * 0.01f);
    return joined;
}
