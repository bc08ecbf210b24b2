#pragma once
// IComplex0D_OutlierSelector: finds stray points of a point set and writes
// them into a caller's bit vector (the result vector), in two independent
// ways: by score (the distance of each point to the plane of its
// neighbourhood, against its neighbours' distances) or by size (small
// connected components over the octree, plus components picked by a host
// selection region). Made by the interface name "IComplex0D_OutlierSelector".
//
// Calling order: setInput; then computeScores and any number of
// selectByScore; or findComponents, setComponentPercent and then any number
// of pickComponents, clearPicked and setComponentPercent; restoreSelection
// at any time after a candidate set was given. Without an input every
// operation but setInput does nothing (answers 0).
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IComplex0D_OutlierSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_OutlierSelector";

    // slot 0: Binds the object answering "IComplex0D". False when an input
    // is already bound, for null, or for an object that is no point set.
    virtual bool setInput(INaxUnknown* object) = 0;
    // slot 1: Scores the candidates (the caller's vector, which becomes the
    // result vector; empty, or holding every working point: all of them).
    // 0 when done, -1 when cancelled.
    virtual int computeScores(BitVector* candidates) = 0;
    // slot 2: Result := the scored points whose score exceeds the threshold,
    // then one ring of their neighbours examined again without them.
    virtual void selectByScore(double threshold) = 0;
    // slot 3: Splits the candidates (empty: every live point) into connected
    // components of octree cells coarsened by `level`; the candidate vector
    // becomes the result vector and is cleared. Answers 0, or -1 when the
    // user cancelled (no components; restoreSelection puts the candidates
    // back).
    virtual int findComponents(BitVector* candidates, int level) = 0;
    // slot 4: Result := the picked components and every component of at
    // most `percent` of the working points.
    virtual void setComponentPercent(double percent) = 0;
    // slot 5: Components touched by a host selection region join the picked
    // ones (region mode kAdd) or leave them (any other mode); then the
    // result as setComponentPercent makes it.
    virtual void pickComponents(INaxUnknown* region) = 0;
    // slot 6: No picked components; then the result as above.
    virtual void clearPicked() = 0;
    // slot 7: Result := the candidate set last handed over.
    virtual void restoreSelection() = 0;
};
