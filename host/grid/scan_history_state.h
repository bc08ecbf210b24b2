#pragma once
// The undo step of a stand-in scan (IHistoryItem), made by
// INaxScan::createHistoryState: a snapshot of every array and set of the
// scan's data. Its swap exchanges the snapshot with the scan's contents in
// place (StandInScan::swapContents), so the arrays and sets tools point at
// stay the same objects; one swap undoes, the next redoes. A snapshot taken
// with the scanner's frame also swaps the centre, axes and direction (the
// undo step of a scan moved as a whole).

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/grid/stand_in_scan.h"
#include "host_api/ihistory_item.h"

class ScanHistoryState : public virtual IHistoryItem {
public:
    // Takes the snapshot now; holds a reference on the scan.
    explicit ScanHistoryState(StandInScan* scan, bool withFrame = false);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "ScanHistoryState"; }

    bool accepts(INaxUnknown*) override { return true; }
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    // A snapshot of an object's state, as the point snapshot answers.
    int typeCode() override { return kPointHistoryState; }

private:
    IPtr<StandInScan> scan_;
    IPtr<StandInScan> saved_;
    bool withFrame_;
};
