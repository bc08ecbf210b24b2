/*
 * Stores points as full double vectors in paged slots numbered from 1, with the point count kept
 * apart from the storage size. Because setSize moves only the count, it can run ahead of the
 * storage; append, insertAt and setAt grow the storage when they write at the end. The stream form
 * is a header word, the count and three doubles per point, moved one contiguous span at a time.
 * Reordering works in place by following the cycles of the order array.
 */
#include "data/points/nax_vector_array.h"

#include <algorithm>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "runtime/bit_vector.h"

NaxVectorArray::NaxVectorArray() : points_(0) {}

// The size given here includes slot 0, so m slots take m - 1 points before append has to grow
// them.
NaxVectorArray::NaxVectorArray(int m) : points_(std::max(m, 0)) {}

NaxVectorArray::NaxVectorArray(const NaxVectorArray& other, bool withColors)
    : RealPArray(other, withColors), points_(0), count_(other.count_) {
    points_.copyFrom(other.points_, other.points_.size());
}

NaxVectorArray::NaxVectorArray(const RealPArray& other, bool withColors)
    : RealPArray(other, withColors), points_(other.size() + 1), count_(other.size()) {
    for (int i = 1; i <= count_; ++i)
        points_.set(i, other.point(i));
}

// Takes over the points and the count only; the base part, colours included, is not assigned.
NaxVectorArray& NaxVectorArray::operator=(const NaxVectorArray& other) {
    if (&other != this) {
        points_.copyFrom(other.points_, other.points_.size());
        count_ = other.count_;
    }
    return *this;
}

bool NaxVectorArray::queryInterface(const char* name, void* context, bool flag) {
    // The first name that matches ends the search: the own class, then the interface, then
    // whatever the base class answers to.
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IRealPArray*>(this),
                              IRealPArray::kInterfaceName) ||
           RealPArray::queryInterface(name, context, this, flag);
}

// The low byte is left out of the test, so 0xB916B00 to 0xB916BFF all pass; read then accepts only
// a low byte of 0.
bool NaxVectorArray::isVectorArrayHeader(int word) {
    return word >= 0 && (static_cast<unsigned>(word) >> 8) == 0xB916Bu;
}

// ---- IRealPArray ------------------------------------------------------------------

bool NaxVectorArray::clear() {
    count_ = 0;
    return true;
}

// Here m counts slots, slot 0 included, so room for n points needs n + 1. The storage never
// shrinks and the count stays as it is.
bool NaxVectorArray::reserve(int m) {
    if (points_.size() < m) points_.resize(m, true);
    return true;
}

int NaxVectorArray::append(const NaxVector& v) {
    // Doubling with a minimum of 16 keeps repeated appends cheap. The loop matters after setSize:
    // with empty storage and a count of 100, the next append grows through 16, 32 and 64 to 128
    // slots.
    ++count_;
    while (count_ >= points_.size())
        reserve(std::max(2 * points_.size(), 16));
    points_.set(count_, v);
    return count_;
}

int NaxVectorArray::appendDoubles(const double* p) {
    return append(p ? NaxVector(p[0], p[1], p[2]) : NaxVector());
}

bool NaxVectorArray::setSize(int m) {
    count_ = std::max(m, 0);
    return true;
}

// Neither grows the storage nor raises the count; setAt is the call for writing past the end.
bool NaxVectorArray::set(int i, const NaxVector& v) {
    points_.set(i, v);
    return true;
}

bool NaxVectorArray::setDoubles(int i, const double* p) {
    points_.set(i, p ? NaxVector(p[0], p[1], p[2]) : NaxVector());
    return true;
}

bool NaxVectorArray::get(int i, NaxVector& v) const {
    v = points_.get(i);
    return true;
}

bool NaxVectorArray::getDoubles(int i, double* p) const {
    const NaxVector& v = *points_.at(i);
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
    return true;
}

bool NaxVectorArray::transform(const Matrix4& m) {
    for (int i = 1; i <= count_; ++i)
        points_.set(i, m.transformPoint(points_.get(i)));
    return true;
}

bool NaxVectorArray::read(BinInput& in) {
    // Emptied before the header is checked, so every failure leaves an array without points.
    clear();
    int header = 0;
    if (!in.readInts(&header, 1)) return false;
    if (!isVectorArrayHeader(header) || (header & 0xFF) != 0) return false;
    int n = 0;
    // The count is checked against the bytes left before the storage grows.
    if (!in.readInts(&n, 1) || !in.countFits(n, 24)) return false;
    reserve(n + 1);
    for (int i = 1; i <= n;) {
        int room = 0;
        // The span ends where contiguous storage ends and may reach past point n, hence the
        // minimum below. Reading into it as doubles relies on a vector being exactly three doubles
        // in a row, the 24 bytes checked above.
        NaxVector* span = points_.writeSpan(i, &room);
        const int run = std::min(room, n - i + 1);
        if (!span || run <= 0 ||
            !in.readDoubles(reinterpret_cast<double*>(span), 3 * static_cast<unsigned>(run))) {
            // A truncated stream leaves no partial list behind.
            clear();
            return false;
        }
        i += run;
    }
    // Set last, so the count covers the points only when all of them were read.
    count_ = n;
    return true;
}

// ---- RealPArray --------------------------------------------------------------------

int NaxVectorArray::removeLastN(int k) {
    // A negative k removes nothing, and a k above the count empties the array.
    count_ -= std::clamp(k, 0, count_);
    return count_;
}

RealPArray* NaxVectorArray::copy(bool withColors) const {
    return new NaxVectorArray(*this, withColors);
}

RealPArray* NaxVectorArray::newArray(int m) const {
    return new NaxVectorArray(m);
}

void NaxVectorArray::permute(const NaxMM::IntArray& order) {
    // A negative length selects the whole order array, slot 0 included.
    permuteVectors(order, -1);
}

void NaxVectorArray::pageIn() {
    points_.load();
}

// Gives the slots back as well, whereas clear keeps them for reuse.
void NaxVectorArray::releaseStorage() {
    count_ = 0;
    points_.resize(0, false);
}

bool NaxVectorArray::writeTo(BinOutput& out) {
    const int head[2] = {kHeader, count_};
    out.writeInts(head, 2);
    for (int i = 1; i <= count_;) {
        int run = 0;
        const NaxVector* span = points_.readSpan(i, &run);
        run = std::min(run, count_ - i + 1);
        // The header has already promised count_ points, so each one must put out 24 bytes even
        // where no storage stands behind it.
        if (run <= 0) {
            // Beyond the storage: the points read as zero.
            const double zero[3] = {0.0, 0.0, 0.0};
            out.writeDoubles(zero, 3);
            ++i;
            continue;
        }
        if (span) {
            out.writeDoubles(reinterpret_cast<const double*>(span), 3 * static_cast<unsigned>(run));
        } else {
            // A null span with a positive run is a block that was not there to read; its points
            // also go out as zeros.
            const double zero[3] = {0.0, 0.0, 0.0};
            for (int k = 0; k < run; ++k)
                out.writeDoubles(zero, 3);
        }
        i += run;
    }
    return out.isGood();
}

// ---- direct accessors ------------------------------------------------------------------

bool NaxVectorArray::getChecked(int i, NaxVector& v) const {
    if (i < 1 || i > count_) return false;
    v = points_.get(i);
    return true;
}

void NaxVectorArray::cover(int i) {
    // Grows to exactly i + 1 slots, without the doubling used by append.
    if (points_.size() <= i) points_.resize(i + 1, true);
    if (i > count_) count_ = i;
}

void NaxVectorArray::setAt(int i, const NaxVector& v) {
    if (i < 1) return;
    // Writing past the end moves the count to i: with 3 points, setAt(6, v) makes 6, and slots 4
    // and 5 keep whatever the storage holds.
    if (i >= count_) cover(i);
    points_.set(i, v);
}

void NaxVectorArray::removeAt(int i) {
    if (i < 1 || i > count_) return;
    for (int j = i; j < count_; ++j)
        points_.set(j, points_.get(j + 1));
    removeLast();
}

void NaxVectorArray::insertAt(int i, const NaxVector& v) {
    if (i < 1 || i > count_ + 1) return;
    // Appending first makes the room and raises the count; when i is the new last position,
    // nothing is left to do.
    append(v);
    if (i == count_) return;
    // Runs from the end down so that no point is overwritten before it has moved: a, b, c with v
    // inserted at 2 becomes a, v, b, c.
    for (int j = count_; j > i; --j)
        points_.set(j, points_.get(j - 1));
    points_.set(i, v);
}

void NaxVectorArray::reverse() {
    // Stops at half the count, so the middle point of an odd number stays: with 5 points, 1 swaps
    // with 5 and 2 with 4.
    for (int i = 1; i <= count_ / 2; ++i) {
        const int j = count_ - i + 1;
        const NaxVector a = points_.get(i);
        points_.set(i, points_.get(j));
        points_.set(j, a);
    }
}

// Position d receives the point from position order[d]. A positive m covers 1 to m, a negative one
// every position of the order array from 0, and 0 does nothing.
void NaxVectorArray::permuteVectors(const NaxMM::IntArray& order, int m) {
    if (m == 0) return;
    const int first = m < 0 ? 0 : 1;
    const int last = m < 0 ? order.size() - 1 : m;
    if (last < first) return;
    BitVector pending(last);
    for (int d = first; d <= last; ++d)
        pending.set(d);
    // An entry that is out of range or already used ends the walk, so a faulty order with
    // duplicates cannot loop forever.
    auto isPending = [&](int e) { return e >= first && e <= last && pending.isSet(e); };
    for (int d = first; d <= last; ++d) {
        if (!pending.isSet(d)) continue;
        int e = order.get(d);
        pending.clear(d);
        if (e == d) continue;
        // The first point is saved because its slot is overwritten at once. With order 2, 3, 1 and
        // points a, b, c, slot 1 takes b, slot 2 takes c and slot 3 the saved a.
        const NaxVector saved = points_.get(d);
        int current = d;
        while (isPending(e)) {
            // A target at or past the count extends the array, so the order may reach beyond the
            // present points.
            if (current >= count_) cover(current);
            points_.set(current, points_.get(e));
            pending.clear(e);
            current = e;
            e = order.get(current);
        }
        // A walk that moved nothing leaves position d as it was.
        if (current == d) continue;
        if (current >= count_) cover(current);
        points_.set(current, saved);
    }
}
