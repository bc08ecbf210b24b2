#pragma once
// Free functions for small geometric constructions on points: midpoints,
// circle and sphere centres, triangle normals and volumes, projections onto
// triangle planes and lines, a planar angle and small linear systems. They
// keep no state and report failure by their results; outputs are written
// only on success.

#include "geometry/nax_vector.h"

// (a + b) / 2; returns 1.
int midpoint(const NaxVector& a, const NaxVector& b, NaxVector& out);
// The centre of the circle through a, b, c, in their plane; false for
// collinear or nearly collinear points.
bool circumcenter(const NaxVector& a, const NaxVector& b, const NaxVector& c, NaxVector& out);
// The centre of the sphere through four points; false for coplanar or nearly
// coplanar points.
bool sphereCenter(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& d,
                  NaxVector& out);
// Solves x.x cx + x.y cy + x.z cz + r = 0 by Cramer's rule; false when the
// determinant is exactly 0 or the system is too badly conditioned (0.005
// times the product of the columns' largest components >= |determinant|).
bool solveConditioned3(const NaxVector& cx, const NaxVector& cy, const NaxVector& cz,
                       const NaxVector& r, NaxVector& x);
// Solves s u + t v + r = 0 (two-vectors as arrays of two doubles) into
// out = (s, t); false only when u.x v.y - u.y v.x is exactly 0.
bool solve2x2(const double u[2], const double v[2], const double r[2], double out[2]);

// (b - a) x (a - c) with both edges first divided by their largest absolute
// coordinate: a triangle normal safe from overflow and underflow. Three
// equal points give NaN.
NaxVector& triangleNormalDirection(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                                   NaxVector& out);
// The unit normal, or (0, 0, 0) for collinear points.
NaxVector& triangleNormal(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                          NaxVector& out);
// ((c - a) x (b - a)) . (d - a) / 6, and its absolute value.
double signedTetraVolume(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                         const NaxVector& d);
double tetraVolume(const NaxVector& a, const NaxVector& b, const NaxVector& c, const NaxVector& d);
// The projection of p onto the plane of the triangle; p itself when it lies
// exactly in it or the triangle is degenerate.
NaxVector& projectToTrianglePlane(const NaxVector& a, const NaxVector& b, const NaxVector& c,
                                  const NaxVector& p, NaxVector& out);
// The foot of p on the line through a and b; null (out not written) when
// a == b.
NaxVector* closestPointOnLine(const NaxVector& a, const NaxVector& b, const NaxVector& p,
                              NaxVector& out);
// The squared distance of p from the line through a and b; 0 when a == b.
double squaredDistanceToLine(const NaxVector& a, const NaxVector& b, const NaxVector& p);

// The angle of (x, y) in [0, 2 pi); 0 for the origin.
double polarAngle(double x, double y);
// b0 + (v - a0) / (a1 - a0) (b1 - b0).
double linearMap(double v, double a0, double a1, double b0, double b1);
// Sorts three ints ascending; returns the number of exchanges (0 to 3).
int sortThree(int* a, int* b, int* c);
