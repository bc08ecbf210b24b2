#include "host/grid/scan_history_state.h"

ScanHistoryState::ScanHistoryState(StandInScan* scan) : scan_(scan), saved_(new StandInScan) {
    if (!scan_) return;
    scan_->copyContentsInto(*saved_);
    saved_->setCentre(scan_->centre());
    ScannerFrame frame;
    scan_->scannerFrame(frame);
    saved_->setAxes(frame.axes);
    saved_->setDirection(scan_->direction());
}

bool ScanHistoryState::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool ScanHistoryState::swap(bool) {
    if (!scan_) return false;
    scan_->swapContents(*saved_);
    // The scanner frame too (a registration moves it with the points).
    const NaxVector centre = scan_->centre();
    const NaxVector direction = scan_->direction();
    ScannerFrame mine, theirs;
    scan_->scannerFrame(mine);
    saved_->scannerFrame(theirs);
    scan_->setCentre(saved_->centre());
    scan_->setAxes(theirs.axes);
    scan_->setDirection(saved_->direction());
    saved_->setCentre(centre);
    saved_->setAxes(mine.axes);
    saved_->setDirection(direction);
    return true;
}
