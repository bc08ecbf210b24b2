/*
 * Keeps points of three element types in block storage and carries out the point array operations
 * directly on it. Slot 0 is a spare, so point i lives in slot i, count_ is the last slot in use,
 * and n points need n + 1 slots. Single writes convert to the element type and go through store,
 * while bulk copies, bounds, transforms and streaming walk whole runs of slots. Colours sit in the
 * base's store under the same indices, so sorting, permuting and subsetting must move both. read
 * expects the fields in the order writeForm puts them out: tag, count, points, scale, colours.
 */
#include "data/points/real_point_array.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/points/point_sorting.h"
#include "geometry/matrix4.h"
#include "geometry/powers.h"
#include "host_api/inax_point_extra_info.h"
#include "runtime/bit_vector.h"

namespace {

// Declared without a body, so using an element type that has no specialization below fails to
// compile.
template <class T>
struct Tags;
template <>
struct Tags<IntPoint> {
    static constexpr int kCurrent = 0x87E2E9;
    static constexpr int kOlder = 0;
};
template <>
struct Tags<FloatPoint> {
    static constexpr int kCurrent = 0x87E2E7;
    static constexpr int kOlder = 0x87DEFF;
};
template <>
struct Tags<DoublePoint> {
    static constexpr int kCurrent = 0x87E2E5;
    static constexpr int kOlder = 0x87DEFD;
};

// Progress every k blocks: about fifty reports per transfer at most.
int blockReportStride(int n, int blockPoints) {
    // The lower limit of 1 keeps the callers' modulo from dividing by zero when there are few
    // blocks. With blocks of 100 points, 100000 points make 1000 blocks and a report every 20.
    return std::max(1, (n / blockPoints) / 50);
}

}  // namespace

template <class T>
int RealPointArray<T>::currentTag() {
    return Tags<T>::kCurrent;
}

template <class T>
int RealPointArray<T>::olderTag() {
    return Tags<T>::kOlder;
}

// ---- construction -------------------------------------------------------------

template <class T>
RealPointArray<T>::RealPointArray(int m) : points_(std::max(m, 0) + 1) {
    points_.set(0, T{});
}

// Only slot 0 and the points in use are asked for, hence count_ + 1; spare slots of the other
// array are not carried over.
template <class T>
RealPointArray<T>::RealPointArray(const RealPointArray& other, bool withColors)
    : RealPArray(other, withColors), points_(0) {
    points_.copyFrom(other.points_, other.count_ + 1);
    count_ = other.count_;
}

template <class T>
RealPointArray<T>::RealPointArray(const RealPArray& other)
    : RealPArray(other, true), points_(other.size() + 1) {
    points_.set(0, T{});
    const int n = other.size();
    for (int i = 1; i <= n; ++i) {
        // Reset for every point, so if getDoubles fails the origin is appended and later points
        // still keep their indices, which the colours copied by the base rely on.
        double p[3] = {0.0, 0.0, 0.0};
        other.getDoubles(i, p);
        appendElement(T::fromDoubles(p));
    }
}

// Colours have three cases: with a store on both sides the contents are assigned and the held
// reference stays; with one only here it is released; with one only in the other array a clone is
// taken.
template <class T>
RealPointArray<T>& RealPointArray<T>::operator=(const RealPointArray& other) {
    if (&other == this) return *this;
    if (colorInfo_ && other.colorInfo_) {
        colorInfo_->assign(other.colorInfo_);
    } else if (colorInfo_) {
        dropColors();
    } else if (other.colorInfo_) {
        INaxPointExtraInfo* store = other.colorInfo_->clone();
        // The array must own one reference to its store, so the clone gets one here. A null clone
        // leaves the array without colours.
        if (store) store->addRef();
        colorInfo_ = store;
    }
    points_.copyFrom(other.points_, other.points_.size());
    count_ = other.count_;
    return *this;
}

// ---- element operations ---------------------------------------------------------

template <class T>
bool RealPointArray<T>::clear() {
    dropColors();
    // The slots stay allocated, so later appends fill them again before the storage has to grow.
    count_ = 0;
    return true;
}

// Sizes the storage for m points plus slot 0, and a small m is passed on as it is. If the storage
// ends up shorter than the points held, the count is cut so that it never points past the last
// slot.
template <class T>
bool RealPointArray<T>::reserve(int m) {
    points_.resize(std::max(m, 0) + 1, true);
    count_ = std::min(count_, points_.size() - 1);
    return true;
}

// Answers the new point's index, which is also the new count. With 3 points in 4 slots, n is 4 and
// slot 4 does not exist yet, so the storage is resized to 5 first.
template <class T>
int RealPointArray<T>::appendElement(const T& p) {
    const int n = count_ + 1;
    if (n >= points_.size()) points_.resize(n + 1, true);
    count_ = n;
    store(n, p);
    return n;
}

template <class T>
int RealPointArray<T>::append(const NaxVector& v) {
    const double p[3] = {v.x, v.y, v.z};
    return appendElement(T::fromDoubles(p));
}

// A null pointer appends the origin, as it does in appendDoubles; setFloats and setDoubles
// likewise store the origin for null.
template <class T>
int RealPointArray<T>::appendFloats(const float* p) {
    static const float kZero[3] = {0.0f, 0.0f, 0.0f};
    return appendElement(T::fromFloats(p ? p : kZero));
}

template <class T>
int RealPointArray<T>::appendDoubles(const double* p) {
    static const double kZero[3] = {0.0, 0.0, 0.0};
    return appendElement(T::fromDoubles(p ? p : kZero));
}

template <class T>
int RealPointArray<T>::appendPoint(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return appendDoubles(p);
}

// Changes only the count and never allocates, so a larger size needs a reserve first. With 11
// slots, setSize(10) succeeds and setSize(11) answers false with the count unchanged. Raising the
// count exposes whatever the slots already hold.
template <class T>
bool RealPointArray<T>::setSize(int m) {
    if (m < 0 || m > points_.size() - 1) return false;
    count_ = m;
    return true;
}

template <class T>
bool RealPointArray<T>::set(int i, const NaxVector& v) {
    const double p[3] = {v.x, v.y, v.z};
    store(i, T::fromDoubles(p));
    return true;
}

template <class T>
bool RealPointArray<T>::setFloats(int i, const float* p) {
    static const float kZero[3] = {0.0f, 0.0f, 0.0f};
    store(i, T::fromFloats(p ? p : kZero));
    return true;
}

template <class T>
bool RealPointArray<T>::setDoubles(int i, const double* p) {
    static const double kZero[3] = {0.0, 0.0, 0.0};
    store(i, T::fromDoubles(p ? p : kZero));
    return true;
}

template <class T>
bool RealPointArray<T>::setXYZ(int i, double x, double y, double z) {
    const double p[3] = {x, y, z};
    store(i, T::fromDoubles(p));
    return true;
}

template <class T>
bool RealPointArray<T>::get(int i, NaxVector& v) const {
    v = points_.at(i)->toVector();
    return true;
}

template <class T>
bool RealPointArray<T>::getFloats(int i, float* p) const {
    points_.at(i)->toFloats(p);
    return true;
}

template <class T>
bool RealPointArray<T>::getDoubles(int i, double* p) const {
    points_.at(i)->toDoubles(p);
    return true;
}

template <class T>
bool RealPointArray<T>::getXYZ(int i, double& x, double& y, double& z) const {
    const T& p = *points_.at(i);
    x = static_cast<double>(p.x);
    y = static_cast<double>(p.y);
    z = static_cast<double>(p.z);
    return true;
}

template <class T>
int RealPointArray<T>::removeLast() {
    count_ = std::max(count_ - 1, 0);
    return count_;
}

// Removing more points than exist empties the array. Storage and colour store are not touched
// here.
template <class T>
int RealPointArray<T>::removeLastN(int k) {
    count_ = count_ < k ? 0 : count_ - k;
    return count_;
}

template <class T>
int RealPointArray<T>::typeTag() const {
    return Tags<T>::kCurrent;
}

// Scales, rounds with floor(x + 0.5) and scales back, so halves go towards plus infinity. For one
// digit, 1.25 becomes floor(13.0) / 10 = 1.3, but -1.25 becomes floor(-12.0) / 10 = -1.2.
template <class T>
void RealPointArray<T>::roundToDigits(int digits) {
    const double s = pow10(static_cast<double>(digits));
    const double inverse = 1.0 / s;
    for (int i = 1; i <= count_; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        getDoubles(i, p);
        for (double& c : p)
            c = std::floor(c * s + 0.5) * inverse;
        setDoubles(i, p);
    }
}

// ---- block-wise access ------------------------------------------------------------

template <class T>
void RealPointArray<T>::copyOut(int first, int n, double* xyz) const {
    if (n <= 0) return;
    forEachSpan(first, first + n - 1, [xyz, first](int i, const T* span, int run) {
        // Output positions count from first, not from slot 0: with first = 5, point 7 goes to xyz
        // + 6.
        double* out = xyz + 3 * static_cast<size_t>(i - first);
        // A null span stands for a run of slots that has no memory behind it and reads as zeros;
        // the other span walks here treat it the same way.
        if (!span) {
            std::fill(out, out + 3 * static_cast<size_t>(run), 0.0);
            return;
        }
        for (int k = 0; k < run; ++k) {
            out[3 * k] = static_cast<double>(span[k].x);
            out[3 * k + 1] = static_cast<double>(span[k].y);
            out[3 * k + 2] = static_cast<double>(span[k].z);
        }
    });
}

template <class T>
void RealPointArray<T>::copyOut(int first, int n, float* xyz) const {
    if (n <= 0) return;
    visit(first, first + n - 1, [xyz, first](int i, const T& p) {
        p.toFloats(xyz + 3 * static_cast<size_t>(i - first));
    });
}

// Overwrites slots from first onwards without raising the count, so callers size the array
// beforehand. Slot 0 is an acceptable start, a negative one does nothing.
template <class T>
void RealPointArray<T>::copyIn(int first, int n, const double* xyz) {
    if (n <= 0 || first < 0) return;
    update(first, first + n - 1, [xyz, first](int i, T& p) {
        p = T::fromDoubles(xyz + 3 * static_cast<size_t>(i - first));
    });
}

template <class T>
void RealPointArray<T>::copyIn(int first, int n, const float* xyz) {
    if (n <= 0 || first < 0) return;
    update(first, first + n - 1, [xyz, first](int i, T& p) {
        p = T::fromFloats(xyz + 3 * static_cast<size_t>(i - first));
    });
}

// ---- bounds and transforms --------------------------------------------------------

template <class T>
void RealPointArray<T>::spanBounds(int n, double* lo, double* hi) const {
    forEachSpan(1, n, [&](int, const T* span, int run) {
        // A run without memory holds only origins, so including 0 on each axis covers it without a
        // loop.
        if (!span) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], 0.0);
                hi[k] = std::max(hi[k], 0.0);
            }
            return;
        }
        // Bounds in the element type, widened once per block. Strict
        // comparisons from the type's extremes skip NaN as the per-point walk does.
        constexpr Scalar kTop = std::numeric_limits<Scalar>::has_infinity
                                    ? std::numeric_limits<Scalar>::infinity()
                                    : std::numeric_limits<Scalar>::max();
        // Integer types have no infinity, so their lowest value serves as the start instead.
        constexpr Scalar kBottom = std::numeric_limits<Scalar>::has_infinity
                                       ? -std::numeric_limits<Scalar>::infinity()
                                       : std::numeric_limits<Scalar>::lowest();
        Scalar bx0 = kTop, bx1 = kBottom;
        Scalar by0 = kTop, by1 = kBottom;
        Scalar bz0 = kTop, bz1 = kBottom;
        for (int k = 0; k < run; ++k) {
            const T& p = span[k];
            if (p.x < bx0) bx0 = p.x;
            if (p.x > bx1) bx1 = p.x;
            if (p.y < by0) by0 = p.y;
            if (p.y > by1) by1 = p.y;
            if (p.z < bz0) bz0 = p.z;
            if (p.z > bz1) bz1 = p.z;
        }
        const double blo[3] = {double(bx0), double(by0), double(bz0)};
        const double bhi[3] = {double(bx1), double(by1), double(bz1)};
        for (int k = 0; k < 3; ++k) {
            // If a floating-point block has only NaN on an axis, its bounds are still infinite the
            // wrong way round. Plus infinity is not below lo, so this test leaves the box as it
            // was.
            if (blo[k] < lo[k]) lo[k] = blo[k];
            if (bhi[k] > hi[k]) hi[k] = bhi[k];
        }
    });
}

template <class T>
bool RealPointArray<T>::bounds(NaxVector& min, NaxVector& max) const {
    if (count_ <= 0) {
        min.setZero();
        max.setZero();
        return true;
    }
    // The seeds lie outside the float range, which ends near 3.4e38, so the first ordinary
    // coordinate replaces both. An axis with nothing but NaN keeps min at 1e42 and max at -1e42.
    double lo[3] = {1e42, 1e42, 1e42};
    double hi[3] = {-1e42, -1e42, -1e42};
    spanBounds(count_, lo, hi);
    min.set(lo[0], lo[1], lo[2]);
    max.set(hi[0], hi[1], hi[2]);
    return true;
}

template <class T>
bool RealPointArray<T>::boundsOfSelection(NaxVector& min, NaxVector& max,
                                          const BitVector* selection) const {
    // The members are visited in order; consecutive members mostly share a
    // block, so the generic walk through the slot accessor is kept.
    return RealPArray::boundsOfSelection(min, max, selection);
}

template <class T>
bool RealPointArray<T>::transform(const Matrix4& m) {
    if (m.isIdentity()) return true;
    // A listener is told every index, exactly as the per-point path does.
    if (changeListener_) return RealPArray::transform(m);
    const double(&a)[4][4] = m.m;
    const int last = std::min(count_, points_.size() - 1);
    // One loop per kind of matrix, so the per-point work has no branches.
    if (m.isTranslationOnly()) {
        // The translation is the last column, because points are treated as column vectors with a
        // fourth coordinate of 1.
        const double t[3] = {a[0][3], a[1][3], a[2][3]};
        update(1, last, [&t](int, T& e) {
            double p[3];
            e.toDoubles(p);
            const double q[3] = {p[0] + t[0], p[1] + t[1], p[2] + t[2]};
            e = T::fromDoubles(q);
        });
    } else if (m.isAffine()) {
        update(1, last, [&a](int, T& e) {
            double p[3];
            e.toDoubles(p);
            const double q[3] = {a[0][0] * p[0] + a[0][1] * p[1] + a[0][2] * p[2] + a[0][3],
                                 a[1][0] * p[0] + a[1][1] * p[1] + a[1][2] * p[2] + a[1][3],
                                 a[2][0] * p[0] + a[2][1] * p[1] + a[2][2] * p[2] + a[2][3]};
            e = T::fromDoubles(q);
        });
    } else {
        update(1, last, [&a](int, T& e) {
            double p[3];
            e.toDoubles(p);
            // The bottom row gives the divisor. With a bottom row of 0, 0, 0, 2 every point has w
            // = 2, so its mapped coordinates are halved.
            const double w = a[3][0] * p[0] + a[3][1] * p[1] + a[3][2] * p[2] + a[3][3];
            const double q[3] = {(a[0][0] * p[0] + a[0][1] * p[1] + a[0][2] * p[2] + a[0][3]) / w,
                                 (a[1][0] * p[0] + a[1][1] * p[1] + a[1][2] * p[2] + a[1][3]) / w,
                                 (a[2][0] * p[0] + a[2][1] * p[1] + a[2][2] * p[2] + a[2][3]) / w};
            e = T::fromDoubles(q);
        });
    }
    return true;
}

// ---- sorting, permutation, subsets ----------------------------------------------------

template <class T>
void RealPointArray<T>::sortPoints(bool unique, NaxMM::IntArray* order, BitVector* kept) {
    const int n = count_;
    NaxMM::IntArray* temporary = nullptr;
    if (order) {
        order->clearAll();
    } else {
        temporary = new NaxMM::IntArray(n + 2);
        order = temporary;
    }
    for (int i = 1; i <= n; ++i)
        order->setGrow(i, i);
    quickSortPoints(*order, points_, n);
    applyOrderPoints(points_, *order, 1, n);
    // Must come before the duplicate pass, whose copyColor calls take sorted positions.
    if (colorInfo_) colorInfo_->permuteRange(*order, 1, n);
    delete temporary;

    if (unique) {
        if (kept) {
            kept->clearAll();
            if (n >= 1) kept->set(1);
        }
        int w = n >= 1 ? 1 : 0;
        // w is the last point kept and j the one examined. For sorted points A A B, j = 2 equals
        // point 1 and is skipped, then B moves from 3 to 2; the size becomes 2 and `kept` holds 1
        // and 3.
        for (int j = 2; j <= n; ++j) {
            const T p = points_.get(j);
            if (p == points_.get(w)) continue;
            ++w;
            if (j != w) points_.set(w, p);
            if (colorInfo_) colorInfo_->copyColor(w, j);
            if (kept) kept->set(j);
        }
        setSize(w);
        if (colorInfo_) colorInfo_->setCount(w);
    } else if (kept) {
        kept->setAll(n);
    }
}

template <class T>
void RealPointArray<T>::permute(const NaxMM::IntArray& order) {
    // h: the last position within both the order and the points whose entry
    // is not 0; positions 1..h are pending.
    int h = std::min(order.size() - 1, count_);
    // Trailing zeros count as unused entries: an order of 3, 1, 2, 0, 0 gives h = 3, and points
    // from 4 on stay in place.
    while (h > 0 && order.get(h) == 0)
        --h;
    // A true permutation takes the quick route. When that refuses it has changed nothing, so the
    // chain walk below starts from the original points.
    if (h > 0 && !permuteOneToOne(order, h)) {
        BitVector pending(h);
        pending.setAll(h);
        for (int d = 1; d <= h; ++d) {
            if (!pending.isSet(d)) continue;
            int e = order.get(d);
            pending.clear(d);
            if (e == d) continue;
            const T saved = points_.get(d);
            int current = d;
            // Follows the chain from d, pulling each point into the place just vacated, until an
            // entry is out of range or already handled; the saved point then fills the last gap.
            // No point is lost even when entries repeat: for points A, B, C and order 2, 2, 1 the
            // result is B, A, C.
            while (e >= 1 && e <= h && pending.isSet(e)) {
                points_.set(current, points_.get(e));
                pending.clear(e);
                current = e;
                e = order.get(current);
            }
            points_.set(current, saved);
        }
    }
    permuteColors(order);
}

// Accepts the order only if each entry lies in 1..h and none occurs twice, which makes it a
// permutation of 1..h. The check finishes before any point moves, so false leaves the array
// untouched.
template <class T>
bool RealPointArray<T>::permuteOneToOne(const NaxMM::IntArray& order, int h) {
    std::vector<uint8_t> taken(static_cast<size_t>(h) + 1, 0);
    for (int d = 1; d <= h; ++d) {
        const int e = order.get(d);
        if (e < 1 || e > h || taken[static_cast<size_t>(e)]) return false;
        taken[static_cast<size_t>(e)] = 1;
    }
    // Position d takes the point at order[d], as the cycles would move it;
    // the rest of the points stay where they are.
    Storage moved(points_.size());
    // Builds the result in a second storage with as many slots, so sources are never overwritten,
    // at the price of holding both for a moment. Slot 0 and the points after h are copied to the
    // same index.
    for (int d = 0; d <= count_; ++d)
        moved.set(d, points_.get(d >= 1 && d <= h ? order.get(d) : d));
    points_.swapContents(moved);
    return true;
}

// Compacts in place; kept is at most j, so no unread point is overwritten. The colours get the
// same mask afterwards, since its bits refer to the old indices.
template <class T>
void RealPointArray<T>::keep(const BitVector& mask) {
    int kept = 0;
    for (int j = 1; j <= count_; ++j) {
        if (!mask.isSet(j)) continue;
        ++kept;
        if (kept != j) points_.set(kept, points_.get(j));
    }
    count_ = kept;
    keepColors(mask);
}

// ---- paging ---------------------------------------------------------------------------

template <class T>
void RealPointArray<T>::pageIn() {
    points_.load();
    if (colorInfo_) colorInfo_->pageIn();
}

template <class T>
void RealPointArray<T>::pageOut() {
    points_.release();
    if (colorInfo_) colorInfo_->pageOut();
}

template <class T>
bool RealPointArray<T>::isResident() const {
    // Both parts must be in memory: points that are loaded beside a colour store that is paged out
    // do not count as resident.
    return points_.isLoaded() && (!colorInfo_ || colorInfo_->isResident());
}

// ---- stream form -------------------------------------------------------------------------

template <class T>
bool RealPointArray<T>::readBlocks(BinInput& in, int n) {
    const int stride = blockReportStride(n, kBlockPoints);
    int blocks = 1;
    int done = 0;
    bool ok = true;
    forEachWritableSpan(1, n, [&](int, T* span, int run) {
        // The span walk has no early exit, so after a failed read or a cancelled report the
        // remaining runs are passed over here.
        if (!ok) return;
        if (!T::readMany(in, span, static_cast<unsigned>(run))) {
            ok = false;
            return;
        }
        done += run;
        if (blocks % stride == 0 && !reportFraction(static_cast<float>(done) / n)) ok = false;
        ++blocks;
    });
    // The total is compared too, so a walk that covered fewer than n slots also counts as a
    // failure.
    return ok && done == n;
}

// Reads three doubles per point whatever the element type and converts them. Points appended
// before a short read or a cancelled report remain in the array.
template <class T>
bool RealPointArray<T>::readOlderPoints(BinInput& in, int n) {
    float fraction = 0.0f;
    const float step = n > 0 ? 1.0f / static_cast<float>(n) : 1.0f;
    for (int i = 1; i <= n; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        if (!in.readDoubles(p, 3)) return false;
        appendElement(T::fromDoubles(p));
        fraction += step;
        if (i % 50 == 0 && !reportFraction(fraction)) return false;
    }
    return true;
}

template <class T>
bool RealPointArray<T>::read(BinInput& in) {
    int tag = 0;
    if (!in.readInts(&tag, 1)) return false;
    const int version = matchTag(tag);
    if (version == 0) return false;
    // Reached only once the tag is accepted, so an unknown tag leaves colours, scale and points as
    // they were. Any later failure finds the colours and scale already reset.
    dropColors();
    scale_ = 1.0;
    int n = 0;
    if (!in.readInts(&n, 1) || n < 0) return false;
    if (version == 1) {
        // The older form: n points of three float64, appended after those
        // already held, so the storage grows to hold both.
        if (!in.countFits(n, 24) || n > (1 << 30) - count_) return false;
        // reserve may also shrink, so the present capacity is the lower limit. With 1000 points
        // held and 500 to come, room for at least 1500 is requested; the limit tested above keeps
        // this sum from overflowing.
        reserve(std::max(count_ + n, points_.size() - 1));
        return readOlderPoints(in, n);
    }
    // The count is checked against the bytes left before the storage grows.
    if (!in.countFits(n, 3 * static_cast<int>(sizeof(Scalar)))) return false;
    // The current form replaces the points instead of appending, so room for n is enough.
    reserve(n);
    if (!readBlocks(in, n)) return false;
    // Must be set before readColors, which adjusts the colour store's count to size().
    count_ = n;
    double scale = 1.0;
    if (!in.readDoubles(&scale, 1)) return false;
    scale_ = scale;
    return readColors(in);
}

// Writes tag, number of points, points, scale and colour block. The number precedes the points, so
// exclusions are counted in a pass of their own: with m = 10 and points 3 and 7 excluded, it is 8.
template <class T>
bool RealPointArray<T>::writeForm(BinOutput& out, int m, const BitVector* excluded) {
    const int tag = Tags<T>::kCurrent;
    out.writeInts(&tag, 1);
    int kept = m;
    if (excluded) {
        kept = 0;
        for (int i = 1; i <= m; ++i)
            if (!excluded->isSet(i)) ++kept;
    }
    out.writeInts(&kept, 1);

    // With nothing left out, whole runs can be written at once. The other branch is entered only
    // when some point was excluded, which is why it can use `excluded` without a null test.
    if (kept == m) {
        const int stride = blockReportStride(m, kBlockPoints);
        int blocks = 1;
        int done = 0;
        bool cancelled = false;
        forEachSpan(1, m, [&](int, const T* span, int run) {
            if (cancelled) return;
            if (span) {
                T::writeMany(out, span, static_cast<unsigned>(run));
            } else {
                // The form has no notion of a missing run, so its zeros are written out point by
                // point to match the announced number.
                const T zero{};
                for (int k = 0; k < run; ++k)
                    zero.write(out);
            }
            done += run;
            if (blocks % stride == 0 && !reportFraction(static_cast<float>(done) / m))
                cancelled = true;
            ++blocks;
        });
        // A cancelled transfer leaves an incomplete form: nothing more is
        // written and the write fails.
        if (cancelled) return false;
    } else {
        float fraction = 0.0f;
        const float step = m > 0 ? 1.0f / static_cast<float>(m) : 1.0f;
        for (int i = 1; i <= m; ++i) {
            if (!excluded->isSet(i)) points_.at(i)->write(out);
            // Advances for excluded points too, so the fraction follows the walk over all m points
            // and not the number written.
            fraction += step;
            if (i % 10 == 0) reportFraction(fraction);
        }
    }
    out.writeDoubles(&scale_, 1);
    // Its answer is the stream's own state, which the next line asks for again.
    writeColors(out, m, excluded, kept);
    return out.isGood();
}

template <class T>
bool RealPointArray<T>::writeSelection(BinOutput& out, const BitVector* excluded) {
    return writeForm(out, count_, excluded);
}

// Zero, a negative number or one above the count writes every point; m = 3 with 10 points held
// writes the first three.
template <class T>
bool RealPointArray<T>::write(BinOutput& out, int m) {
    // Points beyond the count do not exist: the form holds at most n.
    const int points = (m <= 0 || m > count_) ? count_ : m;
    return writeForm(out, points, nullptr);
}

// The member bodies live in this source file, so only the types instantiated here can be linked. A
// further element type needs a line here and a Tags specialization.
template class RealPointArray<IntPoint>;
template class RealPointArray<FloatPoint>;
template class RealPointArray<DoublePoint>;
