#pragma once
// Two overlapping scans of a bumpy ball (model units: millimetres) from the
// seeded synthetic scanner, for the pairwise registration tests and
// benchmarks. The ball (radius 100, its centre 350 in front of the
// scanners) carries six smaller balls set into its front, so that every
// rigid motion changes how the two scans overlap. Scanner A stands at
// x = -40 and scanner B at x = +40, both looking along +z; each sees most
// of the ball's front, the two views overlapping by about two thirds. B's
// data come moved by a pose error (data = error x truth), its scanner with
// them, as a scanner whose position was misjudged would deliver them.

#include "geometry/matrix4.h"
#include "host/io/scan_cloud.h"

struct BallScanSettings {
    int rows = 200;
    int columns = 300;
    double step = 0.002;  // radians between rays: 0.5 mm on the ball's front
    double noise = 0.01;  // standard deviation along the rays
    bool normals = false;
    double errorDegrees = 3.0;
    double errorShift = 4.0;
};

struct BallScanPair {
    ScanCloud fixed;   // scan A, in place
    ScanCloud moving;  // scan B as delivered: moved by `error`
    ScanCloud truth;   // scan B where it belongs
    Matrix4 error;
    // The median distance between the points of neighbouring cells of B.
    double spacing = 0.0;
};

BallScanPair ballScanPair(const BallScanSettings& settings = {});

// The root mean square distance of a's points to b's (the same number of
// points, in the same order).
double rmsDistance(const ScanCloud& a, const ScanCloud& b);
