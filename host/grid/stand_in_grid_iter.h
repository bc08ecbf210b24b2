#pragma once
// The stand-in host's grid window walker (INaxGridIter; see its header for
// the window numbering, columns and validity). At init it orders the cells
// by (row, column) when the grid is not sorted already and indexes the
// first cell of every row, so any grid can be walked; a sorted grid is
// walked in its own order by its own row index, so that binding a walk
// costs one pass over the cells (the sortedness test), not three. Row
// arrays are filled on first use in each window position.

#include <vector>

#include "frame/query_context.h"
#include "host_api/inax_grid_iter.h"

class StandInGridIter : public virtual INaxGridIter {
public:
    static constexpr const char kClassName[] = "StandInGridIter";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool init(INaxGridArray* grid, const BitVector* mask, int rows, int margin, int fillRows,
              int answerValidity) override;
    // The key of a cell: (column - colMin) + (row - rowMin) * columnCount;
    // -1 outside the grid's bounds.
    int cellKey(int row, int column) override;
    void begin(int k0) override { current_ = rowMin_ + k0; }
    bool atEnd(int k1) override { return !grid_ || current_ - k1 > rowMax_; }
    void next(int step) override { current_ += step; }
    const int* row(int j) override;
    bool isValid(int column, int j) override;
    int rowNumber(int j) override { return current_ - j; }
    int rowLength() override { return rowLength_; }

private:
    INaxGridArray* grid_ = nullptr;
    const BitVector* mask_ = nullptr;
    int rows_ = 0;
    int margin_ = 0;
    int rowMin_ = 1;
    int rowMax_ = 0;
    int colMin_ = 1;
    int rowLength_ = 0;
    int current_ = 0;
    bool sorted_ = false;                  // the grid is in (row, column) order
    std::vector<int> order_;               // unsorted: cell indices in that order
    std::vector<int> rowFirst_;            // per grid row: first position in order_ (+ end)
    std::vector<std::vector<int>> cache_;  // per window row: its row array
    std::vector<int> cachedRow_;           // grid row held by each cache entry
};
