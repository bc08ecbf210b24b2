#pragma once
// PointRefPointSampling: a record of a point-set view (see PointSetView) and
// a reference-point sampler ("IComplex0D_RefPointSampler", made by name)
// over it, for choosing reference points of a host point object (its live
// points) or of bare positions (less the points of a subset left out).

#include "frame/iptr.h"
#include "tools/point_set_view.h"

class BitVector;
class IComplex0D_RefPointSampler;
class INaxPoints;
class RealPArray;

class PointRefPointSampling {
public:
    // Over the object's view. The sampler is null when the host makes none
    // or it does not take the view.
    explicit PointRefPointSampling(INaxPoints* points);
    // Over the positions, `leftOut` marking the points to leave out (or
    // null: none).
    PointRefPointSampling(RealPArray* positions, BitVector* leftOut);
    PointRefPointSampling(const PointRefPointSampling&) = delete;
    PointRefPointSampling& operator=(const PointRefPointSampling&) = delete;
    ~PointRefPointSampling();

    IComplex0D_RefPointSampler* sampler() const { return sampler_.get(); }
    const PointSetView& view() const { return view_; }
    // Adds up to n reference points to the result (nothing without a
    // sampler).
    void sample(int n);
    // The points chosen so far; null without a sampler.
    const BitVector* result() const;

private:
    void makeSampler();

    PointSetView view_;
    IPtr<IComplex0D_RefPointSampler> sampler_;
};
