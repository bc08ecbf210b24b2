/*
 * Answers nearest-point queries and cell codes for the live points of one set. build must run
 * first; it fills a point index and then the octree cells from the same coordinates and ids, so
 * both speak of the same point numbers. The distance queries read the index alone and the code
 * queries the cells alone.
 */
#include "host/search/stand_in_dist_tree.h"

#include <cfloat>

#include "frame/query_context.h"
#include "host/points/live_points.h"
#include "host/points/point_array_access.h"
#include "host/services/user_stop.h"
#include "host_api/icomplex0d.h"

bool StandInDistTree::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistTree*>(this),
                              IDistTree::kInterfaceName);
}

// The interface can lie at another address than the object, so the pointer is cast before it is
// stored as void*.
INaxUnknown* StandInDistTree::create(void** iface) {
    auto* tree = new StandInDistTree();
    *iface = static_cast<IDistTree*>(tree);
    return tree;
}

bool StandInDistTree::build(IComplex0D* set) {
    RealPArray* points = set ? set->points() : nullptr;
    const int n = point_array_access::size(points);
    const std::vector<double> xyz = point_array_access::positions(points);
    const std::vector<int> ids = livePointIds(n, set ? set->exclusion() : nullptr, nullptr);
    // Stops when the program was interrupted: the tree then holds nothing
    // (no nearest point, no cell), and the run that asked for it ends at its
    // next cancel check.
    if (index_.build(xyz.data(), n, ids, &userStopRequested))
        cells_.buildAtDepth(xyz.data(), n, ids, kCodeDepth);
    else
        cells_ = OctreeCells();
    // True says that a set was given; an interrupted build returns true as well.
    return set != nullptr;
}

// A miss returns DBL_MAX, sets *index to 0 and leaves the `nearest` array as it was. A hit returns
// the squared distance, so 3 units away gives 9.
double StandInDistTree::nearest(const double* query, double* nearest, int* index, double limit) {
    const NearestPoint found = query ? index_.nearestWithin(query, limit) : NearestPoint();
    if (!found.found()) {
        if (index) *index = 0;
        return DBL_MAX;
    }
    if (nearest) {
        const double* p = index_.position(found.id);
        for (int a = 0; a < 3; ++a)
            nearest[a] = p[a];
    }
    if (index) *index = found.id;
    return found.squaredDistance;
}

int StandInDistTree::nearestWithin(const double* query, double* position, double limit) {
    int index = 0;
    nearest(query, position, &index, limit);
    return index;
}
