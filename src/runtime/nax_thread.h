#pragma once
// NaxThreadClass: a thread object with a virtual `run`. `start` runs `main`
// (which calls `run`) on a new thread; `join` waits for it. Threads are never
// suspended or killed: `suspend` and `kill` answer false, `resume` true. The
// destructor joins a thread that is still held, so an owner must let `run`
// end before it deletes the object (a thread pool joins its workers first).
//
// An exception that leaves `main` on the thread (a failed allocation in the
// work) does not end the process: the thread keeps it, and whoever joins the
// thread takes it with takeFailure and raises it there.

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

class NaxThreadClass {
public:
    NaxThreadClass() = default;
    virtual ~NaxThreadClass();  // [0]
    NaxThreadClass(const NaxThreadClass&) = delete;
    NaxThreadClass& operator=(const NaxThreadClass&) = delete;

    virtual void run() {}  // [1] the thread's work
    virtual void main();   // [2] calls run()

    // Starts the thread; false when it could not be created (the system
    // refused a thread, or there was no memory for one) or a thread is still
    // held (started and not joined).
    bool start();
    // Waits for the thread; false without one or when called on the thread itself.
    bool join();
    // join() when running, else true.
    bool joinIfRunning();
    bool kill() { return false; }
    bool suspend() { return false; }
    bool resume() { return true; }
    bool isSuspended() const { return suspended_; }
    // Started and not yet joined.
    bool isRunning() const { return running_.load(); }
    // Running, and the calling thread is this object's thread.
    bool isCurrentThread() const;

    // The exception that ended the thread's work, handed over once (null
    // when it ended normally). Read it after join.
    std::exception_ptr takeFailure() { return std::exchange(failure_, nullptr); }

protected:
    // Keeps the exception that ended the work (the first one).
    void setFailure(std::exception_ptr failure) {
        if (!failure_) failure_ = std::move(failure);
    }

private:
    std::atomic<bool> running_{false};
    bool suspended_ = false;  // never set: nothing is suspended
    std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::exception_ptr failure_;  // written by the thread, read after join
};
