#pragma once
// The stand-in host's local fit: a principal-component (least-squares) plane
// through a neighbourhood of points. Every fit value the host's fitters hand
// the module comes from here, with exactly these meanings:
//
// count        the number of points fitted.
// centroid     their mean position: (1/count) sum p.
// covariance   C = (1/count) sum (p - centroid)(p - centroid)^T (model units
//              squared; divided by count, not count - 1).
// eigenvalues  lambda0 <= lambda1 <= lambda2, the eigenvalues of C, ascending
//              and never negative. lambda_i is the mean squared distance of
//              the points from the centroid along axes[i]; in particular
//              lambda0 is the mean squared distance of the points from the
//              fitted plane, and sqrt(lambda0) its RMS residual.
// axes         axes[i] is the unit eigenvector of lambda_i. The axes form a
//              right-handed orthonormal frame: axes[0] x axes[1] = axes[2].
//              Signs: the component of largest magnitude of axes[0] and of
//              axes[2] is positive (the first such component on a tie), and
//              axes[1] = axes[2] x axes[0]. The sign of axes[0] says nothing
//              about the surface's outside: orient normals elsewhere.
// normal       axes[0], the normal of the fitted plane, which passes through
//              the centroid; (0, 0, 0) when the fit failed.
// curvature    lambda0 / (lambda0 + lambda1 + lambda2), the surface variation:
//              0 on an exact plane, 1/3 for points spread alike in every
//              direction (a ball, or a whole sphere); on a small, evenly
//              sampled cap of patch radius r on a sphere of radius R it is
//              about r^2 / (24 R^2). Always in 0..1/3; 0 when the fit failed.
// score        an integer in 0..32767: round(32767 * 3 * curvature), so 0 on
//              a plane and 32767 for points spread alike in every direction;
//              0 when the fit failed.
//
// status says whether the fit succeeded. Its failure values are:
//   TooFewPoints  fewer than 3 points (count 0, 1 or 2);
//   NotFinite     a coordinate or a sum is not finite;
//   Coincident    every point at one position (lambda2 == 0);
//   Collinear     the points on one line (lambda1 <= 1e-12 * lambda2).
// For TooFewPoints and NotFinite every value except count is zero; for
// Coincident and Collinear the centroid, eigenvalues and axes are those
// computed (Coincident: eigenvalues 0 and the coordinate axes; Collinear:
// axes[2] along the line), while normal, curvature and score keep their
// failure values. No value is ever NaN.

#include "host/search/point_index.h"

struct LocalFit {
    enum class Status {
        Ok,
        TooFewPoints,
        NotFinite,
        Coincident,
        Collinear,
    };

    Status status = Status::TooFewPoints;
    int count = 0;
    double centroid[3] = {0.0, 0.0, 0.0};
    double eigenvalues[3] = {0.0, 0.0, 0.0};
    double axes[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    double normal[3] = {0.0, 0.0, 0.0};
    double curvature = 0.0;
    int score = 0;

    bool ok() const { return status == Status::Ok; }

    // Fits `count` points stored as x, y, z one after the other.
    static LocalFit ofPoints(const double* xyz, int count);
    // Fits the first `limit` entries of a neighbour list (all of them when
    // limit < 0), their positions taken from the index that filled it.
    static LocalFit ofNeighbours(const PointIndex& index, const NeighbourList& list,
                                 int limit = -1);
};

// The eigenvalues of a symmetric 3 x 3 matrix, ascending.
void symmetricEigenvalues(const double m[3][3], double values[3]);
