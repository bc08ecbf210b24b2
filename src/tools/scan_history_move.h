#pragma once
// ScanHistoryMove: an undo step for moved points of a host scan. init
// stores the positions of a set of the scan's points before they move (in
// a new array of the scan's point-array kind, one per point of the set in
// increasing index order); swap exchanges the stored and the current
// positions, so one call undoes and the next redoes. It neither redraws nor
// notifies: the host does after a swap.
//
// Registered; made by the interface name "IScanHistoryMove".

#include "frame/iptr.h"
#include "host_api/ihistory_item.h"
#include "runtime/bit_vector.h"
#include "tools/iscan_history_move.h"

class RealPArray;

class ScanHistoryMove : public virtual IScanHistoryMove, public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "ScanHistoryMove";

    ScanHistoryMove() = default;
    ~ScanHistoryMove() override;

    // Answers "ScanHistoryMove", "IScanHistoryMove", "IHistoryItem" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool init(INaxScan* scan, const BitVector* points) override;

    bool accepts(INaxUnknown*) override { return true; }
    // True; the argument is not used.
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kScanHistoryMove; }

    const BitVector& points() const { return points_; }

private:
    INaxScan* scan_ = nullptr;  // not owned
    IPtr<RealPArray> positions_;
    BitVector points_{10};
};
