#pragma once
// RealPointArray<T>: the typed point arrays. Points of element type T
// (IntPoint, FloatPoint or DoublePoint) live in a paged array of the host
// memory manager, slot i holding point i; slot 0 is (0, 0, 0) and a slot at
// or beyond the storage size reads as (0, 0, 0). The storage is always a
// whole number of blocks: 2048 points per block for the 12-byte elements,
// 1024 for DoublePoint. Values are converted on the way in (IntPoint
// truncates, FloatPoint rounds) and widened on the way out.
//
// Stream form (big-endian): tag, n, the 3n coordinates in the element type
// (int32, float32 or float64), the scale (float64), then the colour block of
// RealPArray. The float and double arrays also read an older form: tag, n,
// n points of three float64, nothing after; its points are appended to those
// already held.
//
// Bulk operations (bounds, transform, the stream transfer, copyOut and
// copyIn) walk the storage block by block through its spans, so sequential
// access costs about what a flat array costs.

#include <algorithm>

#include "data/points/point_types.h"
#include "data/points/real_p_array.h"
#include "runtime/nax_mm_array.h"

template <class T>
class RealPointArray : public RealPArray {
public:
    using Element = T;
    using Scalar = typename T::Scalar;
    using Storage = NaxMM::Array<T>;
    // Points per storage block.
    static constexpr int kBlockPoints = Storage::kElemsPerBlock;

    // Room for m points (m + 1 slots, whole blocks); no points.
    explicit RealPointArray(int m = 0);
    // A copy of another array of the same type (its first n + 1 slots), with
    // its colours when asked.
    RealPointArray(const RealPointArray& other, bool withColors);
    // A converted copy of any point array, with its colours.
    explicit RealPointArray(const RealPArray& other);
    // Colours as RealPArray::assign treats them, points and n copied; the
    // scale stays.
    RealPointArray& operator=(const RealPointArray& other);
    ~RealPointArray() override = default;

    // ---- IRealPArray ---------------------------------------------------------

    int size() const override { return count_; }
    // Drops the colours; storage kept.
    bool clear() override;
    // Resizes the storage for m + 1 slots, growing or shrinking; a count
    // above the new storage is cut to it.
    bool reserve(int m) override;
    int append(const NaxVector& v) override;
    int appendFloats(const float* p) override;
    int appendDoubles(const double* p) override;
    // False and nothing changed when m < 0 or m > capacity - 1.
    bool setSize(int m) override;
    bool set(int i, const NaxVector& v) override;
    bool setFloats(int i, const float* p) override;
    bool setDoubles(int i, const double* p) override;
    bool setXYZ(int i, double x, double y, double z) override;
    bool get(int i, NaxVector& v) const override;
    bool getFloats(int i, float* p) const override;
    bool getDoubles(int i, double* p) const override;
    bool getXYZ(int i, double& x, double& y, double& z) const override;
    bool boundsOfSelection(NaxVector& min, NaxVector& max,
                           const BitVector* selection) const override;
    bool bounds(NaxVector& min, NaxVector& max) const override;
    bool transform(const Matrix4& m) override;
    bool read(BinInput& in) override;
    bool writeSelection(BinOutput& out, const BitVector* excluded) override;
    bool write(BinOutput& out, int m) override;

    // ---- RealPArray ------------------------------------------------------------

    int capacity() const override { return points_.size(); }
    int removeLast() override;
    int removeLastN(int k) override;
    NaxVector point(int i) const override { return points_.get(i).toVector(); }
    RealPArray* copy(bool) const override { return nullptr; }
    RealPArray* newArray(int) const override { return nullptr; }
    // Each coordinate c becomes floor(c s + 0.5) / s with s = 10^digits,
    // written back through setDoubles.
    void roundToDigits(int digits) override;
    int typeTag() const override;
    void sortPoints(bool unique, NaxMM::IntArray* order, BitVector* kept) override;
    // Position d takes the point at order[d] (1..h, h the last position of
    // both with an entry that is not 0); an order that is no permutation
    // of 1..h moves the points along its cycles as far as they reach.
    void permute(const NaxMM::IntArray& order) override;
    void keep(const BitVector& mask) override;
    void pageIn() override;
    void pageOut() override;
    // Every block resident, and the colour store resident when there is one.
    bool isResident() const override;

    // ---- own operations ----------------------------------------------------------

    virtual int appendPoint(double x, double y, double z);
    // 2 for the current tag, 1 for the older one, 0 otherwise.
    virtual int matchTag(int tag) const = 0;

    // Sequential bulk access, block by block: f(i, const T& point) for the
    // slots first..last in order (slots beyond the storage read as zero).
    template <class F>
    void visit(int first, int last, F f) const {
        static const T kZero{};
        forEachSpan(first, last, [&](int i, const T* span, int run) {
            if (span) {
                for (int k = 0; k < run; ++k)
                    f(i + k, span[k]);
            } else {
                for (int k = 0; k < run; ++k)
                    f(i + k, kZero);
            }
        });
    }
    // f(i, T& point) may change the slots first..last in place (within the
    // storage); a listener is told each index first.
    template <class F>
    void update(int first, int last, F f) {
        last = std::min(last, points_.size() - 1);
        if (first < 0 || last < first) return;
        forEachWritableSpan(first, last, [&](int i, T* span, int run) {
            if (changeListener_) {
                for (int k = 0; k < run; ++k) {
                    notifyChanging(i + k);
                    f(i + k, span[k]);
                }
            } else {
                for (int k = 0; k < run; ++k)
                    f(i + k, span[k]);
            }
        });
    }

    // Bulk transfer of points first..first + n - 1 (slots, not checked
    // against the count) as 3n doubles or floats.
    void copyOut(int first, int n, double* xyz) const;
    void copyOut(int first, int n, float* xyz) const;
    // Stores 3n values into those slots (the listener is told each index);
    // slots beyond the storage are not written.
    void copyIn(int first, int n, const double* xyz);
    void copyIn(int first, int n, const float* xyz);

    const Storage& storage() const { return points_; }
    Storage& storage() { return points_; }

    // The current and older stream tags of the element type (0: none).
    static int currentTag();
    static int olderTag();

protected:
    // Stores a converted point at slot i, telling the listener first.
    void store(int i, const T& p) {
        notifyChanging(i);
        points_.set(i, p);
    }
    // Appends a converted point: the storage grows by one block when n
    // reaches it.
    int appendElement(const T& p);

    Storage points_;
    int count_ = 0;

private:
    // permute for an order that maps 1..h one to one: the points gathered
    // into a new store in one pass (sequential writes instead of a chase of
    // the cycles through the paged store). False, nothing moved, for any
    // other order.
    bool permuteOneToOne(const NaxMM::IntArray& order, int h);
    // Visits slots first..last block by block: f(slot index, pointer to the
    // slot's element or null for a missing block, run length).
    template <class F>
    void forEachSpan(int first, int last, F f) const {
        for (int i = first; i <= last;) {
            int run = 0;
            const T* span = points_.readSpan(i, &run);
            if (run <= 0) {
                // Beyond the storage: the slots read as zero.
                f(i, static_cast<const T*>(nullptr), last - i + 1);
                return;
            }
            run = std::min(run, last - i + 1);
            f(i, span, run);
            i += run;
        }
    }
    // The same for writing, within the storage (missing blocks are created).
    template <class F>
    void forEachWritableSpan(int first, int last, F f) {
        for (int i = first; i <= last;) {
            int run = 0;
            T* span = points_.writeSpan(i, &run);
            if (!span || run <= 0) return;
            run = std::min(run, last - i + 1);
            f(i, span, run);
            i += run;
        }
    }
    // Bounds of the slots 1..n, by spans.
    void spanBounds(int n, double* lo, double* hi) const;
    // The stream form of points 1..m without the excluded ones.
    bool writeForm(BinOutput& out, int m, const BitVector* excluded);
    // The point block of the current form into slots 1..n.
    bool readBlocks(BinInput& in, int n);
    // The older form's points, appended.
    bool readOlderPoints(BinInput& in, int n);
};

extern template class RealPointArray<IntPoint>;
extern template class RealPointArray<FloatPoint>;
extern template class RealPointArray<DoublePoint>;
