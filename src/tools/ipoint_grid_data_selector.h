#pragma once
// IPointGridDataSelector: the best data among several overlapping host
// scans, and their merge into one point set (PointGridDataSelector). Made
// by the interface name "IPointGridDataSelector". Operations in slot order.

#include "frame/nax_object.h"

class DistanceInfo;
class INaxPointSink;
class INaxScan;
class IRealPArray;
class RealPArray;

class IPointGridDataSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridDataSelector";

    // slot 0: Memory-saving mode of the selection algorithm; true.
    virtual bool setMemorySaving(bool on) = 0;
    // slot 1: Adds a scan: its data and its selection join the selection.
    // A null scan is ignored.
    virtual void addScan(INaxScan* scan) = 0;
    // slot 2: The overlap tolerance; a value strictly between -1.1 and -0.9
    // (the commands pass -1) asks for the automatic one: 0.004 times the
    // mean box diagonal of the added scans (0 without scans). 0 or less
    // switches overlap detection off. True; false when the user cancelled
    // (select then does nothing). (Also `setTolerance`.)
    virtual bool initialize(double tolerance) = 0;
    // slot 3: Runs the selection, with the merge into the outputs given
    // (each may be null). inPlace: the scans' selections become their best
    // points and each scan is told so (INaxScan::notifyChanged (1, 0,
    // null)); otherwise they stay as they were and each scan hears
    // INaxScan::selectionReleased. True; false when the user cancelled
    // (the selections then as they were, no merged output). (Also `run`.)
    virtual bool select(RealPArray* pointsOut, INaxPointSink* pointSink, IRealPArray* normalsOut,
                        bool inPlace) = 0;
    // slot 4: The scans' distance statistics; a new object the caller owns
    // (null without the algorithm).
    virtual DistanceInfo* distanceStatistics() = 0;
};
