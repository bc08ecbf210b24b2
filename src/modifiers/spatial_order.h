#pragma once
// Orders point numbers so that consecutive ones lie near each other: along
// a Morton (Z-order) curve through a grid of 2^11 cells per axis over the
// bounds of the given points. Neighbourhood queries made in this order reuse
// the search structure's memory from one point to the next, which makes a
// pass over a cloud stored in arbitrary order several times faster. Only
// the order changes, so per-point results stay the same.

#include <vector>

class RealPArray;

// Sorts `ids` (point numbers of `points`, 1..n, each below 2^31) into curve
// order; points in one cell keep ascending numbers. Points with a
// coordinate that is not finite count as in the last cell.
void sortSpatially(const RealPArray& points, std::vector<int>& ids);
