#pragma once
// ScanHandler::GridBuilder turns the lines of a LineProcessor into depth
// grids: it cuts the lines into runs whose scan planes point roughly the
// same way (within the maximum view deviation of a reference line), zips
// every pair of consecutive lines of a run into triangles (long edges
// dropped) and rasterises them into a grid over the run's frame (u along the
// lines, v across them, w the mean view direction), keeping the nearest
// depth per cell. Every run becomes a GridPiece: the points of its filled
// cells with their (row, column) and the two grid axes. A grid side is at
// most 2048 cells: the cell size grows when a run is larger. Each line is
// deleted right after it was meshed.
//
// ScanHandler::GridPiece owns its points (3 floats each) and cells (row,
// column); an axis's offset is the coordinate of cell index 0 along it.
// Points and offsets are relative to the piece's origin, the origin of the
// lines it was made of (every line of the processor shares one).

#include <memory>
#include <vector>

#include "grid/line_processor.h"
#include "grid/line_zipper.h"

namespace ScanHandler {

class GridPiece {
public:
    struct Axis {
        float direction[3] = {0, 0, 0};
        float cellSize = 0;
        float offset = 0;
    };

    GridPiece(std::vector<float> points, std::vector<int> cells);

    // The arrays, which the caller then owns (the piece's become empty).
    std::vector<float> takePoints() { return std::move(points_); }
    std::vector<int> takeCells() { return std::move(cells_); }
    int pointCount() const { return pointCount_; }
    const float* points() const { return points_.data(); }
    const int* cells() const { return cells_.data(); }
    // False and zeros when the direction is zero.
    bool rowAxis(float* direction, float& cellSize, float& offset) const;
    bool columnAxis(float* direction, float& cellSize, float& offset) const;
    void setRowAxis(const float* direction, float cellSize, float offset);
    void setColumnAxis(const float* direction, float cellSize, float offset);
    // The origin the points and the axes' offsets are relative to.
    void setOrigin(const double* origin);
    const double* origin() const { return origin_; }

private:
    std::vector<float> points_;
    std::vector<int> cells_;
    int pointCount_ = 0;
    Axis row_;
    Axis column_;
    double origin_[3] = {0, 0, 0};
};

class GridBuilder {
public:
    explicit GridBuilder(LineProcessor* processor) : processor_(processor) {}

    void setCellSize(float size);
    void setMaxEdgeLength(float length) { maxEdge_ = length; }
    void setMaxViewDeviation(float radians) { maxDeviation_ = radians; }
    float cellSize() const { return cellSize_; }

    // False when no line has a valid plane normal or a run has no usable
    // frame; pieces made before stay. A grid whose memory cannot be had
    // raises std::bad_alloc, which ends the command as running out of
    // memory does everywhere.
    bool build();

    int pieceCount() const { return static_cast<int>(pieces_.size()); }
    GridPiece* piece(int i) const;
    // The caller then owns piece i; its slot becomes null.
    GridPiece* takePiece(int i);

private:
    bool splitRuns();
    bool runFrame();
    void runBounds();
    bool rasterRun(int run);
    void rasterTriangle(const float* a, const float* b, const float* c);
    void toGrid(const float* p, float* g) const;
    void fromGrid(float x, float y, float z, float* p) const;

    LineProcessor* processor_;
    float cellSize_ = 0.001f;
    float maxEdge_ = 0.002f;
    float maxDeviation_ = 0.7853982f;
    std::vector<int> runs_;
    int first_ = 0;
    int end_ = 0;
    float u_[3] = {0, 0, 0};
    float v_[3] = {0, 0, 0};
    float w_[3] = {0, 0, 0};
    float min_[3] = {0, 0, 0};
    float max_[3] = {0, 0, 0};
    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> depth_;  // rows_ × columns_
    std::vector<std::unique_ptr<GridPiece>> pieces_;
    LineZipper zipper_;
};

}  // namespace ScanHandler
