/*
 * Gathers the cells connected to a centre cell by a breadth-first fill over a table of valid
 * points. setWindow must run again whenever the window has moved, since collect reads only the
 * table; the accessors for listed cells then describe the latest collect.
 */
#include "grid/grid_window_neighbourhood.h"

#include <algorithm>

#include "host_api/inax_grid_iter.h"

GridWindowNeighbourhood::GridWindowNeighbourhood(int radius)
    : radius_(std::max(radius, 0)), side_(2 * radius_ + 1) {
    cells_.reserve(static_cast<size_t>(side_) * side_);
    visited_.assign(static_cast<size_t>(side_) * side_, 0);
}

void GridWindowNeighbourhood::setWindow(INaxGridIter& window) {
    length_ = window.rowLength();
    valid_.assign(static_cast<size_t>(side_) * static_cast<size_t>(std::max(length_, 0)), 0);
    for (int r = 0; r < side_; ++r) {
        // Flips the row order: for radius 2, r = 0 reads window row 4, r = 4 reads row 0, and the
        // centre stays at 2.
        const int j = 2 * radius_ - r;
        const int* row = window.row(j);
        if (!row) continue;
        int* out = &valid_[static_cast<size_t>(r) * static_cast<size_t>(length_)];
        for (int column = 0; column < length_; ++column)
            if (row[column] > 0 && window.isValid(column, j)) out[column] = row[column];
    }
}

int GridWindowNeighbourhood::validPoint(int k) const {
    return validAt(cell(k) / side_, centreColumn_ + columnOffset(k));
}

int GridWindowNeighbourhood::collect(int column) {
    centreColumn_ = column;
    // Only the cells listed last time carry a mark, so resetting those avoids clearing the whole
    // window for each column.
    for (int k : cells_)
        visited_[static_cast<size_t>(k)] = 0;
    cells_.clear();
    const int centre = radius_ * side_ + radius_;
    // Listed whether or not it holds a valid point, so the result is at least 1.
    cells_.push_back(centre);
    visited_[static_cast<size_t>(centre)] = 1;
    auto enter = [&](int r, int c, bool allowed) {
        if (!allowed || r < 0 || r >= side_ || c < 0 || c >= side_) return;
        const int k = r * side_ + c;
        if (visited_[static_cast<size_t>(k)]) return;
        visited_[static_cast<size_t>(k)] = 1;
        cells_.push_back(k);
    };
    // The list grows while it is walked: every listed cell is expanded once.
    for (size_t next = 0; next < cells_.size(); ++next) {
        const int r = cells_[next] / side_, c = cells_[next] % side_;
        enter(r, c - 1, valid(r, c - 1) || valid(r - 1, c - 1));
        enter(r, c + 1, valid(r, c) || valid(r - 1, c));
        enter(r - 1, c, valid(r - 1, c) || valid(r - 1, c - 1));
        enter(r + 1, c, valid(r, c) || valid(r, c - 1));
    }
    return size();
}
