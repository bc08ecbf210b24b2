/*
 * Fills a float array with the points of a square grid, row by row, and hands it to a new point
 * object.
 */
#include "support/grid_points.h"

#include <random>

#include "data/points/typed_p_arrays.h"

IPtr<StandInPoints> gridPoints(int side, double h, double z, double sigma, unsigned seed) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(side * side);
    std::mt19937 random(seed);
    // Sigma 1 only fills the constructor when no noise is asked for; nothing is drawn then.
    std::normal_distribution<double> noise(0.0, sigma > 0.0 ? sigma : 1.0);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            positions->appendXYZ(i * h, j * h, z + (sigma > 0.0 ? noise(random) : 0.0));
    points->setPositions(positions);
    return points;
}
