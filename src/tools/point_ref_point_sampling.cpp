/*
 * Makes a reference-point sampler over a view of an object's points or of bare positions, and
 * passes the sampling calls on to it.
 */
#include "tools/point_ref_point_sampling.h"

#include "host_api/icomplex0d.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_ref_point_sampler.h"

PointRefPointSampling::PointRefPointSampling(INaxPoints* points) : view_(points) {
    makeSampler();
}

PointRefPointSampling::PointRefPointSampling(RealPArray* positions, BitVector* leftOut)
    : view_(positions, leftOut) {
    makeSampler();
}

PointRefPointSampling::~PointRefPointSampling() {
    // The sampler reads the view's set: it goes first.
    sampler_.release();
}

void PointRefPointSampling::makeSampler() {
    // A view without a set gets no sampler, so sample does nothing and result stays null, just as
    // when the sampler refuses its input.
    if (!view_.set()) return;
    sampler_ = newHostObject<IComplex0D_RefPointSampler>();
    if (sampler_ && !sampler_->setInput(view_.set())) sampler_.release();
}

void PointRefPointSampling::sample(int n) {
    if (sampler_) sampler_->sample(n);
}

const BitVector* PointRefPointSampling::result() const {
    return sampler_ ? sampler_->result() : nullptr;
}
