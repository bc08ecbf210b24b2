/*
 * Feeds several host scans to one grid data selector and tells them when a selection has run. The
 * scans have to be added before initialize, because the automatic tolerance is averaged over those
 * known at that moment; select comes after both. The selector is made once in the constructor, and
 * when that fails the operations return early, with initialize and select still answering true.
 */
#include "tools/point_grid_data_selector.h"

#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"

PointGridDataSelector::PointGridDataSelector() : selector_(newHostObject<IGrid_DataSelector>()) {}

bool PointGridDataSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridDataSelector*>(this),
                              IPointGridDataSelector::kInterfaceName);
}

bool PointGridDataSelector::setMemorySaving(bool on) {
    if (selector_) selector_->setMemorySaving(on);
    return true;
}

void PointGridDataSelector::addScan(INaxScan* scan) {
    if (!scan || !selector_) return;
    scans_.push_back(scan);
    selector_->addScan(QueryCast<IScan>(scan->scanData()).get(), scan->selection());
}

bool PointGridDataSelector::initialize(double tolerance) {
    if (!selector_) return true;
    // A tolerance of about -1 asks for the automatic value; the window spares an exact comparison
    // of doubles. Two scans with box diagonals 100 and 300 give 0.004 * 400 / 2 = 0.8, and no
    // scans give 0 instead of a division by zero.
    if (tolerance > -1.1 && tolerance < -0.9) {
        double sum = 0;
        for (INaxScan* scan : scans_) {
            Box3 box;
            scan->bounds(box, 1);
            sum += box.diagonal();
        }
        tolerance =
            scans_.empty() ? 0.0 : kToleranceShare * sum / static_cast<double>(scans_.size());
    }
    return selector_->initialize(tolerance);
}

bool PointGridDataSelector::select(RealPArray* pointsOut, INaxPointSink* pointSink,
                                   IRealPArray* normalsOut, bool inPlace) {
    if (!selector_) return true;
    selector_->setSelectInPlace(inPlace);
    const bool selected = selector_->select(pointsOut, pointSink, normalsOut);
    // Each scan is told whether or not select succeeded.
    for (INaxScan* scan : scans_) {
        if (inPlace)
            scan->notifyChanged(1, 0, nullptr);
        else
            scan->selectionReleased();
    }
    return selected;
}

DistanceInfo* PointGridDataSelector::distanceStatistics() {
    return selector_ ? selector_->distanceStatistics() : nullptr;
}
