#pragma once
// NaxGridAttributeBlur: every point of the grid gets the weighted mean of
// the values (before the blur) of the points in the (2r + 1) x (2r + 1)
// window of grid cells centred on it; missing cells do not count, so the
// weights are divided by the sum of those of the cells that hold points.
// The kernel is a diamond-shaped tent: w(i, k) = 1 - (|i| + |k|) / (2r) for
// i, k in -r..r, normalised to sum 1 (its corners weigh 0).
//
// The grid is walked with the host grid iterator ("INaxGridIter"), a window
// of 2r + 1 rows with r columns of margin; each row's results wait in a ring
// of r + 1 rows until the row has left every later window, then they are
// written, so that every mean is taken over values before the blur and every
// row is written exactly once.

#include <functional>
#include <vector>

#include "data/grid/nax_grid_attribute_filter.h"

class NaxGridAttributeBlur : public NaxGridAttributeFilter {
public:
    // A radius below 1 builds no kernel (apply then reports it).
    explicit NaxGridAttributeBlur(int radius);

    // Reports "radius_ >= 1" and changes nothing for a radius below 1; does
    // nothing for an attribute without a scan or without the host iterator.
    void apply(INaxGridAttribute& attribute) override { apply(attribute, {}); }
    // The same, asking `stop` (when given) every few rows: once it answers
    // true the blur ends and false is answered, the values then partly
    // blurred. True otherwise.
    bool apply(INaxGridAttribute& attribute, const std::function<bool()>& stop);

    int radius() const { return radius_; }
    // The normalised weight at row offset i and column offset k (-r..r).
    float weight(int i, int k) const;

private:
    int radius_;
    std::vector<float> kernel_;  // 2r + 1 rows of 2r + 1 weights
};
