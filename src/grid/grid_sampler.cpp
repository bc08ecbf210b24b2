/*
 * Thins an ordered scan in place, keeping the corner points of the n-cell grid blocks that pass a
 * validity test. Sampling walks the grid twice through forEachPassingBlock: first to collect the
 * kept points, then, once they have new numbers, to build the new valid and selected sets. The
 * arrays, the grid and the masks change after both walks, because the walks read old point
 * numbers. Without a bound scan, sampling and its advance check do nothing.
 */
#include "grid/grid_sampler.h"

#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "grid/grid_point_colours.h"
#include "host_api/iscan.h"

bool Grid_Sampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Sampler*>(this),
                              IGrid_Sampler::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Sampler::setScan(INaxUnknown* scan, BitVector* selection) {
    // The selection is written through later: a null one is refused.
    if (!selection || !bindScan(scan)) return false;
    validMask_ = scan_->validPoints();
    selection_ = selection;
    takeScanProgress();
    return true;
}

// For n = 2 the single round has i = 1 and b = 2: it tests columns c0 and c0 + 1 of window row 2,
// then columns c0 + 2 and c0 of window row 1.
bool Grid_Sampler::blockPasses(INaxGridIter& window, int c0, int n) {
    if (n == 1) return window.isValid(c0, 0);
    for (int i = 1; i <= n - 1; ++i) {
        const int b = n - i + 1;
        if (!window.isValid(c0 + i - 1, n) || !window.isValid(c0 + n - 1, b) ||
            !window.isValid(c0 + b, 1) || !window.isValid(c0, i))
            return false;
    }
    return true;
}

// True means that the grid could be walked, even when f stopped the walk early or no block passed.
// With n = 2 successive windows cover grid rows 0 to 2, then 2 to 4, sharing a row.
template <class F>
bool Grid_Sampler::forEachPassingBlock(int n, F f) {
    GridWalk window(grid_, validMask_, n + 1);
    if (!window.ok()) return false;
    for (window->begin(n); !window->atEnd(0); window->next(n)) {
        const int length = window->rowLength();
        for (int c0 = 0; c0 < length; c0 += n)
            if (blockPasses(*window, c0, n) && !f(*window, c0)) return true;
    }
    return true;
}

int Grid_Sampler::anchorOf(INaxGridIter& window, int c0, int n, int count) {
    const int* points = window.row(n);
    const int old = points ? points[c0] : 0;
    return old > 0 && old <= count ? old : 0;
}

bool Grid_Sampler::keepsAPoint(int n) {
    if (!scan_ || n < 1) return false;
    const int count = points_->size();
    bool kept = false;
    forEachPassingBlock(n, [&](INaxGridIter& window, int c0) {
        kept = anchorOf(window, c0, n, count) > 0;
        return !kept;
    });
    return kept;
}

void Grid_Sampler::sample(int n) {
    // A step below 1 would never move the window and divide cells by 0.
    if (!scan_ || n < 1) return;
    // The set outlives the call for keptPoints, so members from an earlier run must go first.
    kept_.clearAll();
    const bool walked = forEachPassingBlock(n, [&](INaxGridIter& window, int c0) {
        const int length = window.rowLength();
        for (int row : {0, n}) {
            const int* points = window.row(row);
            for (int column : {c0, c0 + n})
                if (points && column < length && points[column] > 0) kept_.set(points[column]);
        }
        return true;
    });
    if (!walked) return;

    const int count = points_->size();
    // Indexed by old number: kept points 3, 7 and 8 become 1, 2 and 3.
    NaxMM::IntArray renumbered(count + 2);
    int next = 0;
    kept_.forEachMember(1, [&](int old) {
        if (old > count) return false;
        renumbered.set(old, ++next);
        return true;
    });
    BitVector valid(10), selection(10);
    forEachPassingBlock(n, [&](INaxGridIter& window, int c0) {
        if (const int old = anchorOf(window, c0, n, count)) {
            valid.set(renumbered.get(old));
            if (selection_->isSet(old)) selection.set(renumbered.get(old));
        }
        return true;
    });

    const int remaining = next;
    const int room = static_cast<int>(remaining * 1.005);
    for (IRealPArray* array : {points_, normals_}) {
        RealPArray* real = realArray(array);
        if (!real) continue;
        real->keep(kept_);
        real->reserve(room);
    }
    grid_->keep(kept_);
    grid_->resize(room);
    // After the cut, index i is the new point number. With n = 3 a cell in row 7 moves to row 2.
    for (int i = 1; i <= remaining; ++i) {
        const NaxGridPoint cell = grid_->at(i);
        grid_->set(i, NaxGridPoint(cell.row / n, cell.col / n));
    }
    // Swapping contents leaves both mask objects in place, so holders of their pointers see the
    // new sets.
    validMask_->swap(valid);
    selection_->swap(selection);
    scan_->gridChanged();
    scan_->update();
}
