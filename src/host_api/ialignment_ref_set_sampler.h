#pragma once
// IAlignmentRefSetSampler: picks the reference points of a registration
// from a point set (made by name, "IAlignmentRefSetSampler"): at most the
// asked number, spread over the set and, when the set has normals, over
// their directions, so that every direction the surface faces keeps a share
// of the samples. The same input always gives the same points.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IRealPArray;

class IAlignmentRefSetSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAlignmentRefSetSampler";

    // slot 0: The set: points 1..n of `positions` (points with a non-finite
    // coordinate never count), their normals (null: none; zero normals
    // count as unknown), and two bit vectors the sampler fills: `chosen`
    // receives the samples, `candidates` the points it chose from.
    virtual void setPoints(IRealPArray* positions, IRealPArray* normals, BitVector* chosen,
                           BitVector* candidates) = 0;
    // slot 1: At most `count` samples (the smallest count given counts),
    // spread over about `directionClasses` classes of normal directions
    // (the largest number given counts; 0 spreads over space only). Each
    // call adds to the settings.
    virtual void addSettings(int count, int directionClasses) = 0;
    // slot 2: Fills both bit vectors and answers `chosen` (null before
    // setPoints). Each direction class gets an equal share of the count
    // (a class with fewer points gives them all and leaves the rest to the
    // others); within a class the samples are spread evenly over its points
    // in index order, which follows space in scans and loaded clouds.
    virtual BitVector* sample() = 0;
};
