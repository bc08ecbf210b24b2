/*
 * Reverses the row order of a scan's grid and rewrites point sets so that they follow their quads.
 * setScan comes first, then addSelection for the sets, then flip. flip notes neighbours in the
 * next row, rewrites the cells, lets the host sort, and translates the sets through the neighbour
 * table and the sort's permutation.
 */
#include "grid/grid_flipper.h"

#include <memory>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_int_array.h"

bool Grid_Flipper::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Flipper*>(this),
                              IGrid_Flipper::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Flipper::setScan(INaxUnknown* scan) {
    return bindScan(scan);
}

// The caller's own set is cut to the valid points here and rewritten by flip, so it has to stay
// alive until then. Add a set once only, as flip moves it once per entry.
void Grid_Flipper::addSelection(BitVector* set) {
    if (!scan_ || !set) return;
    *set &= *valid_;
    carried_.push(set);
}

void Grid_Flipper::flip() {
    if (!scan_) return;
    scan_->reorder();
    grid_->buildIndex();
    int firstRow = 0, lastRow = 0;
    grid_->rowRange(firstRow, lastRow);
    if (firstRow >= lastRow || grid_->size() == 0) {
        // One row: nothing moves; the scan still hears both notices.
        scan_->reorder();
        return;
    }
    // The valid points travel like the given sets, for this flip only.
    BitVector valid(*valid_);
    // This puts the address of a local in the list, so the entry must come off again before the
    // function returns.
    carried_.push(&valid);

    // The point below each point (same column, next row), before the flip.
    const int n = grid_->size();
    std::vector<int> below(static_cast<size_t>(n) + 1, 0);
    {
        GridWalk window(grid_, nullptr, 2);
        if (window.ok()) {
            const int length = window->rowLength();
            for (window->begin(0); !window->atEnd(0); window->next(1)) {
                const int* upper = window->row(1);
                const int* lower = window->row(0);
                if (!upper || !lower) continue;
                for (int c = 0; c < length; ++c)
                    if (upper[c] > 0 && upper[c] <= n)
                        below[static_cast<size_t>(upper[c])] = lower[c];
            }
        }
    }
    for (int i = 1; i <= n; ++i) {
        const NaxGridPoint cell = grid_->at(i);
        // With rows 2 to 5 the sum is 7, so row 2 becomes 5 and row 4 becomes 3.
        grid_->set(i, NaxGridPoint(firstRow + lastRow - cell.row, cell.col));
    }
    NaxMM::IntArray* order = nullptr;
    scan_->sortByGrid(nullptr, &order, nullptr);
    std::unique_ptr<NaxMM::IntArray> permutation(order);
    grid_->buildIndex();

    // Each membership moves to the point that now anchors its quad.
    const auto newIndex = [&](int old) {
        return old > 0 && old <= n && permutation ? permutation->get(old) : old;
    };
    for (int k = 1; k <= carried_.count(); ++k) {
        BitVector* set = carried_[k];
        // Collected apart from the set being walked, where a moved member could be met again and
        // moved twice.
        BitVector moved;
        set->forEachMember(1, [&](int j) {
            if (j > n) return false;
            // The table holds numbers from before the sort, so it is read first and its result
            // translated afterwards.
            const int anchor = newIndex(below[static_cast<size_t>(j)]);
            if (anchor > 0) moved.set(anchor);
            return true;
        });
        // Bit 0 never marks a point.
        moved.clear(0);
        *set = moved;
    }
    scan_->setValidPoints(valid);
    carried_.setCount(carried_.count() - 1);
    scan_->reorder();
}
