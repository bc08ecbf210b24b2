#include "grid/grid_window_neighbourhood.h"

#include <algorithm>

#include "host_api/inax_grid_iter.h"

GridWindowNeighbourhood::GridWindowNeighbourhood(int radius)
    : radius_(std::max(radius, 0)), side_(2 * radius_ + 1) {
    cells_.reserve(static_cast<size_t>(side_) * side_);
    visited_.assign(static_cast<size_t>(side_) * side_, 0);
}

bool GridWindowNeighbourhood::valid(INaxGridIter& window, int r, int c) const {
    if (r < 0 || r >= side_ || c < 0 || c >= side_) return false;
    return window.isValid(centreColumn_ + c - radius_, 2 * radius_ - r);
}

int GridWindowNeighbourhood::collect(INaxGridIter& window, int column) {
    centreColumn_ = column;
    for (int k : cells_)
        visited_[static_cast<size_t>(k)] = 0;
    cells_.clear();
    const int centre = radius_ * side_ + radius_;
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
        enter(r, c - 1, valid(window, r, c - 1) || valid(window, r - 1, c - 1));
        enter(r, c + 1, valid(window, r, c) || valid(window, r - 1, c));
        enter(r - 1, c, valid(window, r - 1, c) || valid(window, r - 1, c - 1));
        enter(r + 1, c, valid(window, r, c) || valid(window, r, c - 1));
    }
    return size();
}
