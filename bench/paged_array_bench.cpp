// Cost of paging: sequential and random reads and writes over a paged int
// array (NaxMM::Array<int>, blocks held by the stand-in memory manager)
// against std::vector<int>, at 10^6 and 10^8 elements. The paged array is
// measured element by element (get, set, operator[]) and block by block
// (readSpan, writeSpan). Every figure counts elements per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "bench/random_indices.h"
#include "runtime/nax_mm_array.h"

namespace {

using IntArray = NaxMM::Array<int>;

// Random accesses per iteration: all n up to 10^7.
int randomCount(int n) {
    // At 10^6 elements a pass makes 10^6 accesses; at 10^8 it makes 10^7, a tenth of the array.
    // The random benchmarks must report this count, not n, as the items processed.
    return n < 10000000 ? n : 10000000;
}

// Needs installBenchHost() to have run, since the array takes its blocks from the host's memory
// manager. Writing every element here keeps the first touch of the blocks out of the callers'
// timed loops.
std::unique_ptr<IntArray> filledPaged(int n) {
    auto array = std::make_unique<IntArray>(n);
    for (int i = 0; i < n; ++i)
        (*array)[i] = i;
    return array;
}

std::vector<int> filledVector(int n) {
    std::vector<int> v(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i;
    return v;
}

// ---- first fill: allocation included ----------------------------------------

void VectorFirstFill(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        // Built anew in each iteration, so the figure covers the allocation, the zero fill done by
        // the constructor, the loop's own writes and the release at the end of the body.
        std::vector<int> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[size_t(i)] = i + 1;
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Calls no load() before writing, unlike the sequential paged writers below, so the creation of
// the blocks falls inside the timing, as the allocation does in VectorFirstFill.
void PagedFirstFill(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    for (auto _ : state) {
        IntArray array(n);
        for (int i = 0; i < n; ++i)
            array[i] = i + 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- sequential -------------------------------------------------------------

void VectorSeqWrite(benchmark::State& state) {
    const int n = int(state.range(0));
    // Constructed outside the loop, so the allocation and the first touch of the memory are not
    // timed.
    std::vector<int> v(size_t(n), 0);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            v[size_t(i)] = i;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorSeqRead(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<int> v = filledVector(n);
    for (auto _ : state) {
        // The sum needs 64 bits: the values 0 to n - 1 add up to 4999999950000000 for n = 10^8,
        // far beyond the range of int.
        int64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += v[size_t(i)];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void PagedSeqWriteSet(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    IntArray array(n);
    array.load();  // blocks exist: the steady state, not their creation
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            array.set(i, i + 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void PagedSeqWriteIndex(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    IntArray array(n);
    array.load();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            array[i] = i;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Writes run by run: writeSpan gives a pointer to element i and the number of elements that follow
// it contiguously, so the lookup is paid once per run and the inner loop is plain pointer access.
void PagedSeqWriteSpan(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    IntArray array(n);
    array.load();
    for (auto _ : state) {
        for (int i = 0; i < n;) {
            int run = 0;
            int* p = array.writeSpan(i, &run);
            // A run may reach past the last of the n elements, so it is cut to what is left. With
            // n = 10 and runs of 8, the second run starts at i = 8 and is cut to 2.
            if (run > n - i) run = n - i;
            for (int k = 0; k < run; ++k)
                p[k] = i + k;
            // The loop relies on run being at least 1; a run of 0 would leave i in place and the
            // loop would not end.
            i += run;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void PagedSeqReadGet(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    const auto array = filledPaged(n);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += array->get(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void PagedSeqReadSpan(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    const auto array = filledPaged(n);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < n;) {
            int run = 0;
            const int* p = array->readSpan(i, &run);
            if (run > n - i) run = n - i;
            // A null span adds nothing to the sum, yet run must still be set, because i moves on
            // by it either way.
            if (p)
                for (int k = 0; k < run; ++k)
                    sum += p[k];
            i += run;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- random -----------------------------------------------------------------

void VectorRandomRead(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<int> v = filledVector(n);
    const int count = randomCount(n);
    for (auto _ : state) {
        // The generator is made and drawn from inside the timed loop in all four random
        // benchmarks, so the vector and paged figures both carry the cost of producing the
        // indices.
        RandomIndices indices(n);
        int64_t sum = 0;
        for (int k = 0; k < count; ++k)
            sum += v[size_t(indices.next())];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void VectorRandomWrite(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<int> v = filledVector(n);
    const int count = randomCount(n);
    for (auto _ : state) {
        RandomIndices indices(n);
        for (int k = 0; k < count; ++k)
            v[size_t(indices.next())] = k;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PagedRandomRead(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    const auto array = filledPaged(n);
    const int count = randomCount(n);
    for (auto _ : state) {
        RandomIndices indices(n);
        int64_t sum = 0;
        for (int k = 0; k < count; ++k)
            sum += array->get(indices.next());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PagedRandomWrite(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    const auto array = filledPaged(n);
    const int count = randomCount(n);
    for (auto _ : state) {
        RandomIndices indices(n);
        for (int k = 0; k < count; ++k)
            (*array)[indices.next()] = k;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void sizes(benchmark::internal::Benchmark* b) {
    // Each Arg gives one run per benchmark, read back as state.range(0); both sizes fit in int.
    // MinTime asks the library to repeat the loop for at least half a second.
    b->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

}  // namespace

BENCHMARK(VectorFirstFill)->Apply(sizes);
BENCHMARK(PagedFirstFill)->Apply(sizes);
BENCHMARK(VectorSeqWrite)->Apply(sizes);
// The three paged writers differ in their access path only and share VectorSeqWrite as their
// baseline.
BENCHMARK(PagedSeqWriteSet)->Apply(sizes);
BENCHMARK(PagedSeqWriteIndex)->Apply(sizes);
BENCHMARK(PagedSeqWriteSpan)->Apply(sizes);
BENCHMARK(VectorSeqRead)->Apply(sizes);
BENCHMARK(PagedSeqReadGet)->Apply(sizes);
BENCHMARK(PagedSeqReadSpan)->Apply(sizes);
BENCHMARK(VectorRandomRead)->Apply(sizes);
BENCHMARK(PagedRandomRead)->Apply(sizes);
BENCHMARK(VectorRandomWrite)->Apply(sizes);
BENCHMARK(PagedRandomWrite)->Apply(sizes);
