// Cost of the paged point layout: bulk get, set, transform and bounds over
// 10^7 points in FloatPArray and DoublePArray (blocks held by the stand-in
// memory manager), next to the same loops over a plain std::vector<float>
// (and std::vector<double>) of 3 x 10^7 coordinates. The arrays are walked
// block by block (copyOut, copyIn, transform, bounds); the per-point
// interface loop (getDoubles through IRealPArray) is measured as well, for
// comparison. Every figure counts points per second.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_host.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/matrix4.h"

namespace {

constexpr int kPoints = 10000000;
// One chunk of doubles takes 3 * 4096 * 8 bytes, 96 KB, so the transfer buffer stays small next to
// the arrays.
constexpr int kChunk = 4096;  // points per bulk transfer

// Point i is (i, 2i, -i) scaled down to stay exact in float.
double coordinate(int i, int k) {
    // The remainder keeps v at or below 24999.75 and 2v at or below 49999.5, multiples of a
    // quarter that a float's 24-bit significand holds exactly. For i = 100003 the point is (0.75,
    // 1.5, -0.75).
    const double v = (i % 100000) * 0.25;
    return k == 0 ? v : (k == 1 ? 2 * v : -v);
}

// One array per type A, filled on the first call and shared by every benchmark on that type. What
// the set and transform benchmarks write into it stays there for those that run later.
template <class A>
A& pagedArray() {
    static std::unique_ptr<A> array = [] {
        // The host must be up before the array asks for blocks. Installing it inside the
        // initialiser also means that statics the host sets up in this call are destroyed after
        // the array, since destruction runs in reverse order of construction.
        installBenchHost();
        auto a = std::make_unique<A>(kPoints);
        for (int i = 1; i <= kPoints; ++i)
            a->appendXYZ(coordinate(i, 0), coordinate(i, 1), coordinate(i, 2));
        return a;
    }();
    return *array;
}

// The flat counterpart of pagedArray, with the same sharing: one vector per scalar type, kept and
// modified across benchmarks.
template <class S>
std::vector<S>& flatArray() {
    static std::vector<S> flat = [] {
        std::vector<S> v(3 * static_cast<size_t>(kPoints));
        // The paged arrays count points from 1 and the vector from 0, hence i + 1 in the call:
        // flat point 0 and paged point 1 both hold (0.25, 0.5, -0.25).
        for (int i = 0; i < kPoints; ++i)
            for (int k = 0; k < 3; ++k)
                v[3 * static_cast<size_t>(i) + k] = static_cast<S>(coordinate(i + 1, k));
        return v;
    }();
    return flat;
}

// The angle is tiny and the translation zero, so the matrix is close to the identity. The
// transforms work in place and their effect adds up over the iterations, yet the coordinates
// hardly move, while the full multiplication is still carried out.
const Matrix4& affineMatrix() {
    static const Matrix4 m =
        Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), 1e-9) * Matrix4::translation({0, 0, 0});
    return m;
}

// ---- get: every point read as doubles and summed --------------------------------

template <class S>
void BM_FlatGet(benchmark::State& state) {
    const std::vector<S>& v = flatArray<S>();
    for (auto _ : state) {
        double sum = 0;
        // Steps over whole points; the size is 3 * kPoints, so k + 2 stays inside the vector.
        for (size_t k = 0; k < v.size(); k += 3)
            sum += static_cast<double>(v[k]) + static_cast<double>(v[k + 1]) +
                   static_cast<double>(v[k + 2]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Sums the same coordinates as BM_FlatGet, but visit() finds the points and hands each one to the
// lambda in the array's own element type. The widening to double happens in the lambda, as it does
// in the flat loop.
template <class A>
void BM_PagedGet(benchmark::State& state) {
    const A& a = pagedArray<A>();
    for (auto _ : state) {
        double sum = 0;
        a.visit(1, kPoints, [&sum](int, const typename A::Element& p) {
            sum += static_cast<double>(p.x) + static_cast<double>(p.y) + static_cast<double>(p.z);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Chunks copied out as doubles (copyOut), then summed.
template <class A>
void BM_PagedCopyOut(benchmark::State& state) {
    const A& a = pagedArray<A>();
    std::vector<double> buffer(3 * kChunk);
    for (auto _ : state) {
        double sum = 0;
        for (int first = 1; first <= kPoints; first += kChunk) {
            // The last chunk is shorter: 2441 full chunks cover 9998336 points, so the last one
            // starts at 9998337 and holds 1664. Without the min the copy would run past the end of
            // the array.
            const int n = std::min(kChunk, kPoints - first + 1);
            a.copyOut(first, n, buffer.data());
            for (int k = 0; k < 3 * n; k += 3)
                sum += buffer[k] + buffer[k + 1] + buffer[k + 2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The same through the per-point interface: one virtual call per point.
template <class A>
void BM_PagedGetPerPoint(benchmark::State& state) {
    // Binding to the interface rather than to A is what sends each getDoubles through the
    // per-point path being measured.
    const IRealPArray& a = pagedArray<A>();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 1; i <= kPoints; ++i) {
            double p[3];
            a.getDoubles(i, p);
            sum += p[0] + p[1] + p[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// ---- set: every point written from doubles ------------------------------------------

template <class S>
void BM_FlatSet(benchmark::State& state) {
    std::vector<S>& v = flatArray<S>();
    double shift = 0;
    for (auto _ : state) {
        // Changing the value in each iteration makes every pass store something new: the first
        // writes (0.5, 1.5, 2.5) to all points, the second (1, 2, 3).
        shift += 0.5;
        const S x = static_cast<S>(shift), y = static_cast<S>(shift + 1),
                z = static_cast<S>(shift + 2);
        for (size_t k = 0; k < v.size(); k += 3) {
            v[k] = x;
            v[k + 1] = y;
            v[k + 2] = z;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Does the work of BM_FlatSet through update(), which hands out each point by mutable reference.
// The values are converted to the array's scalar type once per pass, outside the lambda, so both
// loops only store.
template <class A>
void BM_PagedSet(benchmark::State& state) {
    A& a = pagedArray<A>();
    using S = typename A::Scalar;
    double shift = 0;
    for (auto _ : state) {
        shift += 0.5;
        const S x = static_cast<S>(shift), y = static_cast<S>(shift + 1),
                z = static_cast<S>(shift + 2);
        a.update(1, kPoints, [&](int, typename A::Element& p) {
            p.x = x;
            p.y = y;
            p.z = z;
        });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Chunks of doubles copied in (copyIn).
template <class A>
void BM_PagedCopyIn(benchmark::State& state) {
    A& a = pagedArray<A>();
    std::vector<double> buffer(3 * kChunk);
    double shift = 0;
    for (auto _ : state) {
        shift += 0.5;
        for (int first = 1; first <= kPoints; first += kChunk) {
            const int n = std::min(kChunk, kPoints - first + 1);
            // The buffer is refilled for every chunk inside the timed loop, so the figure includes
            // producing the doubles as well as copying them in. Only the first 3 * n entries
            // matter in the short last chunk.
            for (int k = 0; k < 3 * n; k += 3) {
                buffer[k] = shift;
                buffer[k + 1] = shift + 1;
                buffer[k + 2] = shift + 2;
            }
            a.copyIn(first, n, buffer.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// ---- transform: an affine matrix applied in double -------------------------------------

template <class S>
void BM_FlatTransform(benchmark::State& state) {
    std::vector<S>& v = flatArray<S>();
    // A reference to the 4 x 4 array inside the static matrix, so nothing is copied. Column 3
    // holds the translation; the fourth row is not used, which is enough for an affine matrix.
    const double(&m)[4][4] = affineMatrix().m;
    for (auto _ : state) {
        for (size_t k = 0; k < v.size(); k += 3) {
            // All three coordinates are read before the first store, because each row needs the
            // old x, y and z; writing v[k] first would feed the new x into the second and third
            // rows.
            const double x = v[k], y = v[k + 1], z = v[k + 2];
            v[k] = static_cast<S>(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
            v[k + 1] = static_cast<S>(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
            v[k + 2] = static_cast<S>(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

template <class A>
void BM_PagedTransform(benchmark::State& state) {
    A& a = pagedArray<A>();
    for (auto _ : state) {
        // affineMatrix() builds its matrix on the first call and afterwards just returns the
        // reference, so calling it in the loop adds next to nothing.
        a.transform(affineMatrix());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// ---- bounds ---------------------------------------------------------------------------------

template <class S>
void BM_FlatBounds(benchmark::State& state) {
    const std::vector<S>& v = flatArray<S>();
    for (auto _ : state) {
        // Compared in the element type, widened at the end.
        S lo[3] = {v[0], v[1], v[2]};
        // Both corners start from the first point, so the scan can begin at k = 3 and needs no
        // artificial extreme values. The vector must therefore hold at least one point.
        S hi[3] = {v[0], v[1], v[2]};
        for (size_t k = 3; k < v.size(); k += 3) {
            for (int c = 0; c < 3; ++c) {
                const S x = v[k + c];
                lo[c] = x < lo[c] ? x : lo[c];
                hi[c] = x > hi[c] ? x : hi[c];
            }
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

template <class A>
void BM_PagedBounds(benchmark::State& state) {
    const A& a = pagedArray<A>();
    for (auto _ : state) {
        // Fresh corners in each iteration; bounds() delivers its result through them, and both are
        // passed to DoNotOptimize so that the work is kept.
        NaxVector lo, hi;
        a.bounds(lo, hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

// By default the library runs benchmarks in the order of registration. The get group comes first,
// so it reads the coordinates as they were filled in, before the set group overwrites the shared
// arrays.
BENCHMARK(BM_FlatGet<float>)->Name("get/flat_float")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedGet<FloatPArray>)->Name("get/FloatPArray")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatGet<double>)->Name("get/flat_double")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedGet<DoublePArray>)->Name("get/DoublePArray")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedCopyOut<FloatPArray>)
    ->Name("get/FloatPArray_copyOut")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedGetPerPoint<FloatPArray>)
    ->Name("get/FloatPArray_per_point")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FlatSet<float>)->Name("set/flat_float")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedSet<FloatPArray>)->Name("set/FloatPArray")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatSet<double>)->Name("set/flat_double")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedSet<DoublePArray>)->Name("set/DoublePArray")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedCopyIn<FloatPArray>)
    ->Name("set/FloatPArray_copyIn")
    ->Unit(benchmark::kMillisecond);

// In a full run the transforms start from what the set group left in the arrays; when a filter
// selects them alone, they start from the values of coordinate().
BENCHMARK(BM_FlatTransform<float>)->Name("transform/flat_float")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedTransform<FloatPArray>)
    ->Name("transform/FloatPArray")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatTransform<double>)->Name("transform/flat_double")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedTransform<DoublePArray>)
    ->Name("transform/DoublePArray")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FlatBounds<float>)->Name("bounds/flat_float")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedBounds<FloatPArray>)->Name("bounds/FloatPArray")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatBounds<double>)->Name("bounds/flat_double")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedBounds<DoublePArray>)->Name("bounds/DoublePArray")->Unit(benchmark::kMillisecond);

// ---- sorting ------------------------------------------------------------------------------------
// The quicksort of index arrays (median of three, explicit stack) next to
// std::sort with the same comparison, and sortPoints over a FloatPArray.

#include <numeric>
#include <random>

#include "data/arrays/sorting.h"

namespace {

constexpr int kSortCount = 1000000;

// Three-way comparison of two indices by the values they point to: values 3 and 7 give -1, 7 and 3
// give 1, equal ones 0. The pointer is borrowed, so the values must outlive the comparer.
struct ByValue {
    const int* values;
    int compare(int a, int b) { return values[a] < values[b] ? -1 : (values[a] > values[b]); }
};

const std::vector<int>& sortValues() {
    static const std::vector<int> values = [] {
        // One slot more than is sorted, because the indices run from 1 to kSortCount; slot 0 is
        // filled but never compared. The fixed seed gives every run the same values, all below
        // 10^8 and so within int.
        std::vector<int> v(kSortCount + 1);
        std::mt19937 rng(42);
        for (int& x : v)
            x = static_cast<int>(rng() % 100000000);
        return v;
    }();
    return values;
}

void BM_QuickSortIndices(benchmark::State& state) {
    ByValue cmp{sortValues().data()};
    std::vector<int> order(kSortCount + 1);
    for (auto _ : state) {
        // The sort works in place, so the order is reset before each pass; otherwise the second
        // pass would sort sorted input. The reset is timed here and in BM_StdSortIndices alike.
        std::iota(order.begin(), order.end(), 0);
        quickSort(order.data(), 1, kSortCount, &ByValue::compare, &cmp);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}

void BM_StdSortIndices(benchmark::State& state) {
    ByValue cmp{sortValues().data()};
    std::vector<int> order(kSortCount + 1);
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        // Leaves out slot 0 to cover the same indices as quickSort above. The test for less than 0
        // turns the three-way result into the strict ordering that std::sort requires.
        std::sort(order.begin() + 1, order.end(),
                  [&](int a, int b) { return cmp.compare(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}

void BM_SortPoints(benchmark::State& state) {
    installBenchHost();
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        // A new unsorted array for every iteration, as sortPoints reorders the points in place.
        // Filling it happens while the timer is paused; the generator runs on, so each iteration
        // gets different points with whole coordinates from 0 to 999.
        FloatPArray a(kSortCount);
        for (int i = 1; i <= kSortCount; ++i)
            a.appendXYZ(rng() % 1000, rng() % 1000, rng() % 1000);
        state.ResumeTiming();
        a.sortPoints(true, nullptr, nullptr);
        benchmark::DoNotOptimize(a.size());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}

}  // namespace

BENCHMARK(BM_QuickSortIndices)->Name("sort/quickSort_indices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortIndices)->Name("sort/std_sort_indices")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPoints)->Name("sort/FloatPArray_sortPoints")->Unit(benchmark::kMillisecond);
