// The operations of RealPArray that take sets of points: bounds of a
// selection, keeping a subset, and sorting with duplicate removal.
#include "data/arrays/apply_order.h"
#include "data/points/real_p_array.h"
#include "host_api/inax_point_extra_info.h"
#include "runtime/bit_vector.h"

bool RealPArray::boundsOfSelection(NaxVector& min, NaxVector& max,
                                   const BitVector* selection) const {
    const int n = size();
    if (n <= 0) {
        min.setZero();
        max.setZero();
        return true;
    }
    min.set(1e42, 1e42, 1e42);
    max.set(-1e42, -1e42, -1e42);
    if (!selection) return true;
    // nextSet(i) gives the next member after i, so starting from 0 skips bit 0, and the walk ends
    // at the first answer outside 1..n. Bits past the last point are therefore ignored.
    for (int i = selection->nextSet(0); i >= 1 && i <= n; i = selection->nextSet(i)) {
        double p[3];
        getXYZ(i, p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k) {
            if (p[k] < min[k]) min[k] = p[k];
            if (p[k] > max[k]) max[k] = p[k];
        }
    }
    return true;
}

// Compacts in place: kept never passes i, so a write cannot hit a point still to be read. With
// bits 2 and 4 set, point 2 moves to 1, point 4 to 2, and the size becomes 2.
void RealPArray::keep(const BitVector& mask) {
    const int n = size();
    int kept = 0;
    for (int i = 1; i <= n; ++i) {
        if (!mask.isSet(i)) continue;
        ++kept;
        if (kept == i) continue;
        ColoredDoublePoint p;
        getDoublesWithColor(i, p);
        setDoublesWithColor(kept, p);
    }
    setSize(kept);
}

// Needs sorted input, because it compares point j only with w, the last point kept. For A A B C C
// it answers 3 and marks 1, 3 and 4: the marks are sorted positions, not the new indices. The
// first of equal points keeps its colour.
int RealPArray::removeSortedDuplicates(int n, BitVector* kept) {
    if (kept) {
        kept->clearAll();
        if (n >= 1) kept->set(1);
    }
    Compare compare(*this);
    int w = n >= 1 ? 1 : 0;
    for (int j = 2; j <= n; ++j) {
        if (compare.compare(j, w) == 0) continue;
        ++w;
        if (j != w) {
            double p[3] = {0.0, 0.0, 0.0};
            getDoubles(j, p);
            setDoubles(w, p);
        }
        if (colorInfo_) colorInfo_->copyColor(w, j);
        if (kept) kept->set(j);
    }
    return w;
}

void RealPArray::sortPoints(bool unique, NaxMM::IntArray* order, BitVector* kept) {
    const int n = size();
    NaxMM::IntArray* temporary = nullptr;
    if (order) {
        order->clearAll();
    } else {
        temporary = new NaxMM::IntArray(n + 2);
        order = temporary;
    }
    for (int i = 1; i <= n; ++i)
        order->setGrow(i, i);

    Compare compare(*this);
    quickSort(*order, n, compare);
    Assign assign(*this);
    applyOrder(assign, *order, n);
    // The colours must be in sorted order before duplicates go, since copyColor addresses them by
    // sorted position.
    if (colorInfo_) colorInfo_->permuteRange(*order, 1, n);
    delete temporary;

    if (unique) {
        const int w = removeSortedDuplicates(n, kept);
        setSize(w);
        if (colorInfo_) colorInfo_->setCount(w);
    } else if (kept) {
        kept->setAll(n);
    }
}
