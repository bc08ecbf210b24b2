#pragma once
// Work split into shares, each on a thread of its own, for code that runs a
// fixed number of independent shares rather than a pool of workers (the
// host's neighbourhood search, its ICP steps and its normal calculator).
// It falls back as the thread pool does: a share whose thread the system
// will not create (no thread left, no memory for one) runs on the calling
// thread, which is not an error. An exception in a share (a failed
// allocation) is carried to the calling thread and raised there once every
// thread is joined; the shares not yet begun then do not run.

#include <functional>

// Runs work(s) for every share s in 0..shares-1: shares 1.. on threads of
// their own, share 0 on the calling thread, then every share whose thread
// did not start. Returns when every share ran and every thread is joined;
// then raises the exception of a share, if one failed (the calling thread's
// own first, a reported out-of-memory end before any other).
void runThreadShares(int shares, const std::function<void(int share)>& work);
