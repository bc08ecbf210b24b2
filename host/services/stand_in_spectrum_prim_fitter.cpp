/*
 * Fits a plane by least squares to an array's points, or to the subset's, and records the attempt.
 * The chosen points are gathered first because they are walked twice, once for the centroid and
 * once for the scatter about it.
 */
#include "host/services/stand_in_spectrum_prim_fitter.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "runtime/bit_vector.h"

bool StandInSpectrumPrimFitter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISpectrumPrimFitter*>(this),
                              ISpectrumPrimFitter::kInterfaceName);
}

bool StandInSpectrumPrimFitter::fitPlane(Plane& out, IRealPArray* points, const BitVector* subset,
                                         int, int, int, int) {
    if (!points) return false;
    const int n = points->size();
    std::vector<Eigen::Vector3d> taken;
    // Points and subset bits are both numbered from 1.
    for (int k = 1; k <= n; ++k) {
        if (subset && !subset->isSet(k)) continue;
        NaxVector p;
        points->get(k, p);
        taken.emplace_back(p.x, p.y, p.z);
    }
    // Recorded before the size check, so a refused fit of two points still logs "fitPlane 2"; a
    // null array logs nothing.
    record_.add("fitPlane " + std::to_string(taken.size()));
    if (taken.size() < 3) return false;
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d& p : taken)
        centroid += p;
    centroid /= static_cast<double>(taken.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const Eigen::Vector3d& p : taken)
        scatter += (p - centroid) * (p - centroid).transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    // Eigen sorts the eigenvalues in increasing order, so column 0 is the direction in which the
    // points spread least.
    const Eigen::Vector3d normal = solver.eigenvectors().col(0).normalized();
    const NaxVector n3(normal.x(), normal.y(), normal.z());
    // The offset is normal . centroid, which puts the centroid on the plane.
    out = Plane(n3, n3.x * centroid.x() + n3.y * centroid.y() + n3.z * centroid.z());
    return true;
}
