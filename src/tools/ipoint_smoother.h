#pragma once
// IPointSmoother: noise reduction of a host point object with undo: attach,
// smooth (repeatedly, restoring between previews), select or delete the
// points that moved too far, then finish (one history item) or cancel (the
// object as it was at attach); or one call on a point object
// (smoothObject) or on a disk-backed point object (smoothDiskObject). Made
// by the interface name "IPointSmoother". Every operation that needs an
// attached object does nothing, or answers false, null or 0, without one.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IDistributionInfo;
class INaxDiskObj;
class INaxPoints;
class RealPArray;

class IPointSmoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointSmoother";

    // slot 0: The points to smooth (null: the object's selection), or with
    // allPoints every point that is not deleted; takes effect at the next
    // preparation. True.
    virtual bool setCandidates(BitVector* candidates, bool allPoints) = 0;
    // slot 1: Binds the object answering "INaxPoints" and takes its undo
    // snapshot (bit vectors and positions). False for null, a non-point
    // object or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 2: Puts the positions of the snapshot back (when a run changed
    // them).
    virtual void restorePositions() = 0;
    // slot 3: One smoothing run (IComplex0D_Smoother::run); its answer.
    virtual bool smooth(int type, int kind, double maxDistance, bool checkCancel, int serviceArg1,
                        int serviceArg2, int serviceArg3) = 0;
    // slot 4: The next run smooths the positions as they are now.
    virtual void keepPositions() = 0;
    // slot 5: The selection as at attach (or empty with clear), the deleted
    // points as at attach.
    virtual void restoreSelection(bool clear) = 0;
    // slot 6: Selects the points that moved at least minMove (and with
    // addUnfitted those that got no fit); with clear only empties it.
    virtual void selectMoved(double minMove, bool addUnfitted, bool clear) = 0;
    // slot 7: Deletes the points that moved at least minMove.
    virtual void deleteMoved(double minMove, bool addUnfitted, bool clear) = 0;
    // slot 8: Restores the object to its state at attach; no history item.
    virtual void cancel() = 0;
    // slot 9: Hands the snapshot to the object's history as one item.
    virtual void finish() = 0;
    // slot 10: IComplex0D_Smoother::selectNeighbours.
    virtual void selectNeighbours(int point, BitVector* out, int minCount) = 0;
    // slot 11: The positions at attach; null when not attached.
    virtual RealPArray* savedPositions() = 0;
    // slot 12: The smoother's working points (the shared empty vector when
    // not attached).
    virtual BitVector* workingSelection() = 0;
    // slot 13: The statistics of the last run's moves into a DistanceInfo.
    virtual void getDistanceInfo(INaxUnknown* target) = 0;
    // slot 14: The signed move of one point.
    virtual bool deviation(int point, double* out) = 0;
    // slot 15: Every working point's signed move to the sink.
    virtual bool visitDeviations(IDistributionInfo* sink) = 0;
    // slot 16: One-call smoothing of the selected points (all live points
    // when none is selected): kind >= 0 one run of (type, kind); kind < 0
    // up to three passes whose kind and type follow the measured crease
    // angle. One history item per pass done; a cancelled pass is undone and
    // ends the call. (Also known as smoothPoints.)
    virtual void smoothObject(INaxPoints* points, int type, int kind, bool checkCancel,
                              int serviceArg1, int serviceArg2, int serviceArg3) = 0;
    // slot 17: Smooths a disk-backed point object chunk by chunk within a
    // memory budget in bytes; kind -1 decides the passes on the first chunk.
    // The passes report progress and answer a cancel: a cancelled call
    // stops at once, the chunks after the one under way as they were and
    // the object not finished.
    virtual void smoothDiskObject(INaxDiskObj* object, int type, int kind,
                                  unsigned memoryBudget) = 0;
    // slot 18: Lets the smoother's and the kept positions' paged memory go.
    virtual void releaseMemory() = 0;
    // slot 19: Lets the smoother's neighbourhood search go.
    virtual void releaseSearch() = 0;
};
