/*
 * Finds the counterpart of a point, and a radius for a wanted neighbour count, among the live
 * points of a bound set. bind records the set and copies the selection, configure reads the
 * positions and builds the index from them, and until then the queries return false. The
 * neighbourhood class at the end does no indexing: its bind is handed the address of the locator's
 * own index, so both search the same data.
 */
#include "host/search/stand_in_locator.h"

#include <cmath>

#include "frame/query_context.h"
#include "host/points/live_points.h"
#include "host/points/point_array_access.h"
#include "host/services/user_stop.h"
#include "host_api/icomplex0d.h"
#include "runtime/bit_vector.h"

StandInLocator::StandInLocator() = default;
StandInLocator::~StandInLocator() = default;

bool StandInLocator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Locator*>(this),
                              IComplex0D_Locator::kInterfaceName);
}

// The interface pointer goes out through iface and the base pointer through the return value. The
// two addresses may differ with virtual bases, so the cast has to come before the conversion to
// void*.
INaxUnknown* StandInLocator::create(void** iface) {
    auto* locator = new StandInLocator();
    *iface = static_cast<IComplex0D_Locator*>(locator);
    return locator;
}

bool StandInLocator::bind(IComplex0D* set, const BitVector* selection) {
    // The old index belongs to the earlier set, so queries fail from here until configure runs
    // again.
    releaseMemory();
    set_ = set;
    selection_.reset(set && selection ? new BitVector(*selection) : nullptr);
    return set != nullptr;
}

bool StandInLocator::configure(int candidates) {
    // Stored even when no set is bound; 0 or -5 becomes 1.
    candidates_ = candidates < 1 ? 1 : candidates;
    if (!set_) return false;
    RealPArray* points = set_->points();
    const int n = point_array_access::size(points);
    const std::vector<double> xyz = point_array_access::positions(points);
    const std::vector<int> ids = livePointIds(n, set_->exclusion(), selection_.get());
    // Stops when the program was interrupted, the locator then empty.
    index_.build(xyz.data(), n, ids, &userStopRequested);
    // Set for an empty index too, which is why radiusForCount tests the size as well.
    configured_ = true;
    return index_.size() > 0;
}

bool StandInLocator::radiusForCount(int k, double* radius, int samples) {
    if (radius) *radius = 0.0;
    if (!configured_ || index_.size() == 0 || k <= 1 || samples <= 0) return false;
    const double r = index_.radiusForCount(k, samples);
    if (radius) *radius = r;
    return true;
}

bool StandInLocator::findCounterpart(const double* point, const double* normal,
                                     double matchDistance, double searchRadius, double* position,
                                     int* index) {
    // The negated comparison turns away a NaN radius along with a negative one.
    if (!configured_ || !point || !(searchRadius >= 0.0)) return false;
    double unit[3] = {0.0, 0.0, 0.0};
    bool useNormal = false;
    if (normal) {
        const double length =
            std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        // A zero or non-finite normal is ignored, and the match then goes by distance alone.
        if (length > 0.0 && std::isfinite(length)) {
            for (int a = 0; a < 3; ++a)
                unit[a] = normal[a] / length;
            useNormal = true;
        }
    }
    // Per call, so that many threads may search at once.
    thread_local NeighbourList candidates;
    index_.findNearestAt(point, candidates_, candidates);
    const double limit2 = searchRadius * searchRadius;
    for (const Neighbour& entry : candidates) {
        // Stopping here relies on the candidates coming nearest first.
        if (entry.squaredDistance > limit2) break;
        const double* q = index_.positionAt(entry.slot);
        if (useNormal) {
            const double along = (q[0] - point[0]) * unit[0] + (q[1] - point[1]) * unit[1] +
                                 (q[2] - point[2]) * unit[2];
            // With normal (0, 0, 2) and matchDistance 0.2, a candidate 0.3 higher in z is passed
            // over, and a farther one may still match.
            if (!(std::fabs(along) <= matchDistance)) continue;
        }
        if (position) {
            for (int a = 0; a < 3; ++a)
                position[a] = q[a];
        }
        if (index) *index = entry.id;
        return true;
    }
    return false;
}

void StandInLocator::releaseMemory() {
    // The set and the selection stay bound, so configure can rebuild without a new bind.
    index_ = PointIndex();
    configured_ = false;
}

bool StandInLocatorNbhd::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Locator::Nbhd*>(this),
                              IComplex0D_Locator::Nbhd::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IPtList*>(this), IPtList::kInterfaceName);
}

INaxUnknown* StandInLocatorNbhd::create(void** iface) {
    auto* nbhd = new StandInLocatorNbhd();
    *iface = static_cast<IComplex0D_Locator::Nbhd*>(nbhd);
    return nbhd;
}

bool StandInLocatorNbhd::bind(IComplex0D_Locator* locator, double radius) {
    // Another kind of locator, or null, leaves the neighbourhood without an index; the radius is
    // set either way.
    auto* own = dynamic_cast<StandInLocator*>(locator);
    setIndex(own ? &own->index() : nullptr);
    setSearchRadius(radius);
    return own != nullptr;
}
