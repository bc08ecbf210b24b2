#pragma once
// PointPerturbation: a record of a host point object's point-set view (see
// PointSetView) and a perturber ("IComplex0D_Perturber", made by name) over
// it, for moving the object's points by a seeded rigid motion into an
// output array. Making it takes the deleted points out of the object's
// selection.

#include "frame/iptr.h"
#include "tools/point_set_view.h"

class IComplex0D_Perturber;
class INaxPoints;
class RealPArray;

class PointPerturbation {
public:
    // Over the object's view; `output` (kept, not owned) receives the moved
    // points. The perturber is null when the host makes none.
    PointPerturbation(INaxPoints* points, RealPArray* output);
    PointPerturbation(const PointPerturbation&) = delete;
    PointPerturbation& operator=(const PointPerturbation&) = delete;
    ~PointPerturbation();

    IComplex0D_Perturber* perturber() const { return perturber_.get(); }
    const PointSetView& view() const { return view_; }
    // Writes the points moved by amount t into the output (nothing without
    // a perturber).
    void apply(double t);

private:
    PointSetView view_;
    IPtr<IComplex0D_Perturber> perturber_;
};
