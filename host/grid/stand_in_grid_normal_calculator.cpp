#include "host/grid/stand_in_grid_normal_calculator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/points/ireal_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "host/services/pool_ranges.h"
#include "host_api/iscan.h"

namespace {

// Ranges shorter than this run on the calling thread alone.
constexpr int kMinPointsPerWorker = 16384;
constexpr int kMaxWorkers = 8;

// The arithmetic of NaxVector's cross product, += and normalize, written
// here so that the per-point loop keeps its operands in registers instead of
// calling out per vector. Same operations in the same order: the normals are
// bit for bit those of NaxVector's.
inline NaxVector crossOf(const NaxVector& a, const NaxVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline void addTo(NaxVector& sum, const NaxVector& v) {
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

inline double unitComponent(double old, double othersSquared, double lengthSquared) {
    const double sign = old >= 0 ? 1.0 : -1.0;
    const double share = 1.0 - othersSquared / lengthSquared;
    return sign * std::sqrt(share > 0.0 ? share : 0.0);
}

// A zero (or NaN) vector comes back as itself.
inline NaxVector unitOf(const NaxVector& v) {
    const double xx = v.x * v.x, yy = v.y * v.y, zz = v.z * v.z;
    const double l = xx + yy + zz;
    if (!(l > 0.0)) return v;
    return {unitComponent(v.x, yy + zz, l), unitComponent(v.y, xx + zz, l),
            unitComponent(v.z, xx + yy, l)};
}

// unitOf for two vectors at once: on SSE2 each lane takes the same IEEE
// operations (division, square root) as the scalar code, two at a time.
inline void unitPair(NaxVector& a, NaxVector& b) {
#if defined(__SSE2__)
    const __m128d x = _mm_set_pd(b.x, a.x), y = _mm_set_pd(b.y, a.y), z = _mm_set_pd(b.z, a.z);
    const __m128d xx = _mm_mul_pd(x, x), yy = _mm_mul_pd(y, y), zz = _mm_mul_pd(z, z);
    const __m128d l = _mm_add_pd(_mm_add_pd(xx, yy), zz);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), minusOne = _mm_set1_pd(-1.0);
    const auto component = [&](__m128d old, __m128d othersSquared) {
        const __m128d share = _mm_sub_pd(one, _mm_div_pd(othersSquared, l));
        const __m128d root = _mm_sqrt_pd(_mm_and_pd(share, _mm_cmpgt_pd(share, zero)));
        const __m128d nonNegative = _mm_cmpge_pd(old, zero);
        const __m128d sign =
            _mm_or_pd(_mm_and_pd(nonNegative, one), _mm_andnot_pd(nonNegative, minusOne));
        return _mm_mul_pd(sign, root);
    };
    // Lanes whose squared length is not > 0 keep their vector.
    const __m128d unit = _mm_cmpgt_pd(l, zero);
    const auto pick = [&](__m128d normalised, __m128d old) {
        return _mm_or_pd(_mm_and_pd(unit, normalised), _mm_andnot_pd(unit, old));
    };
    const __m128d ux = pick(component(x, _mm_add_pd(yy, zz)), x);
    const __m128d uy = pick(component(y, _mm_add_pd(xx, zz)), y);
    const __m128d uz = pick(component(z, _mm_add_pd(xx, yy)), z);
    _mm_storel_pd(&a.x, ux);
    _mm_storeh_pd(&b.x, ux);
    _mm_storel_pd(&a.y, uy);
    _mm_storeh_pd(&b.y, uy);
    _mm_storel_pd(&a.z, uz);
    _mm_storeh_pd(&b.z, uz);
#else
    a = unitOf(a);
    b = unitOf(b);
#endif
}

// The scan's positions: read from the point array, or from a flat copy of
// it when the whole scan is worked on (each point is read five times).
class PositionSource {
public:
    explicit PositionSource(IRealPArray* points) : points_(points) {}

    NaxVector at(int point) const {
        if (static_cast<size_t>(point) < copy_.size()) return copy_[static_cast<size_t>(point)];
        double p[3] = {0.0, 0.0, 0.0};
        points_->getDoubles(point, p);
        return {p[0], p[1], p[2]};
    }
    // Makes room for the copy of points 1..n (filled by fill).
    void reserveCopy(int n) { copy_.assign(static_cast<size_t>(n) + 1, NaxVector()); }
    void fill(int first, int last) {
        for (int i = first; i <= last; ++i) {
            double p[3] = {0.0, 0.0, 0.0};
            points_->getDoubles(i, p);
            copy_[static_cast<size_t>(i)] = NaxVector(p[0], p[1], p[2]);
        }
    }

private:
    IRealPArray* points_;
    std::vector<NaxVector> copy_;  // index 0 unused
};

// Runs work(lo, hi) over first..last in contiguous chunks on the module's
// thread pool, at most maxWorkers. Each point's result depends on nothing
// but its own inputs, so the chunking changes no result.
template <typename Work>
void forChunks(int first, int last, int maxWorkers, const Work& work) {
    const long long count = static_cast<long long>(last) - first + 1;
    if (count <= 0) return;
    runRangesOnPool(static_cast<int>(count), kMinPointsPerWorker, maxWorkers,
                    [&](int lo, int hi) { work(first + lo, first + hi - 1); });
}

// The normal of one point from its four grid neighbours, turned towards the
// scanner: towards its centre, or against the viewing direction of a scan
// seen along one direction.
class PointNormal {
public:
    PointNormal(IScan* scan, const PositionSource& positions, bool quads)
        : scan_(scan),
          standIn_(dynamic_cast<StandInScan*>(scan)),
          positions_(positions),
          centre_(scan->centre()),
          alongDirection_(scan->scanType() == IScan::kAlongDirection),
          quads_(quads) {
        if (alongDirection_) scan->viewDirection(direction_, 1, 1);
    }

    // The stand-in scan answers the four neighbours in one call and is read
    // safely from several threads once its cells are built; another scan's
    // look-ups may cache, so it is worked on by the calling thread alone.
    int maxWorkers() const { return standIn_ ? kMaxWorkers : 1; }

    NaxVector operator()(int i) const {
        int q[4];
        if (standIn_) {
            standIn_->neighbours(i, 0, q);
        } else {
            for (int d = 0; d < 4; ++d)
                q[d] = scan_->neighbour(i, d, 0);
        }
        const NaxVector p = positions_.at(i);
        NaxVector normal;
        if (quads_) {
            // The mean direction of the quads around the point: the unit
            // normals of each pair of neighbours adjacent in direction
            // order.
            NaxVector around[4], quad[4];
            for (int d = 0; d < 4; ++d)
                if (q[d] > 0) around[d] = positions_.at(q[d]) - p;
            for (int d = 0; d < 4; ++d)
                quad[d] = crossOf(around[d], around[(d + 1) % 4]);
            unitPair(quad[0], quad[1]);
            unitPair(quad[2], quad[3]);
            for (int d = 0; d < 4; ++d)
                if (q[d] > 0 && q[(d + 1) % 4] > 0) addTo(normal, quad[d]);
        } else {
            // (next column - previous column) x (next row - previous
            // row), a missing neighbour replaced by the point itself.
            NaxVector at[4];
            for (int d = 0; d < 4; ++d)
                at[d] = q[d] > 0 ? positions_.at(q[d]) : p;
            normal = crossOf(at[1] - at[3], at[2] - at[0]);
        }
        normal = unitOf(normal);
        const NaxVector toScanner = alongDirection_ ? direction_.negated() : centre_ - p;
        if (normal.dot(toScanner.x, toScanner.y, toScanner.z) < 0.0) normal = normal.negated();
        return normal;
    }

private:
    IScan* scan_;
    StandInScan* standIn_;
    const PositionSource& positions_;
    NaxVector centre_;
    NaxVector direction_;  // from the scanner towards the surface (along a direction)
    bool alongDirection_;
    bool quads_;
};

}  // namespace

bool StandInGridNormalCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_NormalCalculator*>(this),
                              IGrid_NormalCalculator::kInterfaceName);
}

bool StandInGridNormalCalculator::setScan(IScan* scan) {
    scan_ = scan;
    return scan != nullptr;
}

bool StandInGridNormalCalculator::setOutput(IRealPArray* normals) {
    output_ = normals;
    return normals != nullptr;
}

bool StandInGridNormalCalculator::run(bool quads) {
    if (!scan_ || !scan_->points()) return false;
    if (output_) return runRange(1, scan_->points()->size(), quads);
    // No output: the scan's own normals, a new array when it has none.
    auto* own = dynamic_cast<StandInScan*>(scan_);
    if (!own) return false;
    if (!own->normalArray()) {
        IPtr<RealPArray> made(new FloatPArray(scan_->points()->size()));
        own->setNormals(made.get());
    }
    output_ = own->normalArray();
    const bool done = runRange(1, scan_->points()->size(), quads);
    output_ = nullptr;
    return done;
}

bool StandInGridNormalCalculator::computeRange(int first, int last) {
    return runRange(first, last, false);
}

bool StandInGridNormalCalculator::runRange(int first, int last, bool quads) {
    if (!scan_ || !output_ || !scan_->points()) return false;
    IRealPArray* points = scan_->points();
    const int n = points->size();
    if (output_->size() < n && !output_->setSize(n))
        while (output_->size() < n)
            output_->appendXYZ(0.0, 0.0, 0.0);
    first = std::max(first, 1);
    last = std::min(last, n);
    if (first > last) return true;

    // The scan builds its cell table on the first look-up: build it here,
    // before the workers share it read-only.
    scan_->neighbour(first, 0, 0);
    PositionSource positions(points);
    const PointNormal normalOf(scan_, positions, quads);
    if (2LL * (last - first + 1) >= n) {
        positions.reserveCopy(n);
        forChunks(1, n, normalOf.maxWorkers(), [&](int lo, int hi) { positions.fill(lo, hi); });
    }

    std::vector<NaxVector> normals(static_cast<size_t>(last - first + 1));
    forChunks(first, last, normalOf.maxWorkers(), [&](int lo, int hi) {
        for (int i = lo; i <= hi; ++i)
            normals[static_cast<size_t>(i - first)] = normalOf(i);
    });
    for (int i = first; i <= last; ++i)
        output_->set(i, normals[static_cast<size_t>(i - first)]);
    return true;
}

std::vector<double> StandInGridNormalCalculator::normalsAt(const std::vector<int>& chosen) {
    std::vector<double> out(3 * chosen.size(), 0.0);
    if (!scan_ || !scan_->points() || chosen.empty()) return out;
    IRealPArray* points = scan_->points();
    const int n = points->size();
    scan_->neighbour(1, 0, 0);
    PositionSource positions(points);
    const PointNormal normalOf(scan_, positions, false);
    forChunks(0, static_cast<int>(chosen.size()) - 1, normalOf.maxWorkers(), [&](int lo, int hi) {
        for (int k = lo; k <= hi; ++k) {
            const int i = chosen[static_cast<size_t>(k)];
            if (i < 1 || i > n) continue;
            const NaxVector m = normalOf(i);
            for (int a = 0; a < 3; ++a)
                out[3 * static_cast<size_t>(k) + static_cast<size_t>(a)] = m[a];
        }
    });
    return out;
}

IPtr<IRealPArray> gridNormalsOf(IScan* scan) {
    if (!scan || !scan->points() || scan->points()->size() <= 0) return IPtr<IRealPArray>();
    IPtr<IRealPArray> normals(new DoublePArray(16));
    StandInGridNormalCalculator calculator;
    if (!calculator.setScan(scan) || !calculator.setOutput(normals.get()) || !calculator.compute())
        return IPtr<IRealPArray>();
    return normals;
}
