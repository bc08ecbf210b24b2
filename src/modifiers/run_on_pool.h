#pragma once
// runOnPool: runs one of an algorithm's member functions on the thread pool,
// once per worker. The member function takes its worker and picks its share
// from the worker's index and worker count; it reports progress through the
// worker, whose false answer means the run was cancelled. The calling thread
// waits until every worker has finished; the pool owns and deletes the
// workers. Takes no lock of its own.

#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"
#include "runtime/nax_thread_pool_worker.h"

// Runs (object->*method)(worker) for `count` workers on up to lumThreadCount()
// threads, with cancel checking as asked and the progress range
// [progressStart, progressEnd] in percent. True unless the pool was aborted
// or, with cancel checking, the host answered "cancelled" to the pool's end
// report: a cancel that first comes there, after every worker finished its
// share, ends the run as cancelled too, as it would on one thread after the
// last point.
template <class T>
bool runOnPool(T* object, typename NaxThreadMethodWorker<T>::Method method, int count,
               bool checkCancel, int progressStart, int progressEnd) {
    NaxThreadPool pool(count, false);
    pool.setCheckCancel(checkCancel);
    pool.setProgressRange(progressStart, progressEnd);
    for (int i = 0; i < count; ++i)
        pool.setWorker(i, new NaxThreadMethodWorker<T>(object, method));
    pool.run(lumThreadCount());
    return !pool.isAborted() && !(checkCancel && pool.endReportRefused());
}
