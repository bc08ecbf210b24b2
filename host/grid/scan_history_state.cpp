/*
 * Copies the scan's contents into a private second scan on construction and exchanges the two on
 * each swap. The exchange is its own inverse, so the redo flag is ignored.
 */
#include "host/grid/scan_history_state.h"

ScanHistoryState::ScanHistoryState(StandInScan* scan, bool withFrame)
    : scan_(scan), saved_(new StandInScan), withFrame_(withFrame) {
    if (!scan_) return;
    scan_->copyContentsInto(*saved_);
    if (withFrame_) scan_->copyFrameInto(*saved_);
}

bool ScanHistoryState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

// The frame is exchanged only if the constructor copied it; otherwise the scan would receive the
// empty snapshot's frame.
bool ScanHistoryState::swap(bool) {
    if (!scan_) return false;
    scan_->swapContents(*saved_);
    if (withFrame_) scan_->swapFrame(*saved_);
    return true;
}
