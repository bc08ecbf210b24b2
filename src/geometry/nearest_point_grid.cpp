/*
 * Sorts the finite points by the key of their grid cell and answers nearest-distance queries from
 * that order. The constructor does all the building, and the queries only read. Cells are not
 * stored themselves: order_ and keys_ run in parallel, and visit finds a cell's points by binary
 * search, so empty cells take no memory. nearestBeyond drives visit outwards from the point's own
 * cell, while nearestBeyondPairwise bypasses the grid.
 */
#include "geometry/nearest_point_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// At most this many cells along one axis.
constexpr double kMaxCellsPerAxis = 1 << 20;

}  // namespace

NearestPointGrid::NearestPointGrid(std::vector<NaxVector> points) : points_(std::move(points)) {
    NaxVector high;
    bool any = false;
    for (const NaxVector& p : points_) {
        // Skipped points stay in points_, so the indices callers use do not shift.
        if (!isFinite(p)) continue;
        if (!any) {
            low_ = high = p;
            any = true;
        }
        low_ = NaxVector(std::min(low_.x, p.x), std::min(low_.y, p.y), std::min(low_.z, p.z));
        high = NaxVector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    if (!any) return;
    double sides[3] = {high.x - low_.x, high.y - low_.y, high.z - low_.z};
    std::sort(sides, sides + 3);
    const double area = sides[1] * sides[2];
    const double n = static_cast<double>(points_.size());
    // 100 points over a 10 x 10 x 0 box give sqrt(100 / 100) = 1. Points on a line parallel to an
    // axis have no area and use length / n; coincident points get side 1.
    side_ = area > 0.0 ? std::sqrt(area / n) : (sides[2] > 0.0 ? sides[2] / n : 1.0);
    // Never so fine that an axis holds more cells than the grid can number.
    side_ = std::max(side_, sides[2] / kMaxCellsPerAxis);
    if (!(side_ > 0.0) || !std::isfinite(side_)) side_ = 1.0;
    // Sorting sides lost which axis each belongs to, so the extents are taken again in x, y, z
    // order. The + 1 below gives the highest point a cell: extent 10 with side 1 needs indices 0
    // to 10.
    const double extents[3] = {high.x - low_.x, high.y - low_.y, high.z - low_.z};
    for (int a = 0; a < 3; ++a)
        cells_[a] = static_cast<int>(std::floor(extents[a] / side_)) + 1;

    for (int k = 0; k < static_cast<int>(points_.size()); ++k)
        if (isFinite(points_[static_cast<std::size_t>(k)])) order_.push_back(k);
    std::vector<int64_t> keyOfPoint(points_.size(), 0);
    for (int k : order_) {
        int c[3];
        cellOf(points_[static_cast<std::size_t>(k)], c);
        keyOfPoint[static_cast<std::size_t>(k)] = keyOf(c[0], c[1], c[2]);
    }
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return keyOfPoint[static_cast<std::size_t>(a)] < keyOfPoint[static_cast<std::size_t>(b)];
    });
    keys_.reserve(order_.size());
    for (int k : order_)
        keys_.push_back(keyOfPoint[static_cast<std::size_t>(k)]);
}

void NearestPointGrid::cellOf(const NaxVector& p, int cell[3]) const {
    const double offsets[3] = {p.x - low_.x, p.y - low_.y, p.z - low_.z};
    for (int a = 0; a < 3; ++a) {
        // Clamping happens while c is still a double, because converting an out-of-range double to
        // int is undefined. p must be finite; both callers see to that.
        const double c = std::floor(offsets[a] / side_);
        cell[a] = c < 0.0 ? 0 : (c >= cells_[a] ? cells_[a] - 1 : static_cast<int>(c));
    }
}

int64_t NearestPointGrid::keyOf(int x, int y, int z) const {
    // With 11 x 11 x 1 cells, (2, 3, 0) has key 25. Keys are unique only inside the grid: (2, 11,
    // 0) would share 33 with (3, 0, 0), which is why visit checks the ranges first.
    return (static_cast<int64_t>(x) * cells_[1] + y) * cells_[2] + z;
}

void NearestPointGrid::visit(int x, int y, int z, int k, double minimum, double& best) const {
    if (x < 0 || y < 0 || z < 0 || x >= cells_[0] || y >= cells_[1] || z >= cells_[2]) return;
    const int64_t key = keyOf(x, y, z);
    auto first = std::lower_bound(keys_.begin(), keys_.end(), key);
    const NaxVector& p = points_[static_cast<std::size_t>(k)];
    for (auto it = first; it != keys_.end() && *it == key; ++it) {
        const int j = order_[static_cast<std::size_t>(it - keys_.begin())];
        // Point k is excluded by index, not by position; its duplicates are at distance 0 and drop
        // out through `minimum` when that is not negative.
        if (j == k) continue;
        const double d = (p - points_[static_cast<std::size_t>(j)]).length();
        if (d > minimum && d < best) best = d;
    }
}

double NearestPointGrid::nearestBeyond(int k, double minimum) const {
    if (k < 0 || k >= size() || !isFinite(points_[static_cast<std::size_t>(k)])) return -1.0;
    int c[3];
    cellOf(points_[static_cast<std::size_t>(k)], c);
    double best = std::numeric_limits<double>::infinity();
    const int most = std::max(cells_[0], std::max(cells_[1], cells_[2]));
    // A hit does not end the search at once. With side 1, a point found at 1.4 in shell 1 could
    // still be beaten by one at 1.1 in shell 2, so the loop goes on until r = 2 covers 1.4.
    for (int r = 0; r <= most; ++r) {
        // The shell of cells at Chebyshev distance r from the point's cell.
        for (int x = c[0] - r; x <= c[0] + r; ++x)
            for (int y = c[1] - r; y <= c[1] + r; ++y) {
                // Columns on the rim of the shell are walked in full, inner ones only at their two
                // ends, so no cell is visited twice: r = 1 gives 8 * 3 + 2 = 26 cells.
                const bool face = x == c[0] - r || x == c[0] + r || y == c[1] - r || y == c[1] + r;
                if (face) {
                    for (int z = c[2] - r; z <= c[2] + r; ++z)
                        visit(x, y, z, k, minimum, best);
                } else {
                    visit(x, y, c[2] - r, k, minimum, best);
                    if (r > 0) visit(x, y, c[2] + r, k, minimum, best);
                }
            }
        // A point of a cell further out lies more than r cell sides away.
        if (best <= r * side_) break;
    }
    return std::isfinite(best) ? best : -1.0;
}

double NearestPointGrid::nearestBeyondPairwise(int k, double minimum) const {
    if (k < 0 || k >= size() || !isFinite(points_[static_cast<std::size_t>(k)])) return -1.0;
    const NaxVector& p = points_[static_cast<std::size_t>(k)];
    double best = std::numeric_limits<double>::infinity();
    for (int j = 0; j < size(); ++j) {
        if (j == k) continue;
        const double d = (p - points_[static_cast<std::size_t>(j)]).length();
        // Points that are not finite give an infinite or NaN distance, which fails this test, so
        // they need no check of their own.
        if (d > minimum && d < best) best = d;
    }
    return std::isfinite(best) ? best : -1.0;
}
