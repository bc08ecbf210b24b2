/*
 * Views a point object's set, hands that set and the output array to a perturber at construction,
 * and passes each apply on to it.
 */
#include "tools/point_perturbation.h"

#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_perturber.h"
#include "runtime/bit_vector.h"

PointPerturbation::PointPerturbation(INaxPoints* points, RealPArray* output) : view_(points) {
    if (points) points->selectedBits()->andNot(*points->deletedBits());
    perturber_ = newHostObject<IComplex0D_Perturber>();
    // A perturber that refuses the set or the output is dropped here, which turns apply into a
    // no-op.
    if (perturber_ && !perturber_->setInput(view_.set(), output)) perturber_.release();
}

PointPerturbation::~PointPerturbation() {
    // The perturber reads the view's set: it goes first.
    perturber_.release();
}

void PointPerturbation::apply(double t) {
    if (perturber_) perturber_->apply(t);
}
