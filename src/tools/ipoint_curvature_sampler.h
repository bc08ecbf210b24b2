#pragma once
// IPointCurvatureSampler: keeps a percentage of a host point object's
// candidate points, curved regions first (Complex0D_CurvatureSampler), and
// marks the others deleted; re-applicable with another percentage until
// finish or reset. Made by the interface name "IPointCurvatureSampler".
// Operations in slot order; the commands know them by other names (noted
// below).

#include "frame/nax_object.h"

class BitVector;

class IPointCurvatureSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointCurvatureSampler";

    // slot 0: The candidates (a subset the caller keeps, or null) and the
    // all-points switch, used from the next attach on. True. (setMode)
    virtual bool setCandidates(BitVector* subset, bool allPoints) = 0;
    // slot 1: Binds the object answering "INaxPoints", hands a snapshot of
    // its selection and deleted points to its history and ranks the
    // candidates. False when already attached or the object is no point
    // object.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 2: The suggested percentage of the ranking (0..100); negative
    // when the ranking failed or was cancelled; 0 when not attached or
    // after reset and finish. (compute)
    virtual double percentage() = 0;
    // slot 3: Keeps that percentage of the ranked candidates and deletes the
    // rest. False when not attached or without a ranking. (sample)
    virtual bool setPercentage(float percent) = 0;
    // slot 4: Gives the points back as they were at attach and takes the
    // snapshot out of the history. (restore)
    virtual void reset() = 0;
    // slot 5: Ends the run and scales the sample ratio. (commit)
    virtual void finish() = 0;
};
