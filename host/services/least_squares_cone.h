#pragma once
// The least-squares cone through a set of points: the cone (apex, unit axis,
// half angle) that minimises the sum of the squared distances of the points
// to its surface (both nappes).
//
// The start comes from the algebraic quadric through the points (its centre
// is the apex, one of its principal directions the axis): each principal
// direction is tried, with the axis line through the quadric's centre and
// through the points' centroid, and the two starts of smallest error are
// refined by Levenberg-Marquardt steps on the geometric distances. Points are
// centred and scaled first, so the fit does not depend on the model's units.

#include <vector>

struct ConeFitResult {
    double apex[3] = {0.0, 0.0, 0.0};
    // Unit; points from the apex towards most of the points.
    double axis[3] = {0.0, 0.0, 1.0};
    double halfAngle = 0.0;  // radians, in (0, pi / 2)
    double rms = 0.0;        // root mean square distance to the surface
};

// `xyz`: three doubles per point. Answers 0 on success, -1 with fewer than 6
// points, -2 when no cone fits (the points lie on a plane, a cylinder or a
// line, or coincide). `refine` false: the best start, unrefined.
int fitLeastSquaresCone(const std::vector<double>& xyz, bool refine, ConeFitResult& out);
