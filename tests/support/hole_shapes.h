#pragma once
// Scanned surfaces with a round hole, for the tests of hole filling: a
// jittered square lattice of step h (as a scanner samples) laid on a tilted
// plane or a sphere, without the points inside the hole, with the true
// normals, a colour gradient, and the ring of points around the hole that a
// user selects. Lattice coordinates (a, b) measure along the surface from
// the hole's centre: the plane is laid flat, the sphere in azimuthal
// equidistant coordinates around the hole's axis. Points are 0-based here.

#include <array>
#include <vector>

#include "frame/iptr.h"

class StandInPoints;

struct HoleShape {
    enum class Kind { Plane, Sphere };
    Kind kind = Kind::Plane;
    double step = 1.0;        // h
    double holeRadius = 0.0;  // along the surface
    double ringWidth = 0.0;
    double radius = 0.0;                       // the sphere's
    double extent = 0.0;                       // of the lattice, along the surface
    std::array<double, 3> centre{};            // the sphere's centre, the plane's hole centre
    std::array<double, 3> e1{}, e2{}, axis{};  // orthonormal; axis: the normal at the hole
    std::vector<double> xyz;                   // three per point
    std::vector<double> normals;               // three per point: unit, outward
    std::vector<float> colours;                // three per point: 0.5 + 0.4 (a, b) / extent, 0.25
    std::vector<int> ring;                     // the points around the hole

    int size() const { return static_cast<int>(xyz.size() / 3); }
    const double* at(int i) const { return xyz.data() + 3 * i; }

    // The surface point and outward normal at lattice coordinates (a, b).
    void map(double a, double b, double* p, double* n) const;
    // The lattice coordinates of (the projection onto the surface of) p.
    void lattice(const double* p, double& a, double& b) const;
    // The distance of p from the hole's centre along the surface.
    double fromCentre(const double* p) const;
    // The colour of the gradient at p (see colours).
    void colourAt(const double* p, float* rgb) const;
    // The distance of p from the surface.
    double offSurface(const double* p) const;
    // The surface's outward normal at (the projection of) p.
    void normalAt(const double* p, double* n) const;
    // The area of the hole on the surface.
    double holeArea() const;
    // Points of the surface inside the hole, on a lattice of the given step.
    std::vector<std::array<double, 3>> probes(double spacing) const;
};

// A plane through (3, -2, 1.5) with the normal (0.3, -0.4, 0.866)
// normalised, points of a lattice of step h out to 20 h from the hole's
// centre, a hole of radius 10 h and a ring 4 h wide; `noise` moves each
// point along the normal (Gaussian, sigma in units of h).
HoleShape planeWithHole(double h, double noise = 0.0, unsigned seed = 5);
// A sphere of radius r around (1, 2, -1), a cap of 40 degrees around a
// tilted axis sampled with step h, a hole of 15 degrees and a ring 4 h
// wide.
HoleShape sphereWithHole(double r, double h, unsigned seed = 6);

// A point object over the shape (float positions), with its normals
// (usable) and colours when asked, and the ring selected.
IPtr<StandInPoints> holePoints(const HoleShape& shape, bool withNormals, bool withColours);
