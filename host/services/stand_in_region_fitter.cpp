/*
 * Gathers the positions of a set's points into one flat array, fits a cone to them and checks its
 * opening against the caller's limits. The outputs are written only when all of this succeeds.
 */
#include "host/services/stand_in_region_fitter.h"

#include <numbers>
#include <vector>

#include "frame/query_context.h"
#include "host/services/least_squares_cone.h"
#include "host_api/inax_point_set_interface.h"

bool StandInRegionFitter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IRegionFitter*>(this),
                              IRegionFitter::kInterfaceName);
}

int StandInRegionFitter::fitCone(INaxDSRSet<int>* set, int refine, int orient, double minDegrees,
                                 double maxDegrees, NaxVector& apex, NaxVector& axis,
                                 double& halfAngle, double& rms) {
    // Without bound points or a set the answer is -1.
    if (!points_ || !set) return -1;
    std::vector<double> xyz;
    // A negative size would turn into a huge unsigned count, hence the floor at 0.
    xyz.reserve(3 * static_cast<std::size_t>(std::max(0, set->size())));
    for (set->first(); !set->isDone(); set->next()) {
        double p[3];
        // Indices for which position answers false are left out of the fit.
        if (points_->position(set->current(), p)) xyz.insert(xyz.end(), p, p + 3);
    }
    ConeFitResult cone;
    const int status = fitLeastSquaresCone(xyz, refine != 0, cone);
    if (status != 0) return status;
    const double degrees = cone.halfAngle * 180.0 / std::numbers::pi;
    // Limits are inclusive and a negative one is off: a half angle of 30 degrees with a minimum of
    // 35 gives -3. The caller still receives halfAngle unconverted, not in degrees.
    if ((minDegrees >= 0.0 && degrees < minDegrees) || (maxDegrees >= 0.0 && degrees > maxDegrees))
        return -3;
    // The fit turns the axis towards the points; without orient its sign is
    // the fit's own, which is that one.
    (void)orient;
    apex.set(cone.apex[0], cone.apex[1], cone.apex[2]);
    axis.set(cone.axis[0], cone.axis[1], cone.axis[2]);
    halfAngle = cone.halfAngle;
    rms = cone.rms;
    return 0;
}

INaxUnknown* StandInRegionFitter::create(void** iface) {
    auto* fitter = new StandInRegionFitter;
    *iface = static_cast<IRegionFitter*>(fitter);
    return static_cast<IRegionFitter*>(fitter);
}
