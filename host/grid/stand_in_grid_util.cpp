/*
 * Answers questions about a masked part of a scan's grid: its boundary edges and loops, its
 * connected regions, its axes and viewing direction, and values interpolated between cells. bind
 * comes first, as the other methods read the scan and mask it stores and return zero, false or an
 * empty result without a scan. Boundary and region methods share neighbourIn, so they agree that
 * points touch across a cell's side and not across its corner. positionAt and colourAt both build
 * on quadWeights.
 */
#include "host/grid/stand_in_grid_util.h"

#include <cmath>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/ireal_p_array.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

NaxVector positionOf(IRealPArray* points, int p) {
    double xyz[3] = {0, 0, 0};
    points->getDoubles(p, xyz);
    return NaxVector(xyz[0], xyz[1], xyz[2]);
}

}  // namespace

bool StandInGridUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridUtil*>(this),
                              INaxGridUtil::kInterfaceName);
}

// Without a mask the scan's own valid points serve as one. The mask is kept by pointer and not
// copied, so later changes to it show in later calls. A null scan leaves an earlier binding as it
// was.
bool StandInGridUtil::bind(IScan* scan, const BitVector* mask) {
    if (!scan) return false;
    scan_ = scan;
    mask_ = mask ? mask : scan->validPoints();
    return true;
}

// Gives 0 both for no neighbour and for one outside the region, so callers can treat the result as
// a yes or no. It does not check scan_; the callers do that first.
int StandInGridUtil::neighbourIn(int point, int d, const BitVector& region) {
    const int q = scan_->neighbour(point, d, 1);
    return q > 0 && region.isSet(q) ? q : 0;
}

// Calls f with a code for each side of a region point that has no neighbour in the region. The
// code is point * 8 + 2 * side, so side 3 of point 5 is 46, and traceLoop decodes it again as 46 /
// 8 = 5 and (46 & 7) / 2 = 3. A lone point gives four edges, two points side by side give six.
template <class F>
int StandInGridUtil::forEachBoundaryEdge(const BitVector* region, F f) {
    if (!scan_) return 0;
    if (!region) region = mask_;
    if (!region) return 0;
    const int n = scan_->points() ? scan_->points()->size() : 0;
    int found = 0;
    region->forEachMember(1, [&](int p) {
        // The region may hold numbers past the scan's last point; these have no cell to look at.
        if (p > n) return false;
        for (int d = 0; d < 4; ++d) {
            if (neighbourIn(p, d, *region)) continue;
            f(p * 8 + 2 * d);
            ++found;
        }
        return true;
    });
    return found;
}

int StandInGridUtil::boundaryEdges(IterStack<int>& edges, const BitVector* region) {
    return forEachBoundaryEdge(region, [&](int code) { edges.push(code); });
}

int StandInGridUtil::boundaryEdges(IGrid_EdgeSet& edges, const BitVector* region) {
    return forEachBoundaryEdge(region, [&](int code) { edges.add(code); });
}

// Follows the boundary from one edge until it is back at that same point and side, pushing each
// edge passed. The start must be a real boundary edge of the bound mask, otherwise loop stays
// empty and 0 is returned. Codes below 8 would name point 0, which does not exist. Around a lone
// point the side runs 0, 1, 2, 3 and back to 0, giving four edges.
int StandInGridUtil::traceLoop(int edge, IterStack<int>& loop) {
    loop.clear();
    if (!scan_ || !mask_ || edge < 8) return 0;
    const int start = edge / 8;
    const int startSide = (edge & 7) / 2;
    const int n = scan_->points() ? scan_->points()->size() : 0;
    if (start > n || !mask_->isSet(start) || neighbourIn(start, startSide, *mask_)) return 0;
    INaxGridArray* grid = scan_->grid();
    auto cellPoint = [&](int row, int column) {
        return scan_->hasPointAt(NaxGridPoint(row, column), mask_);
    };
    int p = start;
    int side = startSide;
    // A loop passes every side of every point at most once.
    const long long limit = 4LL * n + 4;
    for (long long steps = 0; steps < limit; ++steps) {
        loop.push(p * 8 + 2 * side);
        // Along the side, with the region on the right: the cell ahead (b)
        // and the one diagonally beyond the side (a).
        const NaxGridPoint cell = grid->at(p);
        const int ahead = (side + 1) & 3;
        const int rowB = cell.row + kGridRowStep[ahead];
        const int columnB = cell.col + kGridColumnStep[ahead];
        const int b = cellPoint(rowB, columnB);
        // Three cases: with no cell ahead the walk turns the corner of the same point; with both
        // cells present it steps to the diagonal one and turns the other way; with only the one
        // ahead it goes straight on. The diagonal is looked at only when the cell ahead exists, so
        // regions meeting at a corner alone are not joined.
        if (!b) {
            side = ahead;
        } else if (const int a =
                       cellPoint(rowB + kGridRowStep[side], columnB + kGridColumnStep[side])) {
            p = a;
            side = (side + 3) & 3;
        } else {
            p = b;
        }
        // Point and side must both match, since a loop can pass the same point on several sides.
        if (p == start && side == startSide) return loop.count();
    }
    return loop.count();
}

bool StandInGridUtil::viewDirection(int point, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    IRealPArray* points = scan_ ? scan_->points() : nullptr;
    if (!points || point < 1 || point > points->size()) return false;
    NaxVector d;
    if (scan_->scanType() == IScan::kAlongDirection) {
        const NaxGridPoint cell = scan_->grid()->at(point);
        scan_->viewDirection(d, cell.row, cell.col);
    } else {
        d = (positionOf(points, point) - scan_->centre()).normalized();
    }
    out[0] = d.x;
    out[1] = d.y;
    out[2] = d.z;
    return true;
}

// Flood fill over the four side neighbours with an explicit stack, so a large region cannot
// exhaust the call stack. region is cleared before within is read, so the two must be different
// sets.
int StandInGridUtil::connectedRegion(int seed, const BitVector& within, BitVector& region) {
    region.clearAll();
    if (!scan_ || seed < 1 || !within.isSet(seed)) return 0;
    std::vector<int> pending{seed};
    region.set(seed);
    int count = 1;
    while (!pending.empty()) {
        const int p = pending.back();
        pending.pop_back();
        for (int d = 0; d < 4; ++d) {
            const int q = neighbourIn(p, d, within);
            // Points are marked when pushed, not when popped, so each is stacked and counted once.
            if (q && !region.testAndSet(q)) {
                pending.push_back(q);
                ++count;
            }
        }
    }
    return count;
}

int StandInGridUtil::regionInMask(int seed, BitVector& region) {
    if (!scan_ || !mask_) {
        region.clearAll();
        return 0;
    }
    return connectedRegion(seed, *mask_, region);
}

// Each axis is the mean step from a masked point to its masked neighbour in the next column or
// row. It is not normalised: steps of 1 and 3 along x give an axis of length 2. An axis without
// such pairs stays zero, and the result is still true.
bool StandInGridUtil::scanAxes(NaxVector& columnAxis, NaxVector& rowAxis) {
    columnAxis = rowAxis = NaxVector();
    if (!scan_ || !mask_) return false;
    IRealPArray* points = scan_->points();
    const int n = points ? points->size() : 0;
    NaxVector sum[2];
    long long pairs[2] = {0, 0};
    mask_->forEachMember(1, [&](int p) {
        if (p > n) return false;
        const NaxVector at = positionOf(points, p);
        for (int k = 0; k < 2; ++k) {
            const int q = neighbourIn(p, k + 1, *mask_);  // next column, next row
            if (!q) continue;
            sum[k] = sum[k] + (positionOf(points, q) - at);
            ++pairs[k];
        }
        return true;
    });
    if (pairs[0] > 0) columnAxis = sum[0] / static_cast<double>(pairs[0]);
    if (pairs[1] > 0) rowAxis = sum[1] / static_cast<double>(pairs[1]);
    return true;
}

// Only flag 0 has an effect. The set is cut down to the scan's valid points, not to the bound
// mask.
void StandInGridUtil::rewriteSet(BitVector& set, int flag) {
    if (!scan_ || flag != 0) return;
    set &= *scan_->validPoints();
}

// Bilinear weights of the masked points around a fractional grid place. Row 2.25, column 7.5 gives
// 0.375 for both cells of row 2 and 0.125 for both of row 3. If one of the latter is missing, the
// rest are divided by 0.875 so they again sum to 1. Only the first entries, as many as the
// returned count, are filled.
int StandInGridUtil::quadWeights(double row, double column, int corners[4], double weights[4]) {
    if (!scan_ || !mask_ || !std::isfinite(row) || !std::isfinite(column)) return 0;
    const double r0 = std::floor(row), c0 = std::floor(column);
    // Keeps the conversions to int below within range.
    if (std::fabs(r0) > 1e9 || std::fabs(c0) > 1e9) return 0;
    const double fr = row - r0, fc = column - c0;
    int found = 0;
    double total = 0;
    for (int k = 0; k < 4; ++k) {
        const int dr = k >> 1, dc = k & 1;
        const double w = (dr ? fr : 1 - fr) * (dc ? fc : 1 - fc);
        const NaxGridPoint cell(static_cast<int>(r0) + dr, static_cast<int>(c0) + dc);
        // A corner of zero weight is not looked up, so a place exactly on a cell depends on that
        // cell alone.
        const int p = w > 0 ? scan_->hasPointAt(cell, mask_) : 0;
        if (p <= 0) continue;
        corners[found] = p;
        weights[found++] = w;
        total += w;
    }
    if (total <= 0) return 0;
    for (int k = 0; k < found; ++k)
        weights[k] /= total;
    return found;
}

bool StandInGridUtil::positionAt(double row, double column, NaxVector& out) {
    out = NaxVector();
    int corners[4];
    double weights[4];
    const int found = quadWeights(row, column, corners, weights);
    // scan_ may be null here, but then found is 0 and it is not touched.
    IRealPArray* points = found ? scan_->points() : nullptr;
    if (!points) return false;
    for (int k = 0; k < found; ++k)
        out = out + positionOf(points, corners[k]) * weights[k];
    return true;
}

bool StandInGridUtil::colourAt(double row, double column, float* rgb) {
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    int corners[4];
    double weights[4];
    const int found = quadWeights(row, column, corners, weights);
    IRealPArray* points = found ? scan_->points() : nullptr;
    if (!points || !points->hasColors()) return false;
    double sum[3] = {0, 0, 0};
    for (int k = 0; k < found; ++k) {
        double c[3] = {0, 0, 0};
        points->getColorDoubles(corners[k], c);
        for (int j = 0; j < 3; ++j)
            sum[j] += c[j] * weights[k];
    }
    for (int j = 0; j < 3; ++j)
        rgb[j] = static_cast<float>(sum[j]);
    return true;
}

// Adds up the viewing directions at the masked points' cells and normalises the sum; points for
// which the scan gives no direction are left out.
NaxVector StandInGridUtil::scanDirection() {
    if (!scan_ || !mask_) return NaxVector();
    INaxGridArray* grid = scan_->grid();
    const int n = grid ? grid->size() : 0;
    NaxVector sum;
    mask_->forEachMember(1, [&](int p) {
        if (p > n) return false;
        const NaxGridPoint cell = grid->at(p);
        NaxVector direction;
        if (scan_->viewDirection(direction, cell.row, cell.col)) sum = sum + direction;
        return true;
    });
    sum.normalize();
    return sum;
}

// The same axes as scanAxes with the outputs in the opposite order. Both have the same type, so
// the compiler would not notice a mix-up.
bool StandInGridUtil::gridAxes(NaxVector& rowAxis, NaxVector& columnAxis) {
    return scanAxes(columnAxis, rowAxis);
}
