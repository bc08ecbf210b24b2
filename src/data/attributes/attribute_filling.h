#pragma once
// The filling shared by the attribute fillers: starting from the points
// that have a value, every pending point without one takes the mean of its
// neighbours' values, pass after pass, until a pass gives no point a value;
// the points still pending then take a default value.
//
// Within a pass only the values known at its start count: a neighbour that
// took its value in the same pass (it is in `filled`) is skipped. Neighbours
// holding an unusable value (3.399e+38 to 3.401e+38) do not enter the mean;
// a point whose only set neighbours are such gets 3.4e+38 itself, so that
// it counts as filled without spreading a number.

#include "data/attributes/inax_attribute.h"
#include "runtime/bit_vector.h"

// The neighbour values of one pending point.
class NeighbourMean {
public:
    NeighbourMean(INaxAttribute* attribute, const BitVector& filled)
        : attribute_(attribute), filled_(filled) {}

    // Counts neighbour q when it has a value and was not filled in this pass.
    void add(int q) {
        if (filled_.isSet(q) || !attribute_->isSet(q)) return;
        const float v = attribute_->value(q);
        const double d = v;
        if (d >= 3.399e+38 && d <= 3.401e+38) {
            ++invalid_;
        } else {
            sum_ += v;
            ++known_;
        }
    }
    // Gives p the mean (or the unusable value) and marks it filled; false
    // when no neighbour had a value.
    bool store(int p, BitVector& filled) const {
        if (known_ > 0)
            attribute_->setValue(p, sum_ / static_cast<float>(known_));
        else if (invalid_ > 0)
            attribute_->setValue(p, 3.4e+38f);
        else
            return false;
        filled.set(p);
        return true;
    }

private:
    INaxAttribute* attribute_;
    const BitVector& filled_;
    float sum_ = 0.0f;
    int known_ = 0;
    int invalid_ = 0;
};

// Runs the passes over `pending` (the points that may be written; members
// outside 1..size are dropped): `pass` (BitVector& filled) gives values to
// pending points and marks them in filled. Points with a value are dropped
// from pending first; the points left at the end without a value take
// defaultValue.
template <class Pass>
void fillPending(INaxAttribute* attribute, BitVector& pending, float defaultValue, Pass pass) {
    // Only the attribute's own points 1..size are ever written.
    pending.clear(0);
    if (pending.lastIndex() > attribute->size())
        pending.clearBits(attribute->size() + 1, pending.lastIndex());
    for (int p = pending.nextSet(-1); p >= 0; p = pending.nextSet(p))
        if (attribute->isSet(p)) pending.clear(p);
    BitVector filled(pending.lastIndex());
    while (pending.getNumSet() > 0) {
        filled.clearAll();
        pass(filled);
        if (filled.getNumSet() == 0) break;
        pending.andNot(filled);
    }
    for (int p = pending.nextSet(-1); p >= 0; p = pending.nextSet(p))
        if (!attribute->isSet(p)) attribute->setValue(p, defaultValue);
}
