#pragma once
// NearestPointGrid: the nearest other point of a fixed list of points,
// through a uniform grid of cubic cells. The cell side follows the points'
// spread: sqrt(A / n) with A the product of the two longest sides of their
// box, about the spacing of points that cover a surface. A query walks the
// cells ring by ring around the point's cell and stops once no cell further
// out can hold a nearer point, so it finds exactly what comparing the point
// with every other one finds (the same distances, computed the same way).
//
// Made for the spacing of the points around a hole (Complex0D_HoleFiller):
// each point's distance to its nearest point that lies more than a minimum
// distance away (duplicates do not count).

#include <cstdint>
#include <vector>

#include "geometry/nax_vector.h"

class NearestPointGrid {
public:
    // Indexes points[0 .. points.size() - 1] (copied). Points with a
    // coordinate that is not finite are left out.
    explicit NearestPointGrid(std::vector<NaxVector> points);

    // The distance from point k to the nearest point of the list farther
    // from it than `minimum`; a negative answer when there is none.
    double nearestBeyond(int k, double minimum) const;

    // The same by comparing point k with every other point (for checks and
    // measurements of the grid).
    double nearestBeyondPairwise(int k, double minimum) const;

    int size() const { return static_cast<int>(points_.size()); }

private:
    // The cell of a position, clamped into the grid.
    void cellOf(const NaxVector& p, int cell[3]) const;
    int64_t keyOf(int x, int y, int z) const;
    // Offers the points of cell (x, y, z) to the running nearest.
    void visit(int x, int y, int z, int k, double minimum, double& best) const;

    std::vector<NaxVector> points_;
    std::vector<int> order_;     // point indices sorted by cell key
    std::vector<int64_t> keys_;  // the key of each entry of order_
    NaxVector low_;
    double side_ = 1.0;
    int cells_[3] = {1, 1, 1};
};
