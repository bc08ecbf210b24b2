/*
 * Walks a private copy of a grid edge set and hands it out as single points. The walk starts
 * before the first edge; nextPrimitive moves to the following edge and arms its one vertex,
 * hasVertex reports that vertex while it is untaken, and vertex delivers its position and disarms
 * it.
 */
#include "host/grid/stand_in_scan_gfx_factory.h"

#include "data/points/real_p_array.h"
#include "host_api/inax_scan.h"

StandInEdgeDisplay::StandInEdgeDisplay(INaxScan* scan, IGrid_EdgeSet& edges)
    : scan_(scan), edges_(edges.copy()) {}

bool StandInEdgeDisplay::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           NaxItr::queryInterface(name, context, this, flag);
}

void StandInEdgeDisplay::reset(int) {
    edge_ = 0;
    pending_ = false;
}

bool StandInEdgeDisplay::nextPrimitive(int* primitiveType) {
    // An edge code divided by 8 gives its point, so 43 belongs to point 5. Points count from 1, so
    // a code below 8 names none and ends the walk.
    edge_ = edges_->edgeAfter(edge_);
    pending_ = edge_ >= 8;
    if (primitiveType) *primitiveType = 1;  // points
    return pending_;
}

bool StandInEdgeDisplay::hasVertex(int* index) {
    if (!pending_) return false;
    if (index) *index = edge_ / 8;
    return true;
}

bool StandInEdgeDisplay::vertex(NaxVector* out) {
    if (!pending_ || !out || !scan_->points()) return false;
    pending_ = false;
    double xyz[3] = {0, 0, 0};
    scan_->points()->getDoubles(edge_ / 8, xyz);
    *out = NaxVector(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool StandInScanGfxFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxScanGfxFactory*>(this),
                              INaxScanGfxFactory::kInterfaceName);
}

INaxItr* StandInScanGfxFactory::edgeDisplay(INaxScan* scan, IGrid_EdgeSet* edges) {
    if (!scan || !edges) return nullptr;
    return new StandInEdgeDisplay(scan, *edges);
}
