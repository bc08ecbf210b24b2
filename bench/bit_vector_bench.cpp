// BitVector next to std::vector<bool>: set and test at random indices,
// count, iterate the members and AND / OR two vectors, for a plain vector
// of 10^5 bits (3126 words, below the 4095-word paged threshold) and paged
// vectors of 10^6 and 10^8 bits (blocks held by the stand-in memory
// manager). Random sets and tests count operations per second (10^7 of them
// at most per iteration); the whole-set operations count bits per second.
// Members are walked with BitVectorIter (a search per member) and with the
// block-wise forEachMember.
// Random vectors hold about one member in eight.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/bench_host.h"
#include "bench/random_indices.h"
#include "runtime/bit_vector.h"

namespace {

// The cap keeps the random runs short at the largest size: n = 100000 gives 100000 operations, n =
// 100000000 only 10000000, so there an iteration draws at most a tenth of the indices.
int randomCount(int n) {
    return std::min(n, 10000000);
}

// The same random members (about n / 8) in both kinds of vector.
void fill(BitVector& v, std::vector<bool>& b, int n, uint64_t seed) {
    // Each index drawn goes to both vectors, so they hold the same set even if an index comes
    // twice. b must already have n elements, since operator[] does not grow it. For n = 100000
    // there are 12500 draws.
    RandomIndices at(n, seed);
    for (int k = 0; k < n / 8; ++k) {
        const int i = at.next();
        v.set(i);
        b[size_t(i)] = true;
    }
}

// ---- set ---------------------------------------------------------------------

void BitVectorSet(benchmark::State& state) {
    // Must come before the BitVector, whose larger sizes are paged and need the memory manager.
    // Repeated calls only reach the static host again.
    installBenchHost();
    const int n = int(state.range(0));
    const int ops = randomCount(n);
    BitVector v(n - 1);
    for (auto _ : state) {
        // The generator is made and run inside the timed loop, here and in the std::vector<bool>
        // twin, so its cost is part of both figures. v is not cleared between iterations, so later
        // ones also write to bits already set.
        RandomIndices at(n);
        for (int k = 0; k < ops; ++k)
            v.set(at.next());
        benchmark::ClobberMemory();
    }
    // The rate counts operations, not bits: at n = 100000000 the two differ tenfold.
    state.SetItemsProcessed(state.iterations() * ops);
}

void VectorBoolSet(benchmark::State& state) {
    const int n = int(state.range(0));
    const int ops = randomCount(n);
    std::vector<bool> b(size_t(n), false);
    for (auto _ : state) {
        RandomIndices at(n);
        for (int k = 0; k < ops; ++k)
            b[size_t(at.next())] = true;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ops);
}

// ---- test --------------------------------------------------------------------

void BitVectorTest(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    const int ops = randomCount(n);
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state) {
        // The seed differs from the 7 used by fill. With the same seed the draws would begin with
        // the members themselves, and the first n / 8 tests would all hit.
        RandomIndices at(n, 99);
        int hits = 0;
        for (int k = 0; k < ops; ++k)
            hits += v.isSet(at.next());
        // Using the total keeps the compiler from dropping the loop as dead code.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ops);
}

void VectorBoolTest(benchmark::State& state) {
    const int n = int(state.range(0));
    const int ops = randomCount(n);
    std::vector<bool> b(size_t(n), false);
    {
        // fill needs a BitVector beside b, so that b gets the same members as in BitVectorTest.
        // The block ends the scratch vector's life before the timing starts.
        installBenchHost();
        BitVector scratch(n - 1);
        fill(scratch, b, n, 7);
    }
    for (auto _ : state) {
        RandomIndices at(n, 99);
        int hits = 0;
        for (int k = 0; k < ops; ++k)
            hits += b[size_t(at.next())];
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ops);
}

// ---- count -------------------------------------------------------------------

void BitVectorCount(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.recountNumSet());
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorBoolCount(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(b.begin(), b.end(), true));
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- iterate -------------------------------------------------------------------

void BitVectorIterate(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state) {
        // 64 bits are needed: at n = 1000000 about 125000 members average 500000, which sums to
        // some 6.25e10.
        int64_t sum = 0;
        BitVectorIter it(&v);
        for (it.first(); !it.isDone(); it.next())
            sum += it.current();
        benchmark::DoNotOptimize(sum);
    }
    // Bits passed over are counted, not members found, so the rate compares directly with the walk
    // that tests each bit.
    state.SetItemsProcessed(state.iterations() * n);
}

// The same walk through the block-wise member visitor.
void BitVectorForEach(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state) {
        int64_t sum = 0;
        v.forEachMember(0, [&sum](int m) {
            sum += m;
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void VectorBoolIterate(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector v(n - 1);
    std::vector<bool> b(size_t(n), false);
    fill(v, b, n, 7);
    for (auto _ : state) {
        int64_t sum = 0;
        // Every index is tested, and about one test in eight adds to the sum.
        for (int i = 0; i < n; ++i)
            if (b[size_t(i)]) sum += i;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- and, or ------------------------------------------------------------------------

template <bool kAnd>
void BitVectorCombine(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector a(n - 1);
    BitVector b(n - 1);
    std::vector<bool> ba(size_t(n), false);
    std::vector<bool> bb(size_t(n), false);
    // Two seeds give two different sets; with equal sets both AND and OR would just return the
    // left side.
    fill(a, ba, n, 7);
    fill(b, bb, n, 11);
    BitVector x(a);
    for (auto _ : state) {
        // Without this reset, every iteration after the first would combine a result that already
        // includes b.
        x = a;  // a fresh left side each time: the copy is included
        if (kAnd)
            x &= b;
        else
            x |= b;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <bool kAnd>
void VectorBoolCombine(benchmark::State& state) {
    installBenchHost();
    const int n = int(state.range(0));
    BitVector a(n - 1);
    BitVector b(n - 1);
    std::vector<bool> ba(size_t(n), false);
    std::vector<bool> bb(size_t(n), false);
    fill(a, ba, n, 7);
    fill(b, bb, n, 11);
    // Starts empty: the first assignment in the loop allocates, and later ones reuse that storage.
    std::vector<bool> x;
    for (auto _ : state) {
        x = ba;
        // Works bit by bit where BitVector applies one whole-vector operator. Short-circuiting
        // reads bb[i] only where x[i] is set for AND, and only where it is clear for OR.
        for (size_t i = 0; i < size_t(n); ++i)
            x[i] = kAnd ? x[i] && bb[i] : x[i] || bb[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100000)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BitVectorSet)->Apply(sizes);
BENCHMARK(VectorBoolSet)->Apply(sizes);
BENCHMARK(BitVectorTest)->Apply(sizes);
BENCHMARK(VectorBoolTest)->Apply(sizes);
BENCHMARK(BitVectorCount)->Apply(sizes);
BENCHMARK(VectorBoolCount)->Apply(sizes);
BENCHMARK(BitVectorIterate)->Apply(sizes);
BENCHMARK(BitVectorForEach)->Apply(sizes);
BENCHMARK(VectorBoolIterate)->Apply(sizes);
// Name replaces the template's name in the results, so the two instantiations are told apart as
// And and Or.
BENCHMARK_TEMPLATE(BitVectorCombine, true)->Name("BitVectorAnd")->Apply(sizes);
BENCHMARK_TEMPLATE(VectorBoolCombine, true)->Name("VectorBoolAnd")->Apply(sizes);
BENCHMARK_TEMPLATE(BitVectorCombine, false)->Name("BitVectorOr")->Apply(sizes);
BENCHMARK_TEMPLATE(VectorBoolCombine, false)->Name("VectorBoolOr")->Apply(sizes);

}  // namespace
