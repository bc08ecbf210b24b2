#pragma once
// IScanHistoryMove: the undo step of points of a host scan that are about to
// move (ScanHistoryMove). Made by the interface name "IScanHistoryMove".
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxScan;

class IScanHistoryMove : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanHistoryMove";

    // slot 0: Stores the positions of the given points (a copy of the set is
    // kept), or of the scan's selected points when none are given. False
    // for a null scan and for a second init.
    virtual bool init(INaxScan* scan, const BitVector* points) = 0;
};
