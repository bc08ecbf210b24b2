#pragma once
// RealPArrayBaseMask<L>: a read-only view of a base point array restricted
// to a 1-based list of indices (an IterStack<int>), in list order, without
// copying: its size is the list's count and its point k is the base array's
// point list[k]. Neither the base array nor the list is owned, and both must
// outlive the view. Every other operation is the RealPArray default, so the
// view cannot be written. It answers queries as a RealPArray.
//
// The constructor takes the base array first, then the list; the polygon
// code also builds it as (list, base array, flag), which the second
// constructor accepts (the flag carries nothing).

#include "data/points/real_p_array.h"

template <class L>
class RealPArrayBaseMask : public RealPArray {
public:
    RealPArrayBaseMask(const IRealPArray* base, const L* list) : base_(base), list_(list) {}
    RealPArrayBaseMask(const L* list, const IRealPArray* base, bool) : base_(base), list_(list) {}

    // 0 when either pointer is null.
    int size() const override { return base_ && list_ ? list_->count() : 0; }
    // False, writing nothing, without a list or base array or outside 1..count.
    bool getDoubles(int i, double* p) const override {
        if (!base_ || !list_ || i < 1 || i > list_->count()) return false;
        return base_->getDoubles((*list_)[i], p);
    }

    const IRealPArray* base() const { return base_; }
    const L* list() const { return list_; }

private:
    const IRealPArray* base_;
    const L* list_;
};
