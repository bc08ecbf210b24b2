/*
 * Fills isolated empty cells of an ordered scan with the average of their four direct neighbours.
 * The walk only gathers new points; the arrays and the grid grow after the window is gone, so a
 * filled cell never serves as a neighbour in the same run. Two empty cells side by side therefore
 * both stay empty, even if called with complete surroundings. A scan must be bound before filling.
 */
#include "grid/grid_simple_hole_filler.h"

#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "grid/grid_point_colours.h"
#include "host_api/iscan.h"

namespace {

// Position and colour start at zero and take a quarter of each neighbour in turn.
struct NewPoint {
    NaxGridPoint cell;
    double xyz[3];
    double rgb[3];
};

}  // namespace

bool Grid_SimpleHoleFiller::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_SimpleHoleFiller*>(this),
                              IGrid_SimpleHoleFiller::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_SimpleHoleFiller::setScan(INaxUnknown* scan) {
    if (!bindScan(scan)) return false;
    takeScanProgress();
    return true;
}

void Grid_SimpleHoleFiller::fill() {
    if (!scan_) return;
    RealPArray* colours = colouredArray(points_);
    std::vector<NewPoint> found;
    {
        GridWalk window(grid_, valid_, 3);
        if (!window.ok()) return;
        // For grid rows 0 to 9 this gives 12 passes; the first step puts the middle row on grid
        // row 0. Passes lacking one of the three rows are skipped below, so border rows get no
        // points.
        const int passes = grid_->rowMax() - grid_->rowMin() + 3;
        window->begin(0);
        for (int pass = 0; pass < passes; ++pass) {
            window->next(1);
            const int* below = window->row(0);
            const int* middle = window->row(1);
            const int* above = window->row(2);
            if (!below || !middle || !above) continue;
            const int length = window->rowLength();
            // These bounds keep i - 1 and i + 1 inside the row.
            for (int i = 1; i + 1 < length; ++i) {
                if (middle[i] != 0) continue;
                const int around[4] = {above[i], below[i], middle[i - 1], middle[i + 1]};
                if (!around[0] || !around[1] || !around[2] || !around[3]) continue;
                // Window columns count from the grid's first column: with colMin 10, i = 3 is
                // column 13.
                NewPoint p{
                    NaxGridPoint(window->rowNumber(1), grid_->colMin() + i), {0, 0, 0}, {0, 0, 0}};
                for (int q : around) {
                    double xyz[3];
                    points_->getDoubles(q, xyz);
                    double rgb[3] = {0, 0, 0};
                    if (colours) colours->getColorDoubles(q, rgb);
                    for (int k = 0; k < 3; ++k) {
                        p.xyz[k] += 0.25 * xyz[k];
                        p.rgb[k] += 0.25 * rgb[k];
                    }
                }
                found.push_back(p);
            }
        }
    }
    if (found.empty()) {
        scan_->pointsChanged(1, 0, 0);
        return;
    }
    const int n = points_->size();
    points_->reserve(n + static_cast<int>(found.size()));
    grid_->resize(n + static_cast<int>(found.size()));
    // The cell and its point are appended in the same turn so that their numbers stay equal. With
    // 100 points and three finds, the last find becomes 101 and the first 103.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        grid_->append(it->cell);
        const int p = points_->appendDoubles(it->xyz);
        if (colours) colours->setColorDoubles(p, it->rgb);
    }
    scan_->pointsChanged(1, 0, 0);
}
