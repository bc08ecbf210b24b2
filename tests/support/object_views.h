#pragma once
// Range scans of a small object seen along several view directions, as a
// structured-light scanner takes them around an object on a turntable: a
// ball (radius 6 cm, its centre at the origin) with fourteen smaller balls
// set into it all round, so that every rigid motion changes how two views
// overlap; the object about 15 cm across (model units: metres). Each view
// looks along its own direction (spread evenly over the sphere of
// directions) with parallel rays from a square lattice, noise along the
// rays. Every view but the first comes moved by a pose error about the
// object's centre (data = error x truth, its view direction turned with
// it), as a scanner whose turntable angle was misjudged would deliver it.
// Positions are floats, as a scanner writes them.

#include <cstdint>
#include <vector>

#include "host/io/scan_cloud.h"

struct ObjectViewSettings {
    int views = 10;
    int rows = 400;
    int columns = 512;
    double spacing = 0.0003;  // between the lattice's rays
    double noise = 0.00002;   // standard deviation along the rays
    double errorDegrees = 0.3;
    double errorShift = 0.0005;
    uint32_t seed = 5;
};

// The views, each with its grid and view direction.
std::vector<ScanCloud> objectViews(const ObjectViewSettings& settings = {});
