/*
 * Builds a point index and a cell structure over the same points, and keeps the per-point arrays
 * that callers fill. build comes first: it makes both structures, empties the arrays and refreshes
 * the octree's own neighbourhood. Radius estimates are made by the index in model units and
 * converted through the cells to integer units. Neighbourhoods are created with a pointer to the
 * octree and read its index and cells, so they depend on it staying alive.
 */
#include "host/search/stand_in_octree.h"

#include <climits>
#include <cmath>

#include "frame/query_context.h"
#include "host/points/live_points.h"
#include "host/points/point_array_access.h"
#include "host/search/stand_in_pt_nbhd.h"
#include "host/services/user_stop.h"
#include "host_api/icomplex0d.h"
#include "runtime/bit_vector.h"
#include "runtime/thread_shares.h"

namespace {

// A first build argument below this builds an image of unit vectors.
constexpr int kUnitCubeBelow = 10;

// Samples for the radius estimates.
constexpr int kRadiusSamples = 500;

}  // namespace

StandInOctree::StandInOctree() {
    resetArrays();
}

StandInOctree::~StandInOctree() {
    // The neighbourhood was made with a pointer to this octree, so it goes first, while everything
    // it can reach still exists.
    own_.reset();
    point_array_access::destroy(normals_);
    point_array_access::destroy(vectors_);
}

bool StandInOctree::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IOctree*>(this), IOctree::kInterfaceName);
}

INaxUnknown* StandInOctree::create(void** iface) {
    auto* octree = new StandInOctree();
    *iface = static_cast<IOctree*>(octree);
    return octree;
}

void StandInOctree::resetArrays() {
    // Pointers given out earlier by normals() or vectorArray() are invalid after this.
    point_array_access::destroy(normals_);
    point_array_access::destroy(vectors_);
    normals_ = point_array_access::newFloatArray();
    vectors_ = point_array_access::newDoubleArray();
    curvature_.resize(0, false);
}

bool StandInOctree::build(IComplex0D* set, int keyBits, int allPoints) {
    set_ = set;
    points_ = set ? set->points() : nullptr;
    // The index and the cells read the same positions and nothing of each
    // other: built at once, the build of millions of points takes the time
    // of the index alone. The index's build stops when the program was
    // interrupted (userStopRequested): the octree then holds nothing. A
    // program interrupted before the build reads no points at all.
    const int n = userStopRequested() ? 0 : point_array_access::size(points_);
    const std::vector<double> xyz =
        n > 0 ? point_array_access::positions(points_) : std::vector<double>();
    // A nonzero allPoints passes no exclusion, so excluded points are indexed as well.
    const std::vector<int> ids =
        livePointIds(n, allPoints || !set ? nullptr : set->exclusion(), nullptr);
    const std::function<bool()> stop = &userStopRequested;
    bool built = true;
    // Share 0 writes index_ and built, the other writes cells_, so no lock is needed. built is
    // read after both are done.
    runThreadShares(2, [&](int share) {
        if (share == 0) {
            built = index_.build(xyz.data(), n, ids, stop);
        } else if (keyBits < kUnitCubeBelow) {
            cells_.buildInCube(xyz.data(), n, ids, OctreeCells::kMaxDepth, 2.0);
        } else {
            // The depth is a whole-number division: 31 gives 10, 16 gives 5 and 10 gives 3.
            cells_.build(xyz.data(), n, ids, (keyBits - 1) / 3);
        }
    });
    // The cell build takes no stop function and may have finished; its result is dropped so that
    // the two structures agree.
    if (!built) cells_ = OctreeCells();
    resetArrays();
    // The neighbourhood outlives a rebuild, and callers may still hold it, so it is brought in
    // line with the new index.
    if (own_) own_->reindex();
    return index_.size() > 0;
}

int StandInOctree::radiusForCount(int k, const std::vector<int>* centreIds) const {
    const double model = centreIds ? index_.radiusForCount(k, kRadiusSamples, *centreIds)
                                   : index_.radiusForCount(k, kRadiusSamples);
    // Rounded up so that the whole-unit radius does not fall short of the estimate: 2.1 becomes 3.
    const double units = std::ceil(cells_.toUnits(model));
    if (!(units > 0.0)) return 0;
    // Converting a double beyond the int range is undefined, so large values are capped first.
    return units >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(units);
}

bool StandInOctree::radiiForCounts(const BitVector* selection, int k0, int* r0, int k1, int* r1,
                                   int k2, int* r2, int k3, int* r3) {
    std::vector<int> centres;
    if (selection) {
        for (int id = selection->nextSet(0); id >= 0; id = selection->nextSet(id)) {
            // Selected points that the build left out cannot serve as centres.
            if (index_.contains(id)) centres.push_back(id);
        }
    }
    // A selection without any indexed point gives zero radii and false; it does not fall back to
    // the whole set.
    const std::vector<int>* centreIds = selection ? &centres : nullptr;
    const bool sampled = selection ? !centres.empty() : index_.size() > 0;
    const int counts[4] = {k0, k1, k2, k3};
    int* radii[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i) {
        if (radii[i]) *radii[i] = sampled ? radiusForCount(counts[i], centreIds) : 0;
    }
    return sampled;
}

// There is one shared object, owned by the octree, so a later call changes the radius for those
// who hold it from before.
IPtNbhd* StandInOctree::neighbourhood(int radius) {
    if (!own_) {
        own_ = std::make_unique<StandInPtNbhd>(this, radius);
    } else {
        // The constructor takes integer units but setRadius takes model units, hence the
        // conversion here alone.
        own_->setRadius(modelRadius(radius));
    }
    return own_.get();
}

// A separate object on each call, which the octree does not keep or delete.
IPtNbhd* StandInOctree::newPointNeighbourhood(int radius) {
    return new StandInPtNbhd(this, radius);
}

bool StandInOctree::makeResident() {
    point_array_access::pageIn(points_);
    point_array_access::pageIn(normals_);
    point_array_access::pageIn(vectors_);
    curvature_.loadAll(1);
    return true;
}

int StandInOctree::pageOut() {
    point_array_access::pageOut(points_);
    point_array_access::pageOut(normals_);
    point_array_access::pageOut(vectors_);
    curvature_.releaseAll();
    return 1;
}

// One paged-out array is enough to make the answer false.
bool StandInOctree::isResident() const {
    return point_array_access::isResident(points_) && point_array_access::isResident(normals_) &&
           point_array_access::isResident(vectors_) && curvature_.isAllLoaded();
}
