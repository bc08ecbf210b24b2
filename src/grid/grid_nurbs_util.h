#pragma once
// Grid_NurbsUtil: fits the host's surface patch ("INurbUtils") over a set of
// a scan's points, parameterised by their grid rows and columns, for the
// grid hole filler.
//
// fitSurface(points, ..., colour mode, constraints):
//   1. Every point of the set gives five samples at random places of its
//      cell (row + r, column + r', r and r' uniform in [0, 1) from a
//      generator seeded with the number of points): a point of the mask
//      whose quad at that place has all its corners in the mask takes the
//      grid utility's interpolated position (or colour) there; any other
//      sample is the point's own value at its own cell (row, column). Each
//      constraint record gives five samples of its position at its
//      (fractional) cell. Samples and the caller's cells thus share one
//      map from grid place to parameters: on a plane seen as a regular
//      lattice every sample lies where its parameters say.
//   2. The parameter box: the least row and column of the cells, and the
//      greatest row + 1 and column + 1 (row + 2 and column + 2, truncated,
//      for a record); the parameters are normalised to [0, 1] over it and
//      the box handed back, so that a caller maps cells to the same
//      parameters.
//   3. The patch through the samples: 10 x 10 control points of degree 3,
//      tolerance 1e-5, weights (0, 0.4, 1).
// Colour samples are the (red, green, blue) triples in 0..1 as points.

#include <vector>

#include "frame/iptr.h"
#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_grid_util.h"

class BitVector;
class IScan;
class ITQNurbSurface;

// A point the patch must pass near: its position and fractional cell.
struct GridConstraint {
    NaxVector position;
    double row = 0;
    double column = 0;
};

class Grid_NurbsUtil : public NaxObject {
public:
    // The scan and the mask of points whose neighbourhood is interpolated;
    // a grid utility made by name and bound to both.
    Grid_NurbsUtil(IScan* scan, const BitVector* mask);
    ~Grid_NurbsUtil() override;
    Grid_NurbsUtil(const Grid_NurbsUtil&) = delete;
    Grid_NurbsUtil& operator=(const Grid_NurbsUtil&) = delete;

    // The patch (one reference held by the answer), or null when the host
    // has no surface service or none can be fitted; the parameter box out.
    IPtr<ITQNurbSurface> fitSurface(const BitVector& points, int& minRow, int& rowLimit,
                                    int& minColumn, int& columnLimit, bool colourMode,
                                    const std::vector<GridConstraint>* constraints);

private:
    // Whether every corner of the grid quad at (row, column) that has a
    // weight there holds a point of the mask.
    bool quadComplete(double row, double column) const;

    IScan* scan_;
    const BitVector* mask_;
    IPtr<INaxGridUtil> util_;
};
