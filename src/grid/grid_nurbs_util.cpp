/*
 * Turns scan points and constraint records into parameterised samples and hands them to the host's
 * surface fit. fitSurface gathers values and their grid places in parallel arrays, widens the
 * parameter box as it goes, then normalises the places to that box and orders them. Every sample
 * must add one entry to samples, u and v alike, since the shared index ties them together. The box
 * goes back through the reference arguments, and a caller needs it to map its own cells to the
 * same parameters.
 */
#include "grid/grid_nurbs_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "data/grid/inax_grid_array.h"
#include "data/points/ireal_p_array.h"
#include "data/points/real_p_array.h"
#include "grid/grid_point_colours.h"
#include "host_api/inurb_utils.h"
#include "host_api/iscan.h"
#include "host_api/itq_nurb_surface.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_random.h"

namespace {

constexpr int kSamplesPerPoint = 5;
constexpr int kControlPoints = 10;
constexpr int kDegree = 3;
constexpr double kTolerance = 1e-05;
constexpr double kWeights[3] = {0.0, 0.4, 1.0};

// The indices 0..n-1 ordered by their values.
std::vector<int> orderOf(const std::vector<double>& values) {
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equal values keep their sample order; ties are common, as the five samples of a
    // record share one parameter.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)];
    });
    return order;
}

}  // namespace

Grid_NurbsUtil::Grid_NurbsUtil(IScan* scan, const BitVector* mask)
    : scan_(scan), mask_(mask), util_(newHostObject<INaxGridUtil>()) {
    if (util_) util_->bind(scan, mask);
}

Grid_NurbsUtil::~Grid_NurbsUtil() {
    util_.release();
}

bool Grid_NurbsUtil::quadComplete(double row, double column) const {
    const int r = static_cast<int>(std::floor(row));
    const int c = static_cast<int>(std::floor(column));
    // A corner with no weight (a place on the quad's first row or column)
    // is not needed.
    const bool needRow = row > r;
    const bool needColumn = column > c;
    // Row 7, column 4.5 needs the points at (7, 4) and (7, 5) only; at row 7.25 the two of row 8
    // are needed as well.
    for (int dr = 0; dr <= (needRow ? 1 : 0); ++dr)
        for (int dc = 0; dc <= (needColumn ? 1 : 0); ++dc)
            if (scan_->hasPointAt(NaxGridPoint(r + dr, c + dc), mask_) <= 0) return false;
    return true;
}

IPtr<ITQNurbSurface> Grid_NurbsUtil::fitSurface(const BitVector& points, int& minRow, int& rowLimit,
                                                int& minColumn, int& columnLimit, bool colourMode,
                                                const std::vector<GridConstraint>* constraints) {
    minRow = minColumn = INT_MAX;
    rowLimit = columnLimit = INT_MIN + 1;
    if (!scan_ || !util_) return {};
    const int support = points.getNumSet();
    const int records = constraints ? static_cast<int>(constraints->size()) : 0;
    const size_t room = static_cast<size_t>(kSamplesPerPoint * (support + records) + 2);
    std::vector<NaxVector> samples;
    std::vector<double> u, v;
    samples.reserve(room);
    u.reserve(room);
    v.reserve(room);
    IRealPArray* positions = scan_->points();
    INaxGridArray* grid = scan_->grid();
    // In colour mode a sample's three coordinates are red, green and blue, so one fit serves both;
    // without colours there is nothing to fit.
    RealPArray* colours = colourMode ? colouredArray(positions) : nullptr;
    if (colourMode && !colours) return {};
    // Seeded with the support count, so repeating a fit on unchanged input repeats its draws.
    LumRandom random(support);
    points.forEachMember(1, [&](int p) {
        if (p > positions->size()) return false;
        const NaxGridPoint cell = grid->at(p);
        NaxVector own;
        if (colourMode) {
            double rgb[3];
            colours->getColorDoubles(p, rgb);
            own = NaxVector(rgb[0], rgb[1], rgb[2]);
        } else {
            positions->get(p, own);
        }
        const bool interpolated = mask_ && mask_->isSet(p);
        for (int k = 0; k < kSamplesPerPoint; ++k) {
            // Both draws are taken before the place is judged, so a rejected place does not shift
            // the draws of later samples.
            double row = cell.row + random.uniform(0.0, 1.0);
            double column = cell.col + random.uniform(0.0, 1.0);
            // A sample's parameters are the grid place its value belongs to,
            // as for the hole's cells: an interpolated value where every
            // corner of the place's quad holds a point of the mask, else
            // the point's own value at its own cell.
            NaxVector value = own;
            bool placed = interpolated && quadComplete(row, column);
            if (placed) {
                if (colourMode) {
                    float rgb[3];
                    placed = util_->colourAt(row, column, rgb);
                    if (placed) value = NaxVector(rgb[0], rgb[1], rgb[2]);
                } else {
                    placed = util_->positionAt(row, column, value);
                }
            }
            // Value, row and column are reset together; the point's own value kept at the drawn
            // place would pull the patch out of line with the grid.
            if (!placed) {
                value = own;
                row = cell.row;
                column = cell.col;
            }
            samples.push_back(value);
            u.push_back(row);
            v.push_back(column);
        }
        minRow = std::min<int>(minRow, cell.row);
        minColumn = std::min<int>(minColumn, cell.col);
        // One past the greatest cell, as draws below 1 keep a sample's place under this limit.
        rowLimit = std::max<int>(rowLimit, cell.row + 1);
        columnLimit = std::max<int>(columnLimit, cell.col + 1);
        return true;
    });
    for (int k = 0; k < records; ++k) {
        const GridConstraint& c = (*constraints)[static_cast<size_t>(k)];
        // The record's position belongs to its own (fractional) cell; the
        // draws are still taken, so the samples after it keep theirs.
        for (int s = 0; s < kSamplesPerPoint; ++s) {
            random.uniform(0.0, 1.0);
            random.uniform(0.0, 1.0);
            samples.push_back(c.position);
            u.push_back(c.row);
            v.push_back(c.column);
        }
        // A record at row 3.5 widens the box to rows 3 to 5.
        minRow = std::min(minRow, static_cast<int>(c.row));
        minColumn = std::min(minColumn, static_cast<int>(c.column));
        rowLimit = std::max(rowLimit, static_cast<int>(c.row + 2));
        columnLimit = std::max(columnLimit, static_cast<int>(c.column + 2));
    }
    // Also keeps the starting INT_MAX and INT_MIN + 1 out of the subtractions below, which would
    // overflow, and the spans above zero.
    if (samples.empty() || rowLimit <= minRow || columnLimit <= minColumn) return {};
    const double rowSpan = rowLimit - minRow;
    const double columnSpan = columnLimit - minColumn;
    for (size_t k = 0; k < samples.size(); ++k) {
        // With cells in rows 10 to 14 the box is 10 to 15, so row 12.5 becomes 2.5 / 5 = 0.5.
        u[k] = (u[k] - minRow) / rowSpan;
        v[k] = (v[k] - minColumn) / columnSpan;
    }
    // Orders of indices, not sorted copies: samples, u and v stay aligned.
    const std::vector<int> byU = orderOf(u);
    const std::vector<int> byV = orderOf(v);
    SPtr<INurbUtils> nurbs;
    if (!nurbs) return {};
    return IPtr<ITQNurbSurface>(nurbs->fitSurface(
        samples.data(), static_cast<int>(samples.size()), u.data(), v.data(), kControlPoints,
        kDegree, kControlPoints, kDegree, kTolerance, kWeights, byU.data(), byV.data()));
}
