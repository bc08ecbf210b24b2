#pragma once
// NaxThreadPool: runs its workers on up to m threads at a time, or inline on
// the calling thread. An algorithm creates n workers (n usually
// lumThreadCount()), hands them over with setWorker, takes its progress
// settings with setProgress (or setProgressRange), chooses cancellation
// polling with setCheckCancel, calls run(n), tests isAborted() and destroys
// the pool, which deletes the workers.
//
// Threads exist only inside run. An exception in a worker (a failed
// allocation) stops the run as a cancel does: no further worker starts,
// the others stop at their next report, and once every started thread is
// joined `run` raises it on the calling thread.
//
// Workers write only their own progress slot;
// the calling thread merges the fractions and alone calls the host's
// progress `update`. The host's `isCancelled` is asked from worker threads
// when cancel checking is on. A pool run on a worker thread of another pool
// (nested) never calls `update`: it only asks `isCancelled`. Every run that asks for two or more
// threads is bracketed by the memory manager's parallel section; while a section is open a pool
// runs inline.

#include <atomic>
#include <memory>
#include <thread>

#include "runtime/nax_barrier.h"
#include "runtime/nax_thread_pool_worker.h"

class INaxProgress;
class ProgressCallbackBase;

class NaxThreadPool : public NaxBarrier {
public:
    // n workers (n < 0 counts as 0); single-threaded when asked or when
    // lumThreadCount() is 1. Progress range 0..100, reporting on, cancel
    // checking off.
    NaxThreadPool(int n, bool singleThreaded);
    // Joins any worker thread still held, then deletes every worker.
    ~NaxThreadPool() override;

    // Installs worker i (the pool owns it from now on; a worker already in the
    // slot is deleted). Out-of-range indices delete the given worker.
    void setWorker(int i, NaxThreadPoolWorker* worker);
    NaxThreadPoolWorker* worker(int i) const;
    void deleteWorker(int i);
    int numWorkers() const { return numWorkers_; }

    // The part of the host progress display, in percent; clears the abort.
    void setProgressRange(int startPercent, int endPercent);
    // Takes the range and the cancel checking of a progress mixin. A mixin
    // that is off, quiet or has an empty range switches reporting and cancel
    // checking off.
    void setProgress(ProgressCallbackBase& progress);
    void setReporting(bool on) { reporting_ = on; }
    void setCheckCancel(bool on) { checkCancel_ = on; }
    bool isAborted() const { return aborted_.load(); }
    bool isSingleThreaded() const { return singleThreaded_; }
    // Threads the last run used at once (1 for an inline run).
    int activeThreads() const { return activeThreads_; }
    // Whether the host answered "cancelled" to the end report of the last
    // run (complete). The pool itself goes by isAborted; a caller that
    // checks for cancels honours this answer too, since a cancel that first
    // came there reached no worker.
    bool endReportRefused() const { return endReportRefused_; }

    // Runs every installed worker, on at most n threads at a time (n < 1
    // counts as 1), in index order; returns when every started thread has
    // arrived and been joined. A cancellation starts no further worker. An
    // exception of a worker is raised here, after every started thread was
    // joined (of several, the first in index order, a reported
    // out-of-memory end before any other).
    void run(int n);

    // Called by a worker whose run ended by an exception: the run stops as
    // after a cancel (isAborted).
    void abortAfterFailure() { aborted_.store(true); }

    // Called by worker i with its fraction. On the calling thread (inline
    // workers) the pool polls at once; on a worker thread it wakes the
    // calling thread and, with cancel checking on, asks the host whether the
    // user cancelled.
    void setWorkerProgress(double fraction, int i);

    // Counts an arrival unless the pool is single-threaded.
    void arrive() override;
    // On the calling thread: reports the merged fractions to the host (a
    // nested run only asks whether the user cancelled) and joins finished
    // workers; false when the user cancelled.
    bool poll() override;
    // Joins every started worker and reports the end of the range; false
    // when a join failed.
    bool complete() override;

private:
    // Starts worker i's thread, counted as a participant; a failed start
    // takes the count back. An empty slot counts as started.
    bool startWorker(int i);
    // Runs workers from..numWorkers_-1 on the calling thread in index order,
    // stopping once the run is aborted; a worker's exception aborts the run
    // and goes on to the caller.
    void runInline(int from);

    bool singleThreaded_ = false;
    int activeThreads_ = 1;
    int numWorkers_ = 0;
    std::unique_ptr<NaxThreadPoolWorker*[]> workers_;
    std::unique_ptr<std::atomic<float>[]> fractions_;
    int rangeStart_ = 0;
    int rangeEnd_ = 100;
    std::atomic<bool> aborted_{false};
    bool reporting_ = true;
    bool checkCancel_ = false;
    // Set for the length of a run.
    INaxProgress* progress_ = nullptr;
    bool nested_ = false;  // the run is on another pool's worker thread
    bool endReportRefused_ = false;
    std::thread::id caller_;
};
