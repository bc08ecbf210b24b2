#include "host/grid/scan_history_state.h"

ScanHistoryState::ScanHistoryState(StandInScan* scan) : scan_(scan), saved_(new StandInScan) {
    if (scan_) scan_->copyContentsInto(*saved_);
}

bool ScanHistoryState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool ScanHistoryState::swap(bool) {
    if (!scan_) return false;
    scan_->swapContents(*saved_);
    return true;
}
