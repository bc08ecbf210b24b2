#pragma once
// IPointHistoryState: an undo snapshot of chosen parts of a host point
// object, made by the interface name "IPointHistoryState" (see
// createPointHistoryState). Its undo step is its IHistoryItem part.

#include "frame/nax_object.h"

class INaxPoints;

class IPointHistoryState : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointHistoryState";

    // The parts a snapshot can hold, as bits of the mask given to init.
    static constexpr int kBitVectors = 1;  // selected, deleted and excluded bits
    static constexpr int kPositions = 2;   // the positions (their colours stay)
    static constexpr int kColors = 4;      // the positions' colour object
    static constexpr int kNormals = 8;     // the normal array and its usable flag
    static constexpr int kScanLines = 16;  // the scan-line records
    static constexpr int kGroups = 32;     // the point groups
    static constexpr int kExtraData = 64;  // the extra per-point data
    static constexpr int kAllParts = 127;

    // slot 0: Binds the snapshot to the point object and saves the parts of
    // `mask`, then the information record's state value. False, nothing
    // changed, for a null object or a snapshot that is already bound.
    virtual bool init(INaxPoints* points, int mask) = 0;
};
