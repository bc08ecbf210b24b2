/*
 * Refines a grid by inserting averaged points between the corners of its closed quads. subdivide
 * first lists the quads without touching the data, then appends the new points and their cells in
 * doubled coordinates, and only then doubles the cells of the old points. This order lets a
 * cancelled run be undone by cutting both arrays back to their old length. mapSelection goes the
 * other way, finding the points of the finer grid that fall in a set of coarse cells.
 */
#include "grid/grid_subdivider.h"

#include <algorithm>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_grid_sub_set.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// One closed quad: its corners (a, b next column, g diagonal, d next row)
// and which border midpoints it adds.
struct Quad {
    int a, b, g, d;
    bool right, lower;
};

// Points (or quads) between two progress reports.
constexpr int kReportEvery = 1 << 16;

}  // namespace

bool Grid_Subdivider::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Subdivider*>(this),
                              IGrid_Subdivider::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Subdivider::setScan(INaxUnknown* scan) {
    if (!bindScan(scan)) return false;
    takeScanProgress();
    return true;
}

void Grid_Subdivider::subdivide() {
    if (!scan_) return;
    const int n = grid_->size();
    beginReport();
    // The progress: the quads found (the first tenth), then their points
    // made; a report answered false (the user cancelled) ends the work.
    std::vector<Quad> quads;
    int seen = 0;
    bool going = true;
    valid_->forEachMember(1, [&](int a) {
        if (a > n) return false;
        // The first report comes after 65536 points, so a smaller scan passes this stage without
        // one.
        if (++seen % kReportEvery == 0 &&
            !reportFraction(0.1f * static_cast<float>(seen) / static_cast<float>(n))) {
            going = false;
            return false;
        }
        const int b = scan_->nextColumnNeighbour(a, 0);
        const int g = b > 0 ? scan_->nextRowNeighbour(b, 0) : 0;
        const int d = g > 0 ? scan_->prevColumnNeighbour(g, 0) : 0;
        // A missing neighbour passes 0 down the chain and ends here, as does a walk that does not
        // return to a.
        if (d <= 0 || scan_->prevRowNeighbour(d, 0) != a) return true;
        // With a = 5, the corners b = 6, d = 12, g = 13 pass if n is at least 13; b = 7 would
        // fail. Since d < n, g = d + 1 never exceeds n.
        if (b != a + 1 || b >= d || d >= n || g != d + 1) return true;
        quads.push_back({a, b, g, d, scan_->nextColumnNeighbour(a, 1) <= 0,
                         scan_->nextRowNeighbour(a, 1) <= 0});
        return true;
    });
    // Nothing has been appended yet, so there is nothing to take back.
    if (!going) {
        stopped();
        return;
    }

    RealPArray* real = realArray(points_);
    const bool colours = real && points_->hasColors();
    // Appends the mean of the given corners, and one grid cell with it, so that the point array
    // and the grid grow in step.
    const auto add = [&](int row, int column, std::initializer_list<int> from) {
        double p[3] = {0, 0, 0};
        float q[3] = {0, 0, 0};
        for (int corner : from) {
            double xyz[3];
            points_->getDoubles(corner, xyz);
            for (int k = 0; k < 3; ++k)
                p[k] += xyz[k];
            if (colours) {
                float rgb[3];
                points_->getColorFloats(corner, rgb);
                for (int k = 0; k < 3; ++k)
                    q[k] += rgb[k];
            }
        }
        const double share = 1.0 / static_cast<double>(from.size());
        for (double& v : p)
            v *= share;
        const int index = points_->appendDoubles(p);
        if (colours) {
            for (float& v : q)
                v = std::clamp(v * static_cast<float>(share), 0.0f, 1.0f);
            real->setColorFloats(index, q);
        }
        grid_->append(NaxGridPoint(row, column));
    };
    for (size_t q = 0; q < quads.size(); ++q) {
        if ((q + 1) % kReportEvery == 0 &&
            !reportFraction(0.1f +
                            0.9f * static_cast<float>(q) / static_cast<float>(quads.size()))) {
            // The points made so far go: the scan stays as it was.
            points_->setSize(n);
            // Cutting to n is enough, because new entries are only ever appended and the old cells
            // are not renumbered until this loop has finished.
            grid_->setSize(n);
            stopped();
            return;
        }
        const Quad& quad = quads[q];
        // Still the old cell. For (3, 4), r = 6 and k = 8: the new points go to (6, 9), (7, 8) and
        // (7, 9), and at a border also to (7, 10) and (8, 9).
        const NaxGridPoint cell = grid_->at(quad.a);
        const int r = 2 * cell.row;
        const int k = 2 * cell.col;
        add(r, k + 1, {quad.a, quad.b});
        add(r + 1, k, {quad.a, quad.d});
        add(r + 1, k + 1, {quad.a, quad.b, quad.g, quad.d});
        if (quad.right) add(r + 1, k + 2, {quad.b, quad.g});
        if (quad.lower) add(r + 2, k + 1, {quad.d, quad.g});
    }
    // Stops at n because the appended cells are already in doubled coordinates. Run before the
    // loop above, it would make that loop double the quads' cells twice.
    for (int i = 1; i <= n; ++i) {
        const NaxGridPoint cell = grid_->at(i);
        grid_->set(i, NaxGridPoint(2 * cell.row, 2 * cell.col));
    }
    grid_->setIndexInvalid(true);
    scan_->gridChanged();
    scan_->pointsChanged(1, 0, 0);
    endReport();
}

void Grid_Subdivider::stopped() {
    endReport();
    setAborted(true);
}

void Grid_Subdivider::mapSelection(BitVector& out, INaxGridSubSet* coarse) {
    out.clearAll();
    if (!scan_ || !coarse || coarse->isEmpty()) return;
    const int n = grid_->size();
    valid_->forEachMember(1, [&](int p) {
        if (p > n) return false;
        const NaxGridPoint cell = grid_->at(p);
        // Integer division maps fine rows 6 and 7 to coarse row 3, so one coarse cell selects up
        // to a 2 x 2 block of fine cells.
        if (coarse->contains(cell.row / 2, cell.col / 2)) out.set(p);
        return true;
    });
}
