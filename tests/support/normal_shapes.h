#pragma once
// Sampled shapes with their true normals, for the tests of normal
// estimation and orientation: points evenly spread over a sphere, a
// cylinder's side or a square of a plane, optionally moved along the true
// normal by Gaussian noise (sigma as a fraction of the shape's size; fixed
// seed), and unit outward normals. Points are 0-based here; a point array
// made from them numbers them from 1.

#include <vector>

class FloatPArray;

struct NormalShape {
    std::vector<double> xyz;      // three per point
    std::vector<double> normals;  // three per point: unit, outward
    int size() const { return static_cast<int>(xyz.size() / 3); }
    const double* at(int i) const { return xyz.data() + 3 * i; }
    const double* normal(int i) const { return normals.data() + 3 * i; }
    // Appends another shape moved by (dx, dy, dz).
    void add(const NormalShape& other, double dx, double dy, double dz);
    // The shape with its axes taken in another order: point (x0, x1, x2)
    // becomes (x[a], x[b], x[c]), the normals alike.
    NormalShape permuted(int a, int b, int c) const;
};

// n points on a sphere of radius r around (cx, cy, cz).
NormalShape sphereShape(int n, double r, double cx, double cy, double cz, double noise,
                        unsigned seed = 1);
// The unit sphere as examples/make_sphere_scan writes it with true
// normals: n points in random directions (evenly spread), each coordinate
// moved by Gaussian noise of sigma `noise`; the same draws for the same
// seed.
NormalShape scannedSphere(int n, double noise, unsigned seed = 1);
// About n points on the side of a cylinder of radius r along z, height h.
NormalShape cylinderShape(int n, double r, double h, double noise, unsigned seed = 2);
// About n points on the side of a cone with its apex at the origin, its
// axis along +z and the given half angle (radians), between the heights z0
// and z1 (0 < z0 < z1).
NormalShape coneShape(int n, double halfAngle, double z0, double z1, double noise,
                      unsigned seed = 4);
// About n points on the square [0, side]^2 of the plane z = 0 (normal +z).
NormalShape planeShape(int n, double side, double noise, unsigned seed = 3);

// The shape's points in a new float point array (points 1..n).
FloatPArray* pointArrayOf(const NormalShape& shape);

// The angle in degrees between two directions, ignoring their signs (0 to
// 90); 90 for a zero vector.
double unorientedAngle(const double* a, const double* b);
// The same with signs (0 to 180); 180 for a zero vector.
double orientedAngle(const double* a, const double* b);
