/*
 * Creates its objects in dependency order: octree, radii, neighbourhood, then the fitter bound to
 * that neighbourhood.
 */
#include "modifiers/complex0d_nbhd.h"

#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"

Complex0D_Nbhd::Complex0D_Nbhd(IComplex0D* input) : Complex0D_Modifier(input) {
    buildOctree();
    if (!octree_) return;
    setRadiiFromCounts(5, 30, 60, 120);
    octreeNbhd_ = octree_->newPointNeighbourhood(radii_[2]);
    fitter_ = newHostObject<INbhd>();
    if (fitter_ && octreeNbhd_) fitter_->bind(octreeNbhd_.get());
}

Complex0D_Nbhd::~Complex0D_Nbhd() {
    // The fitter was bound to the neighbourhood's raw pointer, so it is released first.
    fitter_.release();
    octreeNbhd_.release();
}
