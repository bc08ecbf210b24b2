/*
 * Binds an attribute to a scan, once, with the points in one state as its selection. The selection
 * is sized by the state points, the values by the points, and a missing array counts as size 0.
 */
#include "data/attributes/scan_vert_attribute.h"

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

Scan_VertAttribute::~Scan_VertAttribute() {
    if (ownedSelection_) ownedSelection_->release();
}

bool Scan_VertAttribute::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScan_VertAttribute*>(this),
                              IScan_VertAttribute::kInterfaceName) ||
           LumAttribute::queryInterface(name, context, static_cast<LumAttribute*>(this), flag);
}

bool Scan_VertAttribute::attach(IScan* scan, int state) {
    if (!scan || scan_) return false;
    IRealPArray* statePoints = scan->statePoints();
    ownedSelection_ = new BitVector(statePoints ? statePoints->size() : 0);
    ownedSelection_->addRef();
    // The current-state constant is a placeholder: the scan is asked which state it stands for
    // before the points are collected.
    if (state == IScan::kCurrentState) state = scan->pointState(IScan::kCurrentState);
    scan->pointsInState(*ownedSelection_, state, 0);
    IRealPArray* points = scan->points();
    init(points ? points->size() : 0, nullptr);
    shareSelection(ownedSelection_);
    scan_ = scan;
    return true;
}
