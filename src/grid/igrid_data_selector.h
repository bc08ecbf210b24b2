#pragma once
// IGrid_DataSelector: chooses the best data among overlapping ordered scans
// and can merge the chosen points into one output (Grid_DataSelector).
// Made by the interface name "IGrid_DataSelector". Operations in slot
// order.

#include "frame/nax_object.h"

class BitVector;
class DistanceInfo;
class INaxPointSink;
class IRealPArray;
class IScan;
class RealPArray;

class IGrid_DataSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_DataSelector";

    // slot 0: Memory-saving mode: scans outside the current working set are
    // released to the host memory manager. Answers true.
    virtual bool setMemorySaving(bool on) = 0;
    // slot 1
    virtual bool memorySaving() = 0;
    // slot 2: true: the selection is written into the selections given to
    // addScan; false: into private copies, the given ones stay untouched.
    virtual void setSelectInPlace(bool inPlace) = 0;
    // slot 3: Adds a scan with the selection to write (may be null: the
    // result then stays inside the selector). A null scan is ignored.
    virtual void addScan(IScan* scan, BitVector* selection) = 0;
    // slot 4: Normals, scores and projectors of every scan; a tolerance of 0
    // or less switches overlap detection off (every valid point is kept).
    // True; false when the user cancelled (select then does nothing).
    virtual bool initialize(double tolerance) = 0;
    // slot 5: Selects the best points of every scan and, when `pointsOut`
    // or `pointSink` is given, merges them (every output may be null).
    // True; false when the user cancelled the scores or the selection (the
    // selections then as they were, no merged output).
    virtual bool select(RealPArray* pointsOut, INaxPointSink* pointSink,
                        IRealPArray* normalsOut) = 0;
    // slot 6: The two values of IScan::valueRange of every scan, in scan
    // order; a new object the caller owns.
    virtual DistanceInfo* distanceStatistics() = 0;
};
