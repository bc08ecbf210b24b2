#pragma once
// NaxVectorArray: the double-precision point list of the geometry code, an
// IRealPArray whose elements are NaxVectors kept in a paged array of the
// host memory manager (1024 vectors per block; the storage is always a whole
// number of blocks). Slot i holds point i; slots at or beyond the storage
// read as (0, 0, 0). Geometry code mostly uses the direct accessors
// (element, getChecked, setAt, insertAt, removeAt, reverse).
//
// Stream form (big-endian): the header 0x0B916B00 (type 0xB916B in the upper
// 24 bits, version 0), n, then x, y, z of points 1..n as float64. No scale
// and no colour block. The float interface operations and the typed
// arrays' stream operations (write, writeSelection) are not supported.

#include "data/points/real_p_array.h"
#include "runtime/nax_mm_array.h"

class NaxVectorArray : public RealPArray {
public:
    static constexpr const char kClassName[] = "NaxVectorArray";
    static constexpr int kHeader = 0x0B916B00;
    using Storage = NaxMM::Array<NaxVector>;

    // No storage, no points.
    NaxVectorArray();
    // Storage for max(m, 0) slots (whole blocks); no points.
    explicit NaxVectorArray(int m);
    // A copy of the other's whole storage and count, with its colours when asked.
    NaxVectorArray(const NaxVectorArray& other, bool withColors);
    // Points 1..n of any array, through its point accessor.
    NaxVectorArray(const RealPArray& other, bool withColors);
    // Storage and count copied; colours and scale stay.
    NaxVectorArray& operator=(const NaxVectorArray& other);
    ~NaxVectorArray() override = default;

    // Answers "NaxVectorArray" (and "INaxUnknown"), "IRealPArray", then as RealPArray.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IRealPArray -------------------------------------------------------

    int size() const override { return count_; }
    // n = 0; storage and colours kept.
    bool clear() override;
    // Grows the storage to m slots (whole blocks); never shrinks.
    bool reserve(int m) override;
    // The storage doubles (at least 16 slots) whenever n reaches it.
    int append(const NaxVector& v) override;
    // (0, 0, 0) for a null pointer.
    int appendDoubles(const double* p) override;
    // n = m (a negative m counts as 0); not checked against the storage.
    bool setSize(int m) override;
    bool set(int i, const NaxVector& v) override;
    bool setDoubles(int i, const double* p) override;
    bool get(int i, NaxVector& v) const override;
    bool getDoubles(int i, double* p) const override;
    // Every point mapped with the division by w, whatever the matrix is.
    bool transform(const Matrix4& m) override;
    // False, with the array empty (colours kept), for a wrong header, a bad
    // count or a truncated stream.
    bool read(BinInput& in) override;

    // ---- RealPArray ---------------------------------------------------------

    int capacity() const override { return points_.size(); }
    int removeLast() override { return removeLastN(1); }
    int removeLastN(int k) override;
    NaxVector point(int i) const override { return points_.get(i); }
    RealPArray* copy(bool withColors) const override;
    RealPArray* newArray(int m) const override;
    // permuteVectors over the whole order array; the colours stay.
    void permute(const NaxMM::IntArray& order) override;
    // Every storage block made resident.
    void pageIn() override;

    // ---- own operations --------------------------------------------------------

    // n = 0 and the storage cut to 0 slots.
    virtual void releaseStorage();
    // Writes the stream form; the output's good state.
    virtual bool writeTo(BinOutput& out);

    // ---- direct accessors ---------------------------------------------------------

    NaxVector element(int i) const { return points_.get(i); }
    // False when i < 1 or i > n.
    bool getChecked(int i, NaxVector& v) const;
    // For i >= n, the storage first grows to i + 1 slots and n becomes i.
    void setAt(int i, const NaxVector& v);
    // Point i removed; the later ones move down.
    void removeAt(int i);
    // v inserted at i (1..n + 1); the later points move up.
    void insertAt(int i, const NaxVector& v);
    // Points 1..n in reverse order.
    void reverse();
    // Point d becomes the point that was at order[d] for every pending d:
    // 1..m for m > 0, every position of the order array for m < 0. A
    // position beyond n that receives a moved point extends n.
    void permuteVectors(const NaxMM::IntArray& order, int m);

    // The word is not negative and its upper 24 bits are 0xB916B.
    static bool isVectorArrayHeader(int word);

    const Storage& storage() const { return points_; }

private:
    // Grows the storage to cover slot i, raising n to i when i is beyond it.
    void cover(int i);

    Storage points_;
    int count_ = 0;
};
