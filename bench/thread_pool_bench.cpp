// Thread pool costs: the overhead of running one (empty) worker, on threads
// and inline, and the scaling of a trivially parallel loop from one thread to
// every processor. Runs without a host: no progress service, no memory
// manager, no settings.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "runtime/nax_thread_pool.h"

namespace {

class EmptyWorker : public NaxThreadPoolWorker {
public:
    void run() override { benchmark::ClobberMemory(); }
};

constexpr int64_t kLoopLength = int64_t{1} << 24;

// Adds up sqrt(i) over its share of 0..kLoopLength-1: arithmetic only, no
// memory traffic, so that the loop scales with the threads.
class SumWorker : public NaxThreadPoolWorker {
public:
    explicit SumWorker(double* result) : result_(result) {}
    void run() override {
        const int64_t from = kLoopLength * index() / numWorkers();
        const int64_t to = kLoopLength * (index() + 1) / numWorkers();
        double sum = 0.0;
        for (int64_t i = from; i < to; ++i)
            sum += std::sqrt(static_cast<double>(i));
        *result_ = sum;
    }

private:
    double* result_;
};

int processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

// Pool creation, worker set-up and a run of `workers` empty workers on as
// many threads (or inline); reported per worker.
void poolOverhead(benchmark::State& state, bool inlineRun) {
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NaxThreadPool pool(workers, inlineRun);
        for (int i = 0; i < workers; ++i)
            pool.setWorker(i, new EmptyWorker);
        pool.run(workers);
    }
    state.SetItemsProcessed(state.iterations() * workers);
}

void BM_PoolOverheadThreaded(benchmark::State& state) {
    poolOverhead(state, false);
}
BENCHMARK(BM_PoolOverheadThreaded)->RangeMultiplier(2)->Range(1, 64)->UseRealTime();

void BM_PoolOverheadInline(benchmark::State& state) {
    poolOverhead(state, true);
}
BENCHMARK(BM_PoolOverheadInline)->RangeMultiplier(2)->Range(1, 64)->UseRealTime();

// sqrt summed over 16 M indices, split over `threads` workers on as many threads.
void BM_ParallelSum(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<double> results(static_cast<size_t>(threads));
    for (auto _ : state) {
        NaxThreadPool pool(threads, false);
        for (int i = 0; i < threads; ++i)
            pool.setWorker(i, new SumWorker(&results[static_cast<size_t>(i)]));
        pool.run(threads);
        double total = 0.0;
        for (double r : results)
            total += r;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLoopLength);
}
BENCHMARK(BM_ParallelSum)
    ->DenseRange(1, processors())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
