/*
 * Selects points whose grid quad has long edges on average. The quads are measured once, when the
 * scan is bound, using a copy of the caller's selection; selecting then only compares stored
 * measures with the threshold. Repeated calls with different thresholds therefore do not build on
 * each other, and the copy also lets the caller's selection be restored.
 */
#include "grid/grid_sliver_selector.h"

#include <cmath>

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"

bool Grid_SliverSelector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_SliverSelector*>(this),
                              IGrid_SliverSelector::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_SliverSelector::setScan(INaxUnknown* scan, BitVector* selection) {
    // The selection is written later: a null one is refused.
    if (!selection || !bindScan(scan)) return false;
    selection_ = selection;
    // Copied before measuring, which uses it as the mask, and before select can overwrite the
    // caller's set.
    initialSelection_ = *selection;
    takeScanProgress();
    measureQuads();
    return true;
}

// NaN also answers numbers outside the measured range, such as 0.
float Grid_SliverSelector::measure(int point) const {
    return point > 0 && point < edgeMeasure_.size() ? edgeMeasure_.get(point) : kNoMeasure;
}

void Grid_SliverSelector::measureQuads() {
    const int n = points_->size();
    edgeMeasure_ = NaxMM::Array<float, NaxMM::Splitter<float>>(n + 1);
    for (int i = 0; i <= n; ++i)
        edgeMeasure_.set(i, kNoMeasure);
    double sum = 0;
    long long measured = 0;
    GridWalk window(grid_, &initialSelection_, 2);
    if (window.ok()) {
        // Window row 1 carries the anchor and row 0 the following grid row.
        for (window->begin(1); !window->atEnd(0); window->next(1)) {
            const int length = window->rowLength();
            const int* row1 = window->row(1);
            const int* row0 = window->row(0);
            for (int i = 0; i + 1 < length; ++i) {
                if (!window->isValid(i, 1)) continue;
                // The corners go round the quad, so consecutive entries form its edges and (k + 1)
                // & 3 closes the ring from 3 to 0.
                const int corners[4] = {row1[i], row1[i + 1], row0[i + 1], row0[i]};
                double xyz[4][3];
                for (int k = 0; k < 4; ++k)
                    position(corners[k], xyz[k]);
                double total = 0;
                int edges = 0;
                for (int k = 0; k < 4; ++k) {
                    const int a = k, b = (k + 1) & 3;
                    if (corners[a] <= 0 || corners[b] <= 0) continue;
                    total += std::hypot(xyz[b][0] - xyz[a][0], xyz[b][1] - xyz[a][1],
                                        xyz[b][2] - xyz[a][2]);
                    ++edges;
                }
                // If only the corner opposite the anchor is present, no edge counts. If that
                // corner alone is missing, two edges remain: lengths 2 and 4 give the measure 3.
                if (edges == 0) continue;
                const double mean = total / edges;
                edgeMeasure_.set(corners[0], static_cast<float>(mean));
                // Each measured quad weighs the same here, however many edges it had.
                sum += mean;
                ++measured;
            }
        }
    }
    meanEdge_ = measured > 0 ? sum / static_cast<double>(measured) : 0;
}

// Valid points outside the initial selection have no measure, so they are cleared too; points that
// are not valid keep their state. A measure equal to the threshold is not selected.
void Grid_SliverSelector::select(double threshold) {
    if (!scan_) return;
    valid_->forEachMember(1, [&](int p) {
        // A point without a measure (NaN) fails the test and is cleared.
        selection_->assign(p, measure(p) > threshold);
        return true;
    });
}

void Grid_SliverSelector::restore() {
    if (scan_) *selection_ = initialSelection_;
}
