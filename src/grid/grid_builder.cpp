/*
 * Meshes scan lines into depth grids, one piece per run. build has splitRuns set the run borders,
 * then takes each run through runFrame, runBounds and rasterRun. That order matters, because
 * toGrid and fromGrid use the axes, minima and cell size left in the members by the earlier steps.
 * The lines are consumed on the way: rasterRun takes them from the processor and deletes them as
 * it goes.
 */
#include "grid/grid_builder.h"

#include <cmath>
#include <utility>

namespace ScanHandler {

// The count is read from the member, as the parameter has been moved from by then; this relies on
// points_ being declared before pointCount_. It keeps its value after takePoints.
GridPiece::GridPiece(std::vector<float> points, std::vector<int> cells)
    : points_(std::move(points)),
      cells_(std::move(cells)),
      pointCount_(static_cast<int>(points_.size() / 3)) {}

namespace {

bool readAxis(const GridPiece::Axis& axis, float* direction, float& cellSize, float& offset) {
    // An Axis starts with a zero direction, so this also covers an axis that was not set.
    if (lengthSquared3(axis.direction) == 0) {
        direction[0] = direction[1] = direction[2] = 0;
        cellSize = offset = 0;
        return false;
    }
    copy3(direction, axis.direction);
    cellSize = axis.cellSize;
    offset = axis.offset;
    return true;
}

void writeAxis(GridPiece::Axis& axis, const float* direction, float cellSize, float offset) {
    copy3(axis.direction, direction);
    axis.cellSize = cellSize;
    axis.offset = offset;
}

}  // namespace

bool GridPiece::rowAxis(float* direction, float& cellSize, float& offset) const {
    return readAxis(row_, direction, cellSize, offset);
}
bool GridPiece::columnAxis(float* direction, float& cellSize, float& offset) const {
    return readAxis(column_, direction, cellSize, offset);
}
void GridPiece::setRowAxis(const float* direction, float cellSize, float offset) {
    writeAxis(row_, direction, cellSize, offset);
}
void GridPiece::setColumnAxis(const float* direction, float cellSize, float offset) {
    writeAxis(column_, direction, cellSize, offset);
}
void GridPiece::setOrigin(const double* origin) {
    for (int k = 0; k < 3; ++k)
        origin_[k] = origin[k];
}

void GridBuilder::setCellSize(float size) {
    // The size is a divisor later on, so its sign is dropped and it is kept at 1e-6 or more:
    // -0.002 becomes 0.002 and 0 becomes 1e-6.
    size = std::fabs(size);
    cellSize_ = size < 1e-6f ? 1e-6f : size;
}

GridPiece* GridBuilder::piece(int i) const {
    return i >= 0 && i < pieceCount() ? pieces_[static_cast<size_t>(i)].get() : nullptr;
}

GridPiece* GridBuilder::takePiece(int i) {
    // The slot itself stays, so the indices of the other pieces do not shift.
    return i >= 0 && i < pieceCount() ? pieces_[static_cast<size_t>(i)].release() : nullptr;
}

// Gathers the reference lines behind a leading 0, then turns them into borders halfway between
// neighbouring references. References 0, 10 and 30 of 50 lines give 0, 0, 10, 30 and end as 0, 5,
// 20, 50, which makes three runs.
bool GridBuilder::splitRuns() {
    runs_.assign(1, 0);
    const int n = processor_->lineCount();
    const float limit = std::cos(maxDeviation_);
    const float* reference = nullptr;
    for (int k = 0; k < n; ++k) {
        const LineBuffer* line = processor_->line(k);
        if (!line) continue;
        const float* normal = line->plane().normal;
        if (!reference) {
            if (isUnitVector(normal)) {
                reference = normal;
                runs_.push_back(k);
            }
            continue;
        }
        // The comparison is with the reference, not with the previous line, so a slow drift also
        // starts a new run once it adds up. The length test passes over lines without a usable
        // normal.
        if (lengthSquared3(normal) > 0.5f && dot3(normal, reference) < limit) {
            reference = normal;
            runs_.push_back(k);
        }
    }
    if (!reference) return false;
    const int count = static_cast<int>(runs_.size());
    // Going upwards is essential: entry k + 1 must still hold its reference line when entry k is
    // computed.
    for (int k = 1; k <= count - 2; ++k)
        runs_[static_cast<size_t>(k)] =
            (runs_[static_cast<size_t>(k)] + runs_[static_cast<size_t>(k + 1)]) / 2;
    runs_.back() = n;
    return true;
}

bool GridBuilder::build() {
    if (!processor_ || !splitRuns()) return false;
    const int runCount = static_cast<int>(runs_.size()) - 1;
    pieces_.clear();
    // The slots start null and are filled run by run, so after a failure pieceCount still includes
    // the runs that were not made.
    pieces_.resize(static_cast<size_t>(runCount));
    for (int r = 0; r < runCount; ++r) {
        first_ = runs_[static_cast<size_t>(r)];
        end_ = runs_[static_cast<size_t>(r + 1)] + (r + 1 < runCount ? 1 : 0);
        if (!runFrame()) return false;
        runBounds();
        if (!rasterRun(r)) return false;
    }
    return true;
}

bool GridBuilder::runFrame() {
    float w[3] = {0, 0, 0}, u[3] = {0, 0, 0};
    for (int k = first_; k < end_; ++k) {
        const LineBuffer* line = processor_->line(k);
        if (!line) continue;
        add3(w, w, line->viewDirection());
        if (line->hasLineDirection()) add3(u, u, line->lineDirection());
    }
    normalize3(w);
    normalize3(u);
    float along[3];
    // Removing the part of u that lies along w makes the two perpendicular, so that v, their cross
    // product, completes an orthonormal frame. fromGrid depends on this to undo toGrid.
    scale3(along, w, dot3(u, w));
    subtract3(u, u, along);
    normalize3(u);
    // A usable axis has length 1 here. The members are written only after this test, so a failed
    // run leaves the previous frame in place.
    if (lengthSquared3(w) < 0.5f || lengthSquared3(u) < 0.5f) return false;
    copy3(w_, w);
    copy3(u_, u);
    cross3(v_, w_, u_);
    return true;
}

void GridBuilder::runBounds() {
    for (int a = 0; a < 3; ++a) {
        min_[a] = FLT_MAX;
        max_[a] = -FLT_MAX;
    }
    const float* axes[3] = {u_, v_, w_};
    for (int k = first_; k < end_; ++k) {
        const LineBuffer* line = processor_->line(k);
        if (!line) continue;
        for (int i = 0; i < line->count(); ++i)
            for (int a = 0; a < 3; ++a) {
                const float c = dot3(line->point(i), axes[a]);
                min_[a] = minFloat(min_[a], c);
                max_[a] = maxFloat(max_[a], c);
            }
    }
    const float extent = maxFloat(max_[0] - min_[0], max_[1] - min_[1]);
    // An extent of 8 with cells of 0.001 exceeds 2.048, so the cells grow to 8 / 2048 =
    // 0.00390625. The larger size stays in force for the runs that follow.
    if (cellSize_ * 2048 < extent) cellSize_ = extent / 2048;
}

void GridBuilder::toGrid(const float* p, float* g) const {
    // The half cell puts the minimum at 0.5 instead of on the grid's edge. With minimum 0 and
    // cells of 0.001, coordinate 0.0025 lands on 3. Depth stays in its own unit.
    g[0] = (dot3(p, u_) - min_[0] + cellSize_ / 2) / cellSize_;
    g[1] = (dot3(p, v_) - min_[1] + cellSize_ / 2) / cellSize_;
    g[2] = dot3(p, w_);
}

void GridBuilder::fromGrid(float x, float y, float z, float* p) const {
    const float a = x * cellSize_ + min_[0] - cellSize_ / 2;
    const float b = y * cellSize_ + min_[1] - cellSize_ / 2;
    for (int k = 0; k < 3; ++k)
        p[k] = a * u_[k] + b * v_[k] + z * w_[k];
}

bool GridBuilder::rasterRun(int run) {
    if (first_ >= end_) return true;  // an empty run gives an empty piece
    // An extent of ten cells gives 12 columns, while its largest grid coordinate is 10.5. The
    // extra 0.1 absorbs rounding in the division.
    const float columns = std::floor((max_[0] - min_[0]) / cellSize_ + 2.1f);
    const float rows = std::floor((max_[1] - min_[1]) / cellSize_ + 2.1f);
    // Written as a negation so that a NaN fails as well. Lines without points leave the minima
    // above the maxima and are refused here, before the casts to int.
    if (!(columns >= 1 && rows >= 1 && columns * rows < 1e9f)) return false;
    columns_ = static_cast<int>(columns);
    rows_ = static_cast<int>(rows);
    // Memory that cannot be had goes to the out-of-memory path of the
    // command (std::bad_alloc), as everywhere else.
    std::vector<float>(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), FLT_MAX)
        .swap(depth_);
    // The origin of the run's lines, taken before they go.
    double lineOrigin[3] = {0, 0, 0};
    for (int k = first_; k < end_; ++k)
        if (const LineBuffer* line = processor_->line(k)) {
            for (int c = 0; c < 3; ++c)
                lineOrigin[c] = line->origin()[c];
            break;
        }
    for (int k = first_; k <= end_ - 2; ++k) {
        LineBuffer* a = processor_->line(k);
        LineBuffer* b = processor_->line(k + 1);
        // A taken line leaves a null slot: that pair has no strip.
        if (a && b && zipper_.setLine(0, a) && zipper_.setLine(1, b) && zipper_.zip()) {
            // This must come before the triangles are read, as it changes which ones are left.
            zipper_.dropLongEdges(maxEdge_);
            int slots[3], indices[3];
            LineBuffer* lines[2] = {a, b};
            for (int t = 0; t < zipper_.triangleCount(); ++t) {
                zipper_.getTriangle(t, slots, indices, nullptr);
                rasterTriangle(lines[slots[0]]->point(indices[0]),
                               lines[slots[1]]->point(indices[1]),
                               lines[slots[2]]->point(indices[2]));
            }
        }
        // Line k has now served in the strips on both its sides. The last line of the range is not
        // taken here, which lets the next run start with it.
        delete processor_->takeLine(k);
    }
    std::vector<float> points;
    std::vector<int> cells;
    size_t filled = 0;
    for (float d : depth_)
        filled += d < FLT_MAX ? 1 : 0;
    points.reserve(3 * filled);
    cells.reserve(2 * filled);
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const float z = depth_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                                   static_cast<size_t>(column)];
            if (z >= FLT_MAX) continue;
            float p[3];
            fromGrid(static_cast<float>(column), static_cast<float>(row), z, p);
            points.insert(points.end(), p, p + 3);
            // Row comes before column, in step with the points: point i has its cell at entries 2i
            // and 2i + 1.
            cells.push_back(row);
            cells.push_back(column);
        }
    auto piece = std::make_unique<GridPiece>(std::move(points), std::move(cells));
    float origin[3];
    // Cell (0, 0) lies half a cell below the minima, so the offsets must come from fromGrid and
    // not from min_.
    fromGrid(0, 0, 0, origin);
    piece->setRowAxis(v_, cellSize_, dot3(v_, origin));
    piece->setColumnAxis(u_, cellSize_, dot3(u_, origin));
    piece->setOrigin(lineOrigin);
    pieces_[static_cast<size_t>(run)] = std::move(piece);
    zipper_.release();
    return true;
}

void GridBuilder::rasterTriangle(const float* a, const float* b, const float* c) {
    float g[3][3];
    toGrid(a, g[0]);
    toGrid(b, g[1]);
    toGrid(c, g[2]);
    // Three swaps sort the corners by row. The edge from 0 to 2 then spans the full height, and
    // the other side is edge 0-1 before the middle corner and edge 1-2 from there on.
    if (g[1][1] < g[0][1]) swap3(g[0], g[1]);
    if (g[2][1] < g[1][1]) swap3(g[1], g[2]);
    if (g[1][1] < g[0][1]) swap3(g[0], g[1]);
    // x and depth on the edge from corner s to corner e at row y.
    auto onEdge = [&](int s, int e, float y, float& x, float& z) {
        // A flat edge would divide by zero; with height 1 its starting corner is used.
        float height = g[e][1] - g[s][1];
        if (height <= 0) height = 1;
        const float t = (y - g[s][1]) / height;
        x = g[s][0] + t * (g[e][0] - g[s][0]);
        z = g[s][2] + t * (g[e][2] - g[s][2]);
    };
    // Only whole rows inside the triangle are visited: a span from 1.2 to 3.7 covers rows 2 and 3.
    const int top = static_cast<int>(std::ceil(g[0][1]));
    const int bottom = static_cast<int>(std::floor(g[2][1]));
    for (int i = top < 0 ? 0 : top; i <= bottom && i < rows_; ++i) {
        const float y = static_cast<float>(i);
        float x0, z0, x1, z1;
        onEdge(0, 2, y, x0, z0);
        if (y < g[1][1])
            onEdge(0, 1, y, x1, z1);
        else
            onEdge(1, 2, y, x1, z1);
        if (x0 == x1) continue;
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(z0, z1);
        }
        float width = x1 - x0;
        if (width <= 0) width = 1;
        const int left = static_cast<int>(std::ceil(x0));
        const int right = static_cast<int>(std::floor(x1));
        for (int j = left < 0 ? 0 : left; j <= right && j < columns_; ++j) {
            const float z = z0 + (static_cast<float>(j) - x0) / width * (z1 - z0);
            float& cell = depth_[static_cast<size_t>(i) * static_cast<size_t>(columns_) +
                                 static_cast<size_t>(j)];
            // Empty cells hold FLT_MAX, so the first hit gets in, and after that the smallest
            // depth along w wins.
            if (z < cell) cell = z;
        }
    }
}

}  // namespace ScanHandler
