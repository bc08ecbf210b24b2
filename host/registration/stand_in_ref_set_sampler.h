#pragma once
// The stand-in host's reference-set sampler ("IAlignmentRefSetSampler"; see
// its header). Direction classes are the cells of a cube map of the unit
// sphere: k x k cells on each of the six faces, k the root of a sixth of
// the classes asked for (at least 1).

#include "frame/iptr.h"
#include "host_api/ialignment_ref_set_sampler.h"

class StandInRefSetSampler : public virtual IAlignmentRefSetSampler {
public:
    static constexpr const char kClassName[] = "StandInRefSetSampler";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setPoints(IRealPArray* positions, IRealPArray* normals, BitVector* chosen,
                   BitVector* candidates) override;
    void addSettings(int count, int directionClasses) override;
    BitVector* sample() override;

private:
    IRealPArray* positions_ = nullptr;
    IRealPArray* normals_ = nullptr;
    BitVector* chosen_ = nullptr;
    BitVector* candidates_ = nullptr;
    int count_ = -1;
    int classes_ = 0;
};
