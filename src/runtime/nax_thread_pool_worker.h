#pragma once
// Workers of a NaxThreadPool. A worker carries one share of an algorithm's
// work (usually an index range found from index() and numWorkers()), runs it
// in `run`, and reports its own progress as a fraction; a false report means
// the run was cancelled and the worker should return early.
// NaxThreadMethodWorker<T> runs a member function of an algorithm object.

#include <atomic>

#include "runtime/nax_thread.h"

class NaxThreadPool;

class NaxThreadPoolWorker : public NaxThreadClass {
public:
    NaxThreadPoolWorker() = default;

    // [2] On the worker's thread: marks it started, runs it, arrives at the
    // pool and marks it finished. A worker run inline calls run() alone.
    // An exception from run is kept for the pool (takeFailure) and stops the
    // pool's run as a cancel does.
    void main() override;

    // Passes the fraction (0..1 of this worker's share) to the pool; answers
    // whether the run goes on (false once it was cancelled).
    bool reportProgress(double fraction);
    // Reports i / n; with n <= 0 only answers whether the run goes on.
    bool reportProgress(int i, int n);
    // A hook that workers call inside their loops; does nothing.
    void checkPoint() {}

    int index() const { return index_; }
    int numWorkers() const { return numWorkers_; }
    NaxThreadPool* pool() const { return pool_; }
    bool isStarted() const { return started_.load(); }
    bool isFinished() const { return finished_.load(); }
    bool isJoined() const { return joined_; }

    // Whether the calling thread is running a pool worker (so that a pool run
    // there is nested inside another pool's run).
    static bool onWorkerThread();

private:
    friend class NaxThreadPool;

    NaxThreadPool* pool_ = nullptr;
    int index_ = -1;
    int numWorkers_ = -1;
    std::atomic<bool> finished_{false};
    std::atomic<bool> started_{false};
    bool joined_ = false;  // read and written by the pool's calling thread only
};

template <class T>
class NaxThreadMethodWorker : public NaxThreadPoolWorker {
public:
    using Method = void (T::*)(NaxThreadPoolWorker* worker);

    NaxThreadMethodWorker(T* object, Method method) : object_(object), method_(method) {}

    void run() override {
        if (object_ && method_) (object_->*method_)(this);
    }

private:
    T* object_;
    Method method_;
};
