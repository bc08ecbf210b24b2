#pragma once
// The window neighbourhood of a grid point, shared by the grid smoother and
// the curvature calculator: a flood fill over the (2a + 1) x (2a + 1)
// window of a walk with 2a + 1 rows (INaxGridIter), from the centre cell
// (window row a, the walk's column of the point).
//
// Cells are named by (r, c) within the window: r = 0 is the earliest grid
// row of the window (window row 2a), c = 0 the column a before the centre;
// the cell index is r x (2a + 1) + c. The centre enters the list first.
// From cell (r, c) an unvisited neighbour inside the window is entered,
// marked and listed when one of two cells is valid (INaxGridIter::isValid;
// a cell outside the window counts as not valid):
//   (r, c - 1) when (r, c - 1) or (r - 1, c - 1) is valid;
//   (r, c + 1) when (r, c) or (r - 1, c) is valid;
//   (r - 1, c) when (r - 1, c) or (r - 1, c - 1) is valid;
//   (r + 1, c) when (r, c) or (r, c - 1) is valid.
// A step across the edge between two grid points is thus allowed when one
// of the two quads beside that edge is valid, a quad being named by its
// cell of lowest row and column. The listed cells may be empty.
//
// setWindow reads the rows and the validity of the window at its present
// place once (one isValid per cell); collect then works from that table for
// every column of the middle row.

#include <cstddef>
#include <cstdint>
#include <vector>

class INaxGridIter;

class GridWindowNeighbourhood {
public:
    // For windows of radius a (2a + 1 rows of the walk).
    explicit GridWindowNeighbourhood(int radius);

    // Takes the window's rows and validity at its present place.
    void setWindow(INaxGridIter& window);
    // Collects the neighbourhood of the cell at `column` of the middle window
    // row; answers the number of cells listed.
    int collect(int column);

    int radius() const { return radius_; }
    int size() const { return static_cast<int>(cells_.size()); }
    // Listed cell k: its index r x (2a + 1) + c (above).
    int cell(int k) const { return cells_[static_cast<size_t>(k)]; }
    // Its column and row offsets from the centre (-a .. a each).
    int columnOffset(int k) const { return cell(k) % side_ - radius_; }
    int rowOffset(int k) const { return cell(k) / side_ - radius_; }
    // The valid point in listed cell k, 0 when it holds none.
    int validPoint(int k) const;
    // The valid point at `column` of the middle row, 0 for none.
    int centrePoint(int column) const { return validAt(radius_, column); }

private:
    // The valid point in window cell r (0 earliest) at walk column `column`.
    int validAt(int r, int column) const {
        if (column < 0 || column >= length_) return 0;
        return valid_[static_cast<size_t>(r) * static_cast<size_t>(length_) +
                      static_cast<size_t>(column)];
    }
    bool valid(int r, int c) const {
        return r >= 0 && r < side_ && c >= 0 && c < side_ &&
               validAt(r, centreColumn_ + c - radius_) > 0;
    }

    int radius_;
    int side_;
    int length_ = 0;
    int centreColumn_ = 0;
    // Per window cell r (earliest row first) and walk column: the valid
    // point, 0 for none.
    std::vector<int> valid_;
    std::vector<int> cells_;
    std::vector<uint8_t> visited_;
};
