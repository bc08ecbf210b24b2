#pragma once
// IPointOutlierSelector: selects the stray points of a host point object
// through the algorithm "IComplex0D_OutlierSelector" (made anew by each
// computation): by score against a threshold, or as small disconnected
// components with components picked by painting. The candidates are the
// given subset, else the object's selection (less its deleted points); the
// selection operations write the candidate vector. Records no undo step:
// its callers keep what they need. Made by the interface name
// "IPointOutlierSelector". Operations in slot order; the commands know them
// by other names (noted below).

#include "frame/nax_object.h"

class BitVector;

class IPointOutlierSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointOutlierSelector";

    // slot 0: The candidates (a subset the caller keeps, or null) and the
    // all-points switch (every live point), used by the next computation.
    // True.
    virtual bool setCandidates(BitVector* subset, bool allPoints) = 0;
    // slot 1: Binds the object answering "INaxPoints". False when already
    // attached or the object is no point object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 2: Computes the scores of the candidates (a new algorithm); 0
    // when done, -1 when cancelled or refused, 0 when not attached. (Also
    // called compute.)
    virtual int select() = 0;
    // slot 3: Selects the candidates scoring above the threshold (15: none
    // of the scored points; 1.5: the most), then tells the object. False
    // when nothing was computed. (Also called select.)
    virtual bool setThreshold(double threshold) = 0;
    // slot 4: Splits the candidates into components at the octree level
    // (3..5: coarser cells join points across wider gaps; a new algorithm)
    // and clears the candidate vector; 0, or -1 when refused or cancelled.
    // (Also called computeComponents.)
    virtual int selectWith(int level) = 0;
    // slot 5: Selects the components of at most `percent` of the candidates
    // and the picked ones, then tells the object. (Also called
    // selectSmallComponents.)
    virtual bool setLevel(double percent) = 0;
    // slot 6: Picks (region mode kAdd) or unpicks (other modes) the
    // components a host selection region touches, then tells the object.
    // (Also called selectByRegion.)
    virtual bool setRegion(INaxUnknown* region) = 0;
    // slot 7: Unpicks every component, then tells the object. (Also called
    // resetSelection.)
    virtual bool clearManual() = 0;
    // slot 8: Puts the candidate set back (the selection as it was before
    // the computation), tells the object and drops the algorithm. (Also
    // called restore.)
    virtual bool finish() = 0;
    // slot 9: Keeps the selection made, tells the object and drops the
    // algorithm. (Also called commit.)
    virtual void cancel() = 0;
};
