/*
 * Walks a grid through a window of several rows, handing out each row as an array of point indices
 * with 0 for an empty cell. Binding a grid works out its bounds and where each row's cells begin;
 * moving the window changes only the current row number. Row arrays are then filled when asked
 * for, and the validity test reads through them. The grid and mask are borrowed, so both must
 * outlive the walk.
 */
#include "host/grid/stand_in_grid_iter.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "data/grid/inax_grid_array.h"
#include "runtime/bit_vector.h"

bool StandInGridIter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridIter*>(this),
                              INaxGridIter::kInterfaceName);
}

bool StandInGridIter::init(INaxGridArray* grid, const BitVector* mask, int rows, int margin, int,
                           int) {
    if (!grid || rows < 1) return false;
    grid_ = grid;
    mask_ = mask;
    rows_ = rows;
    margin_ = std::max(margin, 0);
    grid->buildIndex();
    grid->rowRange(rowMin_, rowMax_);
    int colMax = 0;
    grid->columnRange(colMin_, colMax);
    rowLength_ = std::max(colMax - colMin_ + 1, 0) + 2 * margin_;

    const int n = grid->size();
    const int rowCount = std::max(rowMax_ - rowMin_ + 1, 0);
    // Row r's cells lie at positions rowFirst_[r] up to, not including, rowFirst_[r + 1]; the
    // extra last entry closes the final row. With five cells, three in the first row and two in
    // the third, the starts end up as 0, 3, 3, 5, which leaves the second row empty.
    rowFirst_.assign(static_cast<size_t>(rowCount) + 1, n);
    // A sorted grid is its own order, and its index holds the first cell
    // of every row (an empty row's is the next row's): nothing to gather.
    sorted_ = grid->isSorted();
    order_.clear();
    if (sorted_) {
        // Row starts count from 1, positions here from 0.
        for (int r = 0; r < rowCount; ++r)
            rowFirst_[static_cast<size_t>(r)] = std::clamp(grid->rowStart(rowMin_ + r) - 1, 0, n);
    } else {
        std::unique_ptr<INaxGridArray::IndexArray> perm(grid->sortPermutation());
        order_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order_[static_cast<size_t>(i)] = perm->get(i + 1);
        // Going backwards, the last write for a row is its smallest position, hence its first
        // cell.
        for (int p = n - 1; p >= 0; --p) {
            const int r = grid->at(order_[static_cast<size_t>(p)]).row - rowMin_;
            if (r >= 0 && r < rowCount) rowFirst_[static_cast<size_t>(r)] = p;
        }
    }
    // Rows without cells start where the next row starts.
    for (int r = rowCount - 1; r >= 0; --r)
        rowFirst_[static_cast<size_t>(r)] =
            std::min(rowFirst_[static_cast<size_t>(r)], rowFirst_[static_cast<size_t>(r) + 1]);
    cache_.assign(static_cast<size_t>(rows_), std::vector<int>(static_cast<size_t>(rowLength_), 0));
    // No grid row has this number, so each slot is filled on its first use.
    cachedRow_.assign(static_cast<size_t>(rows_), INT_MIN);
    current_ = rowMin_;
    return true;
}

int StandInGridIter::cellKey(int row, int column) {
    if (!grid_) return -1;
    const int columns = rowLength_ - 2 * margin_;
    if (row < rowMin_ || row > rowMax_ || column < colMin_ || column >= colMin_ + columns)
        return -1;
    return (column - colMin_) + (row - rowMin_) * columns;
}

// The slot's buffer is reused: once the window has moved, asking for the same j overwrites what an
// earlier pointer shows. Rows outside the grid come back as all zeros.
const int* StandInGridIter::row(int j) {
    if (!grid_ || j < 0 || j >= rows_) return nullptr;
    std::vector<int>& entries = cache_[static_cast<size_t>(j)];
    const int gridRow = rowNumber(j);
    if (cachedRow_[static_cast<size_t>(j)] != gridRow) {
        std::fill(entries.begin(), entries.end(), 0);
        if (gridRow >= rowMin_ && gridRow <= rowMax_) {
            const size_t r = static_cast<size_t>(gridRow - rowMin_);
            for (int p = rowFirst_[r]; p < rowFirst_[r + 1]; ++p) {
                const int point = sorted_ ? p + 1 : order_[static_cast<size_t>(p)];
                // With a margin of 1 and a first column of 5, column 5 lands in entry 1, and entry
                // 0 stays 0.
                const int c = grid_->at(point).col - colMin_ + margin_;
                if (c >= 0 && c < rowLength_) entries[static_cast<size_t>(c)] = point;
            }
        }
        cachedRow_[static_cast<size_t>(j)] = gridRow;
    }
    return entries.data();
}

// The column here is an index into the padded row array, margin included, not a grid column
// number.
bool StandInGridIter::isValid(int column, int j) {
    if (column < 0 || column >= rowLength_) return false;
    const int* entries = row(j);
    if (!entries) return false;
    const int point = entries[column];
    return point > 0 && (!mask_ || mask_->isSet(point));
}
