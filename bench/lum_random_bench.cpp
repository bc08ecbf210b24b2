// LumRandom's permutation: the O(n log n) draw against the definition that
// moves the values not yet drawn down one place per draw (O(n^2)). Both give
// the same permutation; see tests/runtime/lum_random_test.cpp.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/lum_random.h"

namespace {

void BM_Permutation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LumRandom random(42);
        std::unique_ptr<int[]> p(random.permutation(n));
        benchmark::DoNotOptimize(p.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Permutation)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_PermutationByShifting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LumRandom random(42);
        std::vector<int> a(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            a[i] = i;
        for (int m = n; m > 0;) {
            const int i = random.nextInt(m);
            const int t = a[i];
            --m;
            for (int q = i; q < m; ++q)
                a[q] = a[q + 1];
            a[m] = t;
        }
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PermutationByShifting)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
