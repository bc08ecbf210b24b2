/*
 * Answers each request for points, normals, deleted bits or scan-line records from the owning
 * point object at the moment of the call, so an array exchanged in the object is seen by the next
 * call. Each use of the owner is guarded, because detach leaves that pointer null while algorithms
 * may still hold the view.
 */
#include "host/points/stand_in_points_view.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

bool StandInPointsView::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D*>(this),
                              IComplex0D::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, this, flag);
}

// Both refusals come before setNormals, so a refused call leaves the object untouched. Passing the
// normals the object already has skips setNormals and keeps their usable flag as it was.
bool StandInPointsView::init(RealPArray* points, BitVector* exclusion, RealPArray* normals, int) {
    if (!owner_) return false;
    if (points && points != owner_->positions()) return false;
    if (exclusion && exclusion != owner_->deletedBits()) return false;
    if (normals && normals != owner_->normals()) owner_->setNormals(normals, false);
    return true;
}

RealPArray* StandInPointsView::points() const {
    return owner_ ? owner_->positions() : nullptr;
}

RealPArray* StandInPointsView::normals() const {
    return owner_ ? owner_->normals() : nullptr;
}

BitVector* StandInPointsView::exclusion() const {
    return owner_ ? owner_->deletedBits() : nullptr;
}

INaxScanLineArray* StandInPointsView::scanLines() const {
    return owner_ ? owner_->scanLines() : nullptr;
}

// Extra normals are accepted, missing ones are not: 100 points with 99 normals give false, so a
// valid point number is also valid in the normals.
bool StandInPointsView::hasNormals() const {
    const RealPArray* n = normals();
    const RealPArray* p = points();
    return n && p && n->size() >= p->size();
}

int StandInPointsView::notifyNormalsChanged(int oriented) {
    if (owner_) owner_->setNormalsUsable(oriented != 0);
    // The count includes this call, so the first notice returns 1; it also rises on a detached
    // view.
    return ++notices_;
}

// The flag alone is not enough, since it can be set while the array is missing or too short;
// hasNormals checks that part.
const RealPArray* StandInPointsView::orientation() const {
    return owner_ && owner_->normalsUsable() && hasNormals() ? normals() : nullptr;
}

void StandInPointsView::releaseMemory() {
    if (RealPArray* p = points()) p->pageOut();
    if (RealPArray* n = normals()) n->pageOut();
    if (BitVector* e = exclusion()) e->releaseBlocks();
}
