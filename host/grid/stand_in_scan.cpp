#include "host/grid/stand_in_scan.h"

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"

namespace {

constexpr int kRowStep[4] = {-1, 0, 1, 0};
constexpr int kColumnStep[4] = {0, 1, 0, -1};

}  // namespace

StandInScan::StandInScan() : points_(new FloatPArray(16)), grid_(new NaxGridArray) {
    grid_->addRef();
}

StandInScan::~StandInScan() {
    grid_->release();
}

bool StandInScan::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScan*>(this), IScan::kInterfaceName);
}

IRealPArray* StandInScan::points() {
    return points_.get();
}

INaxGridArray* StandInScan::grid() {
    return grid_;
}

int StandInScan::pointCount() {
    return points_->size();
}

int StandInScan::addPoint(int row, int column, const NaxVector& position, bool valid) {
    const int index = points_->append(position);
    grid_->set(index, NaxGridPoint(row, column));
    if (grid_->size() < index) grid_->setSize(index);
    if (valid) valid_.set(index);
    if (mappedCells_ == index - 1) {
        cells_[NaxGridPoint(row, column).packed()] = index;
        mappedCells_ = index;
    }
    return index;
}

void StandInScan::setNormals(IRealPArray* normals) {
    normals_ = normals;
}

void StandInScan::refreshCells() {
    cells_.clear();
    const int n = grid_->size();
    for (int i = 1; i <= n; ++i)
        cells_[grid_->at(i).packed()] = i;
    mappedCells_ = n;
}

int StandInScan::pointAt(int row, int column) {
    if (mappedCells_ != grid_->size()) refreshCells();
    if (row < -32768 || row > 32767 || column < -32768 || column > 32767) return 0;
    const auto it = cells_.find(NaxGridPoint(row, column).packed());
    return it == cells_.end() ? 0 : it->second;
}

int StandInScan::hasPointAt(const NaxGridPoint& cell, const BitVector* mask) {
    const int p = pointAt(cell.row, cell.col);
    return p > 0 && (!mask || mask->isSet(p)) ? p : 0;
}

int StandInScan::neighbour(int point, int direction, int flag) {
    if (point < 1 || point > grid_->size() || direction < 0 || direction > 3) return 0;
    const NaxGridPoint cell = grid_->at(point);
    const int q = pointAt(cell.row + kRowStep[direction], cell.col + kColumnStep[direction]);
    if (q <= 0) return 0;
    return flag == 0 && !valid_.isSet(q) ? 0 : q;
}

void StandInScan::edgeEndPoints(int edge, int* first, int* second) {
    const int p = edgePoint(edge);
    const int across = p > 0 ? neighbour(p, (edge & 7) / 2, 0) : 0;
    if (first) *first = p;
    if (second) *second = across > 0 ? across : p;
}

bool StandInScan::pointsInState(BitVector& out, int state, int mode) {
    state = pointState(state);
    BitVector members;
    switch (state) {
        case kAllPoints:
            members.setAll(pointCount());
            break;
        case kValidPoints:
            members = valid_;
            break;
        case kSelectedPoints:
            members = selection_;
            break;
        default:
            return false;
    }
    if (mode == 0)
        out = members;
    else
        out |= members;
    return true;
}
