// Union-find and hash-table speed: random unions and root look-ups over the
// dense union-find (paged nodes), the sparse union-find (ids through the
// hash table) and the vector union-find, and insert and find on the hash
// table alone. Every figure counts operations per second.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_host.h"
#include "bench/random_indices.h"
#include "runtime/lum_hash_table.h"
#include "runtime/lum_union_find.h"
#include "runtime/vector_union_find.h"

namespace {

// Each iteration builds a fresh structure, so construction and index generation are timed along
// with the n unions; a reused one would already be merged after the first pass.
void BM_DenseUnite(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LumUnionFind uf(n);
        RandomIndices r(n);
        for (int k = 0; k < n; ++k)
            uf.unite(r.next() + 1, r.next() + 1);
        // Hands a root to the optimiser as used, so that the unions before it can't be dropped as
        // dead work.
        benchmark::DoNotOptimize(uf.findRoot(1));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DenseUnite)->Arg(1 << 16)->Arg(1 << 20);

void BM_SparseUnite(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LumSparseUnionFind uf(n);
        // The unions below name the same multiples of 7919, so the ids are entered first; the
        // first two are 7919 and 15838.
        for (int id = 1; id <= n; ++id)
            uf.addId(id * 7919);
        RandomIndices r(n);
        for (int k = 0; k < n; ++k)
            uf.unite((r.next() + 1) * 7919, (r.next() + 1) * 7919);
        benchmark::DoNotOptimize(uf.findRoot(7919));
    }
    // Counts the n unions only, although the n addId calls are timed too.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SparseUnite)->Arg(1 << 16)->Arg(1 << 20);

void BM_VectorLink(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        VectorUnionFind uf(n);
        BitVector all(n);
        all.setAll(n - 1);
        uf.addMembers(all);
        RandomIndices r(n);
        for (int k = 0; k < n; ++k)
            uf.linkOrdered(r.next(), r.next());
        // Flattening falls inside the timing, so the figure covers the links and this final pass.
        uf.flatten();
        benchmark::DoNotOptimize(uf.parent(1));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorLink)->Arg(1 << 16)->Arg(1 << 20);

void BM_HashInsertFind(benchmark::State& state) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LumHashTable<int> table(n);
        // The unsigned product wraps modulo 2^32: k = 2 gives 1013904226. The odd multiplier keeps
        // the keys distinct, and starting at 1 keeps key 0 out.
        for (int k = 1; k <= n; ++k)
            table.insert(k * 2654435761u);
        int found = 0;
        for (int k = 1; k <= n; ++k)
            found += table.find(k * 2654435761u) != 0;
        benchmark::DoNotOptimize(found);
    }
    // Twice n, for n inserts plus n finds: 131072 operations per iteration at the smaller size.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_HashInsertFind)->Arg(1 << 16)->Arg(1 << 20);

}  // namespace
