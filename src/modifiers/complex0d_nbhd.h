#pragma once
// Complex0D_Nbhd: a ready-made neighbourhood service over one point set. On
// construction it indexes the points in an octree, sets the four radii for
// 5, 30, 60 and 120 neighbours, and holds a point neighbourhood at the
// 60-neighbour radius (scale index 2) with a host fitter (INbhd) bound to
// it. It answers the base's class name and queries; it is not registered.

#include "modifiers/complex0d_modifier.h"

class Complex0D_Nbhd : public Complex0D_Modifier {
public:
    // Needs a point set; without one (or when the host gives no octree)
    // nothing is built and both objects stay null.
    explicit Complex0D_Nbhd(IComplex0D* input);
    // The fitter goes first, then the neighbourhood, then the base.
    ~Complex0D_Nbhd() override;

    // The octree neighbourhood and the fitter (no new reference).
    IPtNbhd* octreeNbhd() const { return octreeNbhd_.get(); }
    INbhd* nbhd() const { return fitter_.get(); }
    using Complex0D_Modifier::nbhd;

private:
    IPtr<IPtNbhd> octreeNbhd_;
    IPtr<INbhd> fitter_;
};
