#pragma once
// A PTX scan taken by a spherical scanner, as text: columns of azimuth and
// rows of elevation at fixed angle steps in the scanner's own frame (its
// axes turn those angles into the world), each ray ending at a range that
// varies from cell to cell. Points are written in world coordinates with
// the identity transform, the scanner's position and axes in the header,
// with 17 digits (so that the reader keeps them as doubles).

#include <string>
#include <vector>

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"

struct SphericalPtx {
    int columns = 36;
    int rows = 12;
    double azimuth0 = 0;  // of column 1, radians
    double azimuthStep = 0.1;
    double elevation0 = -0.6;  // of row 1
    double elevationStep = 0.1;
    NaxVector scanner;
    Matrix4 axes;  // the scanner's axes as columns
    // Columns without a single return (1-based).
    std::vector<int> emptyColumns;

    // The direction of cell (row, column) in the scanner's frame.
    NaxVector localDirection(int row, int column) const;
    // The world point of cell (row, column).
    NaxVector point(int row, int column) const;
    bool hasReturn(int column) const;
    std::string text() const;
};
