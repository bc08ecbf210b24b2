/*
 * Clears points of the bound scan whose grid quad lies near a given centre, with a radius scaled
 * from the nearest valid point. setScan must succeed first. removeSphere then works in three
 * passes: measure the nearest distance, collect the points to drop, and clear them before the scan
 * is updated.
 */
#include "grid/grid_sphere_remover.h"

#include <cmath>
#include <limits>
#include <vector>

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

bool Grid_SphereRemover::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_SphereRemover*>(this),
                              IGrid_SphereRemover::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_SphereRemover::setScan(INaxUnknown* scan) {
    if (!bindScan(scan)) return false;
    takeScanProgress();
    return true;
}

bool Grid_SphereRemover::removeSphere(const NaxVector& centre, double factor,
                                      BitVector* selection) {
    if (!scan_) return false;
    BitVector valid;
    scan_->pointsInMask(valid, *valid_, 0);
    double nearest = std::numeric_limits<double>::infinity();
    valid.forEachMember(1, [&](int p) {
        double xyz[3];
        position(p, xyz);
        const double d = (NaxVector(xyz[0], xyz[1], xyz[2]) - centre).length();
        if (d < nearest) nearest = d;
        return true;
    });
    // With no valid point the minimum stays infinite, and the call fails before anything is
    // changed.
    if (!std::isfinite(nearest)) return false;
    // A nearest distance of 2 and a factor of 1.5 give a radius of 3; the test below is strict, so
    // a quad mean exactly 3 away stays.
    const double radius = nearest * factor;

    // Decided first, removed after: removing a point does not change the
    // quads of the points tested after it.
    const BitVector& tested = selection && selection->getNumSet() > 0 ? *selection : valid;
    std::vector<int> inside;
    tested.forEachMember(1, [&](int d) {
        int corners[4];
        scan_->quadCorners(d, corners);
        NaxVector sum;
        int held = 0;
        for (int corner : corners) {
            if (corner <= 0) continue;
            double xyz[3];
            position(corner, xyz);
            sum = sum + NaxVector(xyz[0], xyz[1], xyz[2]);
            ++held;
        }
        // The sum is divided by the corners actually held, 3 for a quad with one empty corner; the
        // check on held also prevents a division by zero.
        if (held > 0 && (sum / held - centre).length() < radius) inside.push_back(d);
        return true;
    });
    BitVector* own = scan_->validPoints();
    for (int d : inside)
        own->clear(d);
    scan_->update();
    return true;
}
