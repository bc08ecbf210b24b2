/*
 * Keeps a scan as parallel arrays of positions, grid cells and optional normals, indexed from 1,
 * with bit sets saying which points are data, valid or selected. Lookups by cell use a map built
 * on demand from the data points; clearing mapValid_ makes the next lookup rebuild it. Points
 * leave by dropping out of the sets and stay in the arrays until canonicalize compacts, sorts and
 * renumbers everything. known_ marks how many array points have been taken in, so adoptAppended
 * can find those appended directly to the arrays. Copies and swaps treat contents and frame
 * separately.
 */
#include "host/grid/stand_in_scan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

#include "data/grid/nax_grid_array_gather.h"
#include "data/io/bin_input.h"
#include "data/points/typed_p_arrays.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_grid_locator.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host/grid/stand_in_sphere_locator.h"
#include "host/grid/swap_point_arrays.h"
#include "host/io/cloud_placement.h"
#include "host/io/ply_format.h"
#include "host/io/ptx_format.h"
#include "host/io/scan_input.h"
#include "host/io/source_file.h"
#include "host/points/stand_in_point_extra_info.h"

namespace {

// A dense cell table may hold this many cells per point (plus a fixed
// allowance) before the hash map is used instead.
constexpr long long kDenseCellsPerPoint = 4;
// A scan of 1000 points may use a table of up to 4 * 1000 + 65536 = 69536 cells, so small scans
// get one even when thinly filled.
constexpr long long kDenseAllowance = 1 << 16;

// The scans made so far: the source number of the next one.
std::atomic<int> scansMade{0};

// Pairs of neighbouring cells measured by distanceScale.
constexpr int kScaleSample = 4096;

}  // namespace

// The atomic pre-increment gives the first scan source number 1, and scans made on different
// threads get different numbers.
StandInScan::StandInScan()
    : points_(new FloatPArray(16)),
      grid_(new NaxGridArray),
      sourceId_(++scansMade),
      sphereAngles_(std::make_shared<SphereAngleCache>(this)) {
    // Must follow the initialisers: both sphere locators made here share sphereAngles_.
    setScanType(kFromCentre);
}

StandInScan::~StandInScan() {
    // A locator held beyond the scan answers no angles.
    sphereAngles_->detach();
}

bool StandInScan::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScan*>(this), IScan::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, static_cast<INaxProgressObject*>(this),
                                              flag);
}

// ---- building ---------------------------------------------------------------

int StandInScan::addPoint(int row, int column, const NaxVector& position, bool valid) {
    // The append decides the index, and the cell and the set bits are stored under the same
    // number. Raising known_ keeps adoptAppended from taking the point in a second time.
    const int index = points_->append(position);
    grid_->set(index, NaxGridPoint(row, column));
    if (grid_->size() < index) grid_->setSize(index);
    data_.set(index);
    if (valid) valid_.set(index);
    known_ = std::max(known_, index);
    mapValid_ = false;
    return index;
}

bool StandInScan::setData(RealPArray* points, INaxGridArray* grid) {
    // Refused before anything changes, so a failed call leaves the scan as it was.
    if (!points || !grid || points->size() != grid->size()) return false;
    IPtr<RealPArray> heldPoints(points);
    IPtr<INaxGridArray> heldGrid(grid);
    void* found = nullptr;
    grid->queryInterface(NaxGridArray::kClassName, &found, false);
    if (found) {
        // A grid that is already a NaxGridArray is shared with the caller, not copied; any other
        // implementation is copied cell by cell into a new one through a full mask.
        grid_ = static_cast<NaxGridArray*>(found);
    } else {
        BitVector all(grid->size());
        all.setAll(grid->size());
        grid_ = new NaxGridArray(*grid, all);
    }
    points_ = points;
    normals_.release();
    for (BitVector* set : allSets())
        set->clearAll();
    // The sets are now empty but known_ covers all the new points, so adoptAppended will not claim
    // them. They become data through makeAllValid or a later change to the sets.
    known_ = points->size();
    mapValid_ = false;
    return true;
}

void StandInScan::makeAllValid() {
    data_.setAll(pointCount());
    valid_.setAll(pointCount());
    known_ = pointCount();
}

void StandInScan::setNormals(RealPArray* normals) {
    normals_ = normals;
}

// Tries the array's own colour support first; when that declines, attaches a separate store, sized
// to the points already present. The answer is what the array then reports.
bool StandInScan::ensureColors() {
    if (points_->colorsInUse()) return true;
    if (points_->enableColors(true)) return true;
    auto* store = new StandInPointExtraInfo();
    points_->setColorInfo(store);
    store->resize(points_->size());
    return points_->colorsInUse();
}

void StandInScan::setScanType(int type) {
    // Any value other than kFromCentre counts as kAlongDirection. That type starts without
    // locators, which makePlanarLocators supplies, so changing the type discards planar ones made
    // earlier.
    scanType_ = type == kFromCentre ? kFromCentre : kAlongDirection;
    if (scanType_ == kFromCentre) {
        locator_ = new StandInSphereLocator(sphereAngles_, false);
        second_ = new StandInSphereLocator(sphereAngles_, true);
    } else {
        locator_.release();
        second_.release();
    }
}

bool StandInScan::setDirection(const NaxVector& direction) {
    const double length = direction.length();
    // Written as a negated comparison so that a NaN length is refused along with zero. On refusal
    // the old direction stays; (0, 0, 2) is stored as (0, 0, 1).
    if (!(length > 0) || !std::isfinite(length)) return false;
    direction_ = direction / length;
    return true;
}

bool StandInScan::makePlanarLocators() {
    if (scanType_ != kAlongDirection) return false;
    locator_ = new StandInGridLocator(INaxGridLocator::kPlanar);
    second_ = new StandInGridLocator(INaxGridLocator::kPlanar);
    return true;
}

// Expects the arrays, valid_ and selection_ to be in the sampled numbering already, while `kept`
// and others_ still use the old one. Kept points are numbered in ascending order: kept {2, 5, 7}
// maps 2 to 1, 5 to 2 and 7 to 3.
void StandInScan::takeSampling(const BitVector& kept) {
    const int n = pointCount();
    NaxMM::IntArray map(kept.lastIndex() + 2);
    int next = 0;
    kept.forEachMember(1, [&](int old) {
        map.set(old, ++next);
        return true;
    });
    // The sampled scan's points are the sampler's valid ones: a block's
    // other corners stay in the arrays only to be dropped, so they leave the
    // scan with the rest (canonicalize), and every count, selection,
    // deletion, save and writer sees one set.
    data_.setAll(n);
    data_ &= valid_;
    for (BitVector& set : others_) {
        BitVector moved(n);
        set.forEachMember(1, [&](int old) {
            // The map ends at the last kept point, so the walk stops before reading past it;
            // members come in ascending order and none beyond it was kept.
            if (old > kept.lastIndex()) return false;
            if (kept.isSet(old) && map.get(old) <= n) moved.set(map.get(old));
            return true;
        });
        moved &= data_;
        set.swap(moved);
    }
    valid_ &= data_;
    selection_ &= data_;
    mapValid_ = false;
}

void StandInScan::takeResampling() {
    // Resampled points have no old counterpart, so every one becomes valid and the old selections,
    // whose indices would name other points, are emptied.
    const int n = pointCount();
    data_.setAll(n);
    valid_ = data_;
    selection_.clearAll();
    for (BitVector& set : others_)
        set.clearAll();
    mapValid_ = false;
    recomputeNormals();
}

void StandInScan::recomputeNormals() {
    if (!normals_) return;
    // Only trims normals beyond the points; a shorter array is not lengthened here. The calculator
    // then writes into the scan's own array.
    normals_->setSize(std::min(normals_->size(), pointCount()));
    StandInGridNormalCalculator calculator;
    calculator.setScan(this);
    calculator.setOutput(normals_.get());
    calculator.compute();
}

// Builds the cell map in two passes: the first finds the rectangle of cells the data points span,
// the second enters each point. When two data points share a cell, the one with the higher index
// wins.
void StandInScan::refreshCells() {
    const int n = pointCount();
    int rowMin = 0, rowMax = -1, colMin = 0, colMax = -1;
    bool any = false;
    for (int i = 1; i <= n; ++i) {
        if (!data_.isSet(i)) continue;
        const NaxGridPoint cell = grid_->at(i);
        if (!any) {
            rowMin = rowMax = cell.row;
            colMin = colMax = cell.col;
            any = true;
        }
        rowMin = std::min<int>(rowMin, cell.row);
        rowMax = std::max<int>(rowMax, cell.row);
        colMin = std::min<int>(colMin, cell.col);
        colMax = std::max<int>(colMax, cell.col);
    }
    const long long rows = any ? rowMax - rowMin + 1 : 0;
    const long long columns = any ? colMax - colMin + 1 : 0;
    // Compares the rectangle's area with the allowance. Ten points spread over 1000 by 1000 cells
    // would need 1000000 entries against a limit of 65576, so they go into the hash map.
    dense_ = rows * columns <= kDenseCellsPerPoint * n + kDenseAllowance;
    mapRowMin_ = rowMin;
    mapColMin_ = colMin;
    mapRows_ = static_cast<int>(rows);
    mapColumns_ = static_cast<int>(columns);
    cells_.clear();
    if (dense_) {
        // Zero stands for an empty cell, which works because points are numbered from 1.
        table_.assign(static_cast<size_t>(rows * columns), 0);
    } else {
        table_.clear();
        table_.shrink_to_fit();
    }
    for (int i = 1; i <= n; ++i) {
        if (!data_.isSet(i)) continue;
        const NaxGridPoint cell = grid_->at(i);
        if (dense_) {
            // Row-major offset from the rectangle's corner: with rowMin 10, colMin 5 and 20
            // columns, cell (12, 8) falls at 2 * 20 + 3 = 43.
            table_[static_cast<size_t>(cell.row - rowMin) * static_cast<size_t>(columns) +
                   static_cast<size_t>(cell.col - colMin)] = i;
        } else {
            cells_[cell.packed()] = i;
        }
    }
    mappedSize_ = n;
    mapValid_ = true;
    // Counts rebuilds, and so serves as the stamp that cellMapStamp hands out.
    ++cellMaps_;
}

int StandInScan::cellMapStamp() {
    // Brings the map up to date first, so a caller holding an equal stamp knows the map has not
    // been rebuilt since. Points dropped from data_ alone do not change the stamp.
    ensureCells();
    return cellMaps_;
}

void StandInScan::ensureCells() {
    // The size comparison catches points appended to or cut from the array without mapValid_ being
    // cleared. A cell changed in place is not noticed, so whoever does that must clear the flag.
    if (!mapValid_ || mappedSize_ != pointCount()) refreshCells();
}

int StandInScan::pointAt(int row, int column) {
    ensureCells();
    return mappedPointAt(row, column);
}

// Does no refresh, so ensureCells must have run since the last change; in return, several lookups
// can share one check.
int StandInScan::mappedPointAt(int row, int column) const {
    int p = 0;
    if (dense_) {
        const int r = row - mapRowMin_;
        const int c = column - mapColMin_;
        if (r < 0 || r >= mapRows_ || c < 0 || c >= mapColumns_) return 0;
        p = table_[static_cast<size_t>(r) * static_cast<size_t>(mapColumns_) +
                   static_cast<size_t>(c)];
    } else {
        // Packed keys are formed only from rows and columns that fit 16 signed bits; outside that
        // range there is no point to find.
        if (row < -32768 || row > 32767 || column < -32768 || column > 32767) return 0;
        const auto it = cells_.find(NaxGridPoint(row, column).packed());
        if (it != cells_.end()) p = it->second;
    }
    // Points that left the scan keep their cells until the canonical form.
    return p > 0 && data_.isSet(p) ? p : 0;
}

NaxVector StandInScan::position(int point) const {
    // Zero or a negative index, the usual answer for no point, gives the origin. There is no upper
    // check, so the caller keeps the index within the count.
    double xyz[3] = {0, 0, 0};
    if (point > 0) points_->getDoubles(point, xyz);
    return NaxVector(xyz[0], xyz[1], xyz[2]);
}

// ---- canonical form and snapshots ----------------------------------------------

std::vector<BitVector*> StandInScan::allSets() {
    // The order is fixed because swapContents pairs the sets of two scans by their place in this
    // list.
    std::vector<BitVector*> sets = {&data_, &valid_, &selection_};
    for (BitVector& set : others_)
        sets.push_back(&set);
    sets.push_back(&leftValid_);
    return sets;
}

int StandInScan::dataCount() const {
    return data_.getNumSet();
}

bool StandInScan::needsCanonicalForm() const {
    // Canonical means that every array element is a data point and that the cells are in sorted
    // order.
    return dataCount() != pointCount() || !grid_->isSorted();
}

namespace {

// Reorders a point array by `order` (element i becomes the one at
// order[i]), asking `stop` as it goes; false once it answered true, the
// positions then in no useful order. Colours follow the positions.
template <class T>
bool permuteTyped(RealPointArray<T>& points, const INaxGridArray::IndexArray& order,
                  const std::function<bool()>& stop) {
    NaxMM::Array<T>& store = points.storage();
    // Element 0 of the order is unused, hence the - 1: an order of size 6 describes five points.
    const int n = std::min(order.size() - 1, points.size());
    if (!gatherCyclesUnless<T>(
            n, order, [&](int i) { return store.get(i); },
            [&](int i, const T& p) { store.set(i, p); }, stop))
        return false;
    // Asked once more before the colours, whose permutation runs to its end once begun.
    if (stop()) return false;
    if (INaxPointExtraInfo* colours = points.colorInfo()) colours->permute(order, points.size());
    return true;
}

bool permutePoints(RealPArray& points, const INaxGridArray::IndexArray& order,
                   const std::function<bool()>& stop) {
    // The two known layouts are reordered with stops along the way. Any other array goes through
    // its own permute, which cannot be interrupted, so `stop` is asked just once beforehand.
    if (auto* typed = dynamic_cast<RealPointArray<DoublePoint>*>(&points))
        return permuteTyped(*typed, order, stop);
    if (auto* typed = dynamic_cast<RealPointArray<FloatPoint>*>(&points))
        return permuteTyped(*typed, order, stop);
    if (stop()) return false;
    points.permute(order);
    return true;
}

}  // namespace

// Compacts first, then sorts, and renumbers the sets last. On a false answer the arrays may
// already have changed while the sets keep the old numbers, so the caller must not go on using
// this scan's contents.
bool StandInScan::canonicalize(const std::function<bool()>& stop) {
    const int n = pointCount();
    if (!needsCanonicalForm()) return true;
    const std::function<bool()> never = [] { return false; };
    // An empty function object would throw when called, so a missing `stop` is replaced by one
    // that answers false.
    const std::function<bool()>& stopped = stop ? stop : never;
    BitVector kept(n);
    kept.setAll(n);
    kept &= data_;
    const int k = kept.getNumSet();
    // compacted[old] = the old point's index after dropping the others.
    NaxMM::IntArray map(n + 1);
    int next = 0;
    // With five points of which the second is gone, the map reads 1, 0, 2, 3, 4; a 0 marks a
    // dropped point.
    for (int i = 1; i <= n; ++i)
        map.set(i, kept.isSet(i) ? ++next : 0);
    if (k < n) {
        points_->keep(kept);
        if (normals_) normals_->keep(kept);
        grid_->keep(kept);
    }
    if (stopped()) return false;
    if (!grid_->isSorted()) {
        std::unique_ptr<INaxGridArray::IndexArray> order(grid_->sortPermutation());
        if (stopped() || !permutePoints(*points_, *order, stopped)) return false;
        if (normals_ && !permutePoints(*normals_, *order, stopped)) return false;
        if (!grid_->permuteUnless(*order, stopped)) return false;
        // The order says which compacted point comes to place j, but the sets need the opposite
        // direction. If the order lists 3, 1, 2, 4, the inverse sends 3 to 1, 1 to 2, 2 to 3 and 4
        // to 4.
        NaxMM::IntArray inverse(k + 1);
        for (int j = 1; j <= k; ++j)
            inverse.set(order->get(j), j);
        // Chains both steps into one map from old to final index: old point 4 was compacted to 3
        // and is now sorted to 1. Dropped points keep their 0.
        for (int i = 1; i <= n; ++i)
            if (map.get(i) > 0) map.set(i, inverse.get(map.get(i)));
    }
    if (stopped()) return false;
    for (BitVector* set : allSets()) {
        // Stray members beyond the points name nothing.
        if (set->lastIndex() > n) set->clearBits(n + 1, set->lastIndex());
        set->applyIndexMap(map);
    }
    // All remaining points are data, so nothing counts as newly appended afterwards.
    known_ = k;
    mapValid_ = false;
    return true;
}

void StandInScan::copyContentsInto(StandInScan& copy) const {
    // Gives the copy arrays of its own, so later edits to either scan leave the other alone.
    // Centre, axes and directions are not included; copyFrameInto carries those.
    copy.points_ = points_->copy(true);
    copy.grid_ = new NaxGridArray(*grid_);
    if (normals_)
        copy.normals_ = normals_->copy(true);
    else
        copy.normals_.release();
    copy.data_ = data_;
    copy.valid_ = valid_;
    copy.selection_ = selection_;
    for (int k = 0; k < kOtherSets; ++k)
        copy.others_[k] = others_[k];
    copy.leftValid_ = leftValid_;
    copy.record_->values() = record_->values();
    copy.known_ = known_;
    copy.mapValid_ = false;
}

bool StandInScan::pageIn() {
    // The points stay in memory, so there is nothing to load; the call is merely counted and
    // succeeds, as in releasePages.
    ++pageIns_;
    return true;
}

bool StandInScan::releasePages() {
    ++releases_;
    return true;
}

void StandInScan::copyFrameInto(StandInScan& copy) const {
    copy.centre_ = centre_;
    copy.centreAssumed_ = centreAssumed_;
    copy.axes_ = axes_;
    copy.direction_ = direction_;
    copy.sourceTransform_ = sourceTransform_;
}

void StandInScan::swapFrame(StandInScan& other) {
    std::swap(centre_, other.centre_);
    std::swap(centreAssumed_, other.centreAssumed_);
    std::swap(axes_, other.axes_);
    std::swap(direction_, other.direction_);
    std::swap(sourceTransform_, other.sourceTransform_);
}

// Moves positions and the centre as points, and normals, axes and the viewing direction as
// directions. sourceTransform_ is left to the callers, which treat it differently.
void StandInScan::transformBy(const Matrix4& transform) {
    const int n = points_->size();
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        points_->get(i, p);
        points_->set(i, placedPoint(transform, p));
    }
    const auto turned = [&](const NaxVector& v) { return placedDirection(transform, v); };
    if (normals_)
        for (int i = 1; i <= normals_->size(); ++i) {
            NaxVector v;
            normals_->get(i, v);
            normals_->set(i, turned(v));
        }
    centre_ = placedPoint(transform, centre_);
    // The scanner's axes are the columns of axes_, so each is gathered down the rows, turned, and
    // written back the same way.
    const NaxVector axes[3] = {turned(NaxVector(axes_[0][0], axes_[1][0], axes_[2][0])),
                               turned(NaxVector(axes_[0][1], axes_[1][1], axes_[2][1])),
                               turned(NaxVector(axes_[0][2], axes_[1][2], axes_[2][2]))};
    for (int c = 0; c < 3; ++c) {
        axes_[0][c] = axes[c].x;
        axes_[1][c] = axes[c].y;
        axes_[2][c] = axes[c].z;
    }
    direction_ = turned(direction_);
    // The planes were fitted to the positions before the move.
    linePlanes_ = false;
    mapValid_ = false;
}

void StandInScan::holdPointsInDoubles() {
    // Does nothing when the points are already doubles. Near 1000000 neighbouring float values lie
    // 0.0625 apart, so placing a scan far from the origin in floats would visibly round it.
    if (!points_ || dynamic_cast<DoublePArray*>(points_.get())) return;
    points_ = IPtr<RealPArray>(new DoublePArray(*points_));
}

void StandInScan::bakePlacement(const Matrix4& placement) {
    // Widening comes before the transform, since digits lost to rounding in floats could not be
    // recovered later. The placement is then also composed into sourceTransform_, which keeps
    // matching the moved points.
    holdPointsInDoubles();
    transformBy(placement);
    sourceTransform_ = placement * sourceTransform_;
}

void StandInScan::placeFromSource() {
    // Applies the stored transform without altering it, so a second call would move the points
    // again. It belongs once, on points still in source coordinates.
    if (sourceTransform_.isIdentity()) return;
    holdPointsInDoubles();
    transformBy(sourceTransform_);
}

void StandInScan::exchangeWith(StandInScan& other) {
    swapContents(other);
    std::swap(centre_, other.centre_);
    std::swap(centreAssumed_, other.centreAssumed_);
    std::swap(axes_, other.axes_);
    std::swap(direction_, other.direction_);
    std::swap(colourType_, other.colourType_);
    // The type is saved before setScanType overwrites it. Locators are rebuilt rather than swapped
    // because the sphere locators are tied to each scan's own angle cache; a scan that ends up
    // along a direction has none until makePlanarLocators.
    const int type = scanType_;
    setScanType(other.scanType_);
    other.setScanType(type);
}

void StandInScan::swapContents(StandInScan& other) {
    swapPointArrays(points_, other.points_);
    swapPointArrays(normals_, other.normals_);
    // Exchanges the cells inside the two grid objects, so pointers from grid() still belong to the
    // same scan.
    grid_->swapContents(*other.grid_);
    std::vector<BitVector*> mine = allSets();
    std::vector<BitVector*> theirs = other.allSets();
    // Includes leftValid_, so the memory of which removed points were valid travels with the
    // points it refers to.
    for (size_t k = 0; k < mine.size(); ++k)
        mine[k]->swap(*theirs[k]);
    std::swap(record_->values(), other.record_->values());
    std::swap(known_, other.known_);
    mapValid_ = false;
    other.mapValid_ = false;
    // The row and column planes were fitted to the points each held.
    for (StandInScan* scan : {this, &other}) {
        scan->linePlanes_ = false;
        scan->rowPlanes_.clear();
        scan->columnPlanes_.clear();
    }
}

// ---- IScan ---------------------------------------------------------------------

void StandInScan::update() {
    // Restores the rule that valid points are a subset of the data points.
    valid_ &= data_;
    mapValid_ = false;
}

void StandInScan::gridChanged() {
    linePlanes_ = false;
    const int n = pointCount();
    for (BitVector* set : allSets())
        if (set->lastIndex() > n) set->clearBits(n + 1, set->lastIndex());
    // Without lowering known_, points appended after a cut would be missed: cut from 100 to 80 and
    // then extended by 5, the scan must take in 81 to 85.
    known_ = std::min(known_, n);
    mapValid_ = false;
}

int StandInScan::adoptAppended(bool valid) {
    const int n = pointCount();
    // Everything above known_ is new: with known_ 80 and 85 points, the range is 81 to 85 and 81
    // is returned. When nothing was appended, the result lies one beyond the last point, which
    // callers read as an empty range.
    const int first = known_ + 1;
    if (first > n) return first;
    data_.setRange(first, n);
    if (valid) valid_.setRange(first, n);
    // Zero normals keep the array as long as the points until computeNormals fills in the real
    // ones.
    while (normals_ && normals_->size() < n)
        normals_->appendXYZ(0.0, 0.0, 0.0);
    known_ = n;
    mapValid_ = false;
    return first;
}

void StandInScan::computeNormals(int first, int last) {
    // An empty range, as adoptAppended reports when nothing is new, ends here.
    if (!normals_ || first > last) return;
    StandInGridNormalCalculator calculator;
    calculator.setScan(this);
    calculator.setOutput(normals_.get());
    calculator.computeRange(first, last);
}

void StandInScan::pointsChanged(int, int, int) {
    // Ignores the announced range and relies on known_ instead, so a repeated notice finds nothing
    // more to take in.
    const int first = adoptAppended(true);
    computeNormals(first, pointCount());
}

bool StandInScan::viewDirection(NaxVector& out, int row, int column) {
    // Along a direction the answer is the same for every cell, even an empty one. From the centre
    // it depends on the cell's point, and an empty cell gives a zero vector and false.
    if (scanType_ == kAlongDirection) {
        out = direction_;
        return true;
    }
    const int p = pointAt(row, column);
    out = NaxVector();
    if (p <= 0) return false;
    out = position(p) - centre_;
    out.normalize();
    return true;
}

void StandInScan::scannerFrame(ScannerFrame& out) {
    out.position = centre_;
    out.axes = axes_;
    out.origin = centre_;
}

void StandInScan::valueRange(double& least, double& greatest) {
    // Range here is the distance from the centre over the data points. Both ends stay 0 when there
    // are none; the first point sets both.
    least = greatest = 0;
    bool any = false;
    data_.forEachMember(1, [&](int p) {
        if (p > pointCount()) return false;
        const double d = (position(p) - centre_).length();
        least = any ? std::min(least, d) : d;
        greatest = any ? std::max(greatest, d) : d;
        any = true;
        return true;
    });
}

// Estimates the grid's spacing as the median distance between valid neighbours. A median is hardly
// moved by the long jumps where the surface breaks off in depth. Without a measurable pair the
// answer is 1.
double StandInScan::distanceScale() {
    const int valid = valid_.getNumSet();
    if (valid == 0) return 1;
    // With 10000 valid points the stride is 10000 / 4096 = 2, so every second one is sampled, each
    // giving at most two distances.
    const int stride = std::max(1, valid / kScaleSample);
    std::vector<double> distances;
    int k = 0;
    valid_.forEachMember(1, [&](int p) {
        if (p > pointCount()) return false;
        if (k++ % stride != 0) return true;
        for (int direction : {1, 2}) {
            const int q = neighbour(p, direction, 0);
            if (q > 0) distances.push_back((position(q) - position(p)).length());
        }
        return true;
    });
    if (distances.empty()) return 1;
    // nth_element orders just enough to place the middle value; for an even count this is the
    // upper of the two, such as the third of four.
    auto middle = distances.begin() + static_cast<long>(distances.size() / 2);
    std::nth_element(distances.begin(), middle, distances.end());
    return *middle;
}

IRealPArray* StandInScan::points() {
    return points_.get();
}

INaxGridArray* StandInScan::grid() {
    return grid_.get();
}

IRealPArray* StandInScan::normals() {
    return normals_.get();
}

void StandInScan::setValidPoints(const BitVector& mask) {
    // When the caller passes the scan's own set, trimming in place is enough. Otherwise the
    // trimmed copy is swapped in, leaving the caller's mask untouched.
    if (&mask == &valid_) {
        valid_ &= data_;
        return;
    }
    BitVector kept(mask);
    kept &= data_;
    valid_.swap(kept);
}

void StandInScan::quadCorners(int point, int corners[4]) {
    // Corners run round the quad from the point's own cell: for (3, 7) they are (3, 7), (4, 7),
    // (4, 8) and (3, 8). A corner without a data point stays 0, and validity is not asked.
    corners[0] = corners[1] = corners[2] = corners[3] = 0;
    if (point < 1 || point > pointCount() || !data_.isSet(point)) return;
    const NaxGridPoint cell = grid_->at(point);
    corners[0] = point;
    corners[1] = pointAt(cell.row + 1, cell.col);
    corners[2] = pointAt(cell.row + 1, cell.col + 1);
    corners[3] = pointAt(cell.row, cell.col + 1);
}

int StandInScan::hasPointAt(const NaxGridPoint& cell, const BitVector* mask) {
    const int p = pointAt(cell.row, cell.col);
    return p > 0 && (!mask || mask->isSet(p)) ? p : 0;
}

bool StandInScan::hasLocator(int kind) {
    // Kind 0 stands for the fitted line planes, which are a flag and not a locator object.
    if (kind == 0) return linePlanes_;
    return locator_ && locator_->kind() == kind;
}

void StandInScan::pointsInMask(BitVector& out, const BitVector& mask, int) {
    // `out` and `mask` may be the same set; the copy is then skipped.
    if (&out != &mask) out = mask;
    out &= data_;
}

void StandInScan::maskOfPoints(BitVector& out, const BitVector& points) {
    pointsInMask(out, points, 0);
}

void StandInScan::setParameter(int value) {
    record_->values().scanParameter = value;
}

void StandInScan::markPoints(const BitVector& points, int, BitVector* removed) {
    // Works on a copy because `points` may itself be one of the sets cleared below. Points that
    // are not data are ignored, so `removed` reports just those that really left.
    BitVector gone(points);
    gone &= data_;
    BitVector wasValid(gone);
    wasValid &= valid_;
    for (BitVector* set : allSets())
        set->andNot(gone);
    // Must come after the loop, which clears the same bits from leftValid_ too. The arrays keep
    // the points until canonicalize, and the cell map needs no rebuild because lookups test data_.
    leftValid_ |= wasValid;
    if (removed) removed->swap(gone);
}

void StandInScan::followDataMask() {
    // Points that left: out of every other set, remembered when valid.
    BitVector gone(valid_);
    gone.andNot(data_);
    leftValid_ |= gone;
    for (BitVector* set : allSets())
        if (set != &data_ && set != &leftValid_) *set &= data_;
    // Points that came back: valid again when they were.
    BitVector back(leftValid_);
    back &= data_;
    valid_ |= back;
    leftValid_.andNot(back);
    // A map rebuilt while points were away has no entry for them, so it must be made again once
    // they return.
    mapValid_ = false;
}

// Finds the same edge as seen from the point across it. An edge code is point * 8 plus three low
// bits, where the low bits halved give the side. With no valid point across, the edge is its own
// partner.
int* StandInScan::pairedEdge(int* out, int edge) {
    int answer = edge;
    const int p = edgePoint(edge);
    if (p > 0 && p <= pointCount() && data_.isSet(p)) {
        const int direction = edge & 7;
        const int across = neighbour(p, direction / 2, 0);
        // Adding 4 turns to the opposite side and the last bit is flipped. From edge 83 (point 10,
        // bits 3) with point 25 across, (3 + 4) & 7 = 7 becomes 6, giving 25 * 8 + 6 = 206; the
        // same step leads from 206 back to 83.
        if (across > 0) answer = across * 8 + (((direction + 4) & 7) ^ 1);
    }
    if (out) *out = answer;
    return out;
}

void StandInScan::bounds(double box[6]) {
    for (int c = 0; c < 3; ++c) {
        // The three least values come first, then the three greatest. Without data points the box
        // stays inverted, with its least above its greatest, which callers can test for.
        box[c] = HUGE_VAL;
        box[c + 3] = -HUGE_VAL;
    }
    data_.forEachMember(1, [&](int p) {
        if (p > pointCount()) return false;
        double xyz[3];
        points_->getDoubles(p, xyz);
        for (int c = 0; c < 3; ++c) {
            box[c] = std::min(box[c], xyz[c]);
            box[c + 3] = std::max(box[c + 3], xyz[c]);
        }
        return true;
    });
}

void StandInScan::validityChanged() {
    valid_ &= data_;
}

namespace {

// The scan a module stream holds, loaded into `scan`: "" when it is, else
// why not (the reader's reason, without a file name). The whole stream,
// then the format its first bytes name.
std::string loadScanStream(StandInScan& scan, BinInput& in) {
    const std::string name = "scan data";
    std::vector<unsigned char> bytes;
    if (!readStreamBytes(in, bytes)) return "it gave no bytes";
    ScanCloud cloud;
    std::string error;
    // Whatever does not start as PLY is read as PTX. That format may hold several scans, and a
    // module stream must hold exactly one, so none or two are refused with the count.
    if (startsAsPly(bytes)) {
        if (!readPlyBytes(name, std::move(bytes), cloud, error))
            return streamReadReason(name, error);
    } else {
        std::vector<ScanCloud> scans;
        if (!readPtxBytes(name, std::move(bytes), scans, error))
            return streamReadReason(name, error);
        if (scans.size() != 1)
            return "it holds " + std::to_string(scans.size()) + " scans, not one";
        cloud = std::move(scans.front());
    }
    if (!cloud.hasGrid()) return "it holds no range grid";
    return loadScanFromCloud(scan, cloud) ? "" : "its points are inconsistent";
}

}  // namespace

bool StandInScan::read(BinInput& in) {
    // The reason is reported even when it is empty, so the source file learns of success as well.
    const std::string failure = loadScanStream(*this, in);
    // A reload's file that could not be read keeps the reason: the module
    // answers false alone, the program says why.
    SourceFile::readEnded(in, failure);
    return failure.empty();
}

// Takes in appended points as data but not valid, sorts by cell and renumbers every set. When
// asked for, the old-to-new map passes to the caller, who then owns it; `remapping` is answered
// with null.
bool StandInScan::sortByGrid(DynArray<BitVector*>* sets, NaxMM::IntArray** permutation,
                             INaxUnknown** remapping) {
    if (permutation) *permutation = nullptr;
    if (remapping) *remapping = nullptr;
    const int first = adoptAppended(false);
    const int n = pointCount();
    auto* oldToNew = new NaxMM::IntArray(n + 1);
    // Stays the identity when the grid is already sorted, so the caller gets a usable map either
    // way.
    fillIdentity(*oldToNew, n);
    BitVector appended;
    if (first <= n) appended.setRange(first, n);
    if (!grid_->isSorted()) {
        std::unique_ptr<INaxGridArray::IndexArray> order(grid_->sortPermutation());
        points_->permute(*order);
        if (normals_) normals_->permute(*order);
        grid_->permute(*order);
        for (int j = 1; j <= n; ++j)
            oldToNew->set(order->get(j), j);
        // Every set is renumbered once, whether the scan's own or listed
        // (perhaps twice) by the caller.
        std::vector<BitVector*> renumbered = allSets();
        // The appended points move with the sort, so their set is renumbered too; the normals
        // below are then computed at their new places.
        renumbered.push_back(&appended);
        // Null entries are skipped. Renumbering a set twice would send its members to the wrong
        // points, hence the search before each addition.
        for (int k = 1; sets && k <= sets->count(); ++k) {
            BitVector* set = (*sets)[k];
            if (set && std::find(renumbered.begin(), renumbered.end(), set) == renumbered.end())
                renumbered.push_back(set);
        }
        for (BitVector* set : renumbered) {
            if (set->lastIndex() > n) set->clearBits(n + 1, set->lastIndex());
            set->applyIndexMap(*oldToNew);
        }
    }
    mapValid_ = false;
    // The appended points' normals, now that their neighbours are in place.
    if (normals_)
        appended.forEachMember(1, [&](int p) {
            computeNormals(p, p);
            return true;
        });
    if (permutation)
        *permutation = oldToNew;
    else
        delete oldToNew;
    return true;
}

void StandInScan::reorder() {
    // Notices come in pairs: before the rows are mirrored, then after.
    if (++reorderNotices_ % 2 != 0) return;
    // The mirrored grid turns its surface round; the normals follow it.
    if (!normals_ || rowsWithData() < 2) return;
    for (int i = 1; i <= normals_->size(); ++i) {
        double n[3];
        normals_->getDoubles(i, n);
        normals_->setXYZ(i, -n[0], -n[1], -n[2]);
    }
}

int StandInScan::rowsWithData() const {
    int first = 0, last = 0;
    bool any = false;
    data_.forEachMember(1, [&](int p) {
        if (p > pointCount()) return false;
        const int row = grid_->at(p).row;
        first = any ? std::min(first, row) : row;
        last = any ? std::max(last, row) : row;
        any = true;
        return true;
    });
    // This is the span between the outermost rows, gaps included: data in rows 2 and 9 alone gives
    // 8. No data gives 0.
    return any ? last - first + 1 : 0;
}

int StandInScan::neighbour(int point, int direction, int flag) {
    // A bad point or direction counts as having no neighbour. Flag 0 demands that the neighbour be
    // valid, other flags accept any data point; the starting point's own state is not asked.
    if (point < 1 || point > pointCount() || direction < 0 || direction > 3) return 0;
    const NaxGridPoint cell = grid_->at(point);
    const int q =
        pointAt(cell.row + kGridRowStep[direction], cell.col + kGridColumnStep[direction]);
    if (q <= 0) return 0;
    return flag == 0 && !valid_.isSet(q) ? 0 : q;
}

int StandInScan::quadNeighbour(int point, int direction, int flag) {
    // Flag 1 further demands that the neighbour begin a complete quad: for one at (4, 7), cells
    // (4, 8), (5, 7) and (5, 8) must hold data points too.
    if (flag != 1) return neighbour(point, direction, flag);
    const int q = neighbour(point, direction, 1);
    if (q <= 0) return 0;
    const NaxGridPoint cell = grid_->at(q);
    const bool complete = pointAt(cell.row, cell.col + 1) > 0 &&
                          pointAt(cell.row + 1, cell.col) > 0 &&
                          pointAt(cell.row + 1, cell.col + 1) > 0;
    return complete ? q : 0;
}

void StandInScan::neighbours(int point, int flag, int out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    if (point < 1 || point > pointCount()) return;
    // One check serves all four lookups; the results match four calls of neighbour with the same
    // flag.
    ensureCells();
    const NaxGridPoint cell = grid_->at(point);
    for (int d = 0; d < 4; ++d) {
        const int q = mappedPointAt(cell.row + kGridRowStep[d], cell.col + kGridColumnStep[d]);
        if (q > 0 && (flag != 0 || valid_.isSet(q))) out[d] = q;
    }
}

void StandInScan::edgeEndPoints(int edge, int* first, int* second) {
    const int p = edgePoint(edge);
    // On a boundary edge, where no valid point lies across, both ends name the same point. Either
    // output may be null.
    const int across = p > 0 ? neighbour(p, (edge & 7) / 2, 0) : 0;
    if (first) *first = p;
    if (second) *second = across > 0 ? across : p;
}

bool StandInScan::pointsInState(BitVector& out, int state, int mode) {
    state = pointState(state);
    const BitVector* members = nullptr;
    switch (state) {
        case kAllPoints:
            members = &data_;
            break;
        case kValidPoints:
            members = &valid_;
            break;
        case kSelectedPoints:
            members = &selection_;
            break;
        default:
            return false;
    }
    // Mode 0 replaces the caller's set and any other mode adds to it. An unknown state has already
    // returned false with `out` untouched.
    if (mode == 0)
        out = *members;
    else
        out |= *members;
    return true;
}
