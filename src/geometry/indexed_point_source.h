#pragma once
// IndexedPointSource: a source of points by index other than a point array,
// for the fits that read points one by one (fitPlaneIndexed,
// fitSphereIndexed). Indices are whatever the caller's selection holds.

class IndexedPointSource {
public:
    virtual ~IndexedPointSource() = default;
    // Point i as three doubles.
    virtual void pointAt(int i, double* xyz) const = 0;
};
