/*
 * Carries the scan object's interface on one StandInScan, data_, which holds the points, grid and
 * sets, and adds the undo history, a list of notices, the sampling steps and a place to park
 * discarded contents. Replacing, discarding and restoring data swap contents between two scans
 * while data_ remains the same object, so those who hold it see the current data. After setData
 * the first update must be called with 1 for the new points to become valid. Discarded contents
 * stay parked until bringBack, which refreshDisplay also calls.
 */
#include "host/grid/stand_in_scan_object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "data/grid/inax_grid_array.h"
#include "frame/host_hook.h"
#include "frame/lum_wstring.h"
#include "geometry/box3.h"
#include "host/grid/scan_history_state.h"
#include "host/grid/stand_in_processing_record.h"
#include "host_api/inax_scan_display_settings.h"

namespace {

// The scan's further sets: 0 working, 1 fixed, 2 active points.
constexpr int kFixedSet = 1;

// The display settings of one scan: every call recorded.
class RecordingDisplaySettings : public virtual INaxScanDisplaySettings {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<INaxScanDisplaySettings*>(this),
                                  INaxScanDisplaySettings::kInterfaceName);
    }
    const char* className() const override { return "RecordingDisplaySettings"; }
    void enable(int on) override { calls.push_back("enable " + std::to_string(on)); }
    void setRange(int low, int high) override {
        calls.push_back("setRange " + std::to_string(low) + " " + std::to_string(high));
    }
    void setSource(int source) override { calls.push_back("setSource " + std::to_string(source)); }

    // One entry per call, in call order, such as "setRange 2 8"; displayCalls reads them.
    std::vector<std::string> calls;
};

// The answer -1 keeps a notice sent without a set apart from one sent with an empty set.
int membersOf(const BitVector* set) {
    return set ? set->getNumSet() : -1;
}

}  // namespace

StandInScanObject::StandInScanObject(StandInScan* scan) : data_(scan) {
    if (!data_) {
        data_ = new StandInScan;
        data_->setScanType(IScan::kAlongDirection);
    }
    // The reference step that resampled compares the new grid with; update measures it again once
    // data from setData are in.
    fullStep_ = measureGridStep(*data_);
}

StandInScanObject::~StandInScanObject() {
    // Items may hold the scan's contents: they go first.
    history_.clear();
}

bool StandInScanObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxScan*>(this),
                              INaxScan::kInterfaceName);
}

INaxUnknown* StandInScanObject::create(void** iface) {
    // One object leaves as two pointers, its INaxScan view through iface and its INaxUnknown view
    // as the result. The cast must come before the conversion to void*, which could not adjust the
    // address afterwards.
    auto* object = new StandInScanObject;
    *iface = static_cast<INaxScan*>(object);
    return object;
}

INaxUnknown* StandInScanObject::processingRecord() {
    return static_cast<INaxProcessingRecord*>(data_->processingRecord());
}

INaxUnknown* StandInScanObject::scanData() {
    return static_cast<IScan*>(data_.get());
}

void StandInScanObject::exchangeData(INaxUnknown*& data) {
    void* found = nullptr;
    if (!data || !data->queryInterface(StandInScan::kClassName, &found, false) || !found) return;
    auto* incoming = static_cast<StandInScan*>(found);
    // Going on with the scan's own data would run placeFromSource on points already in place and
    // move them a second time.
    if (incoming == data_.get()) return;
    // The contents move, the objects stay: tools and undo steps that hold
    // the scan's data keep holding it, and the caller's object (its
    // reference handed back) now holds the previous data. The record keeps
    // what was done to the scan; full data has step factor 1.
    const ProcessingValues record = data_->processingRecord()->values();
    data_->exchangeWith(*incoming);
    // The file's data are in the file's frame: they join the scan where the
    // placements baked into it since it was opened put its data.
    data_->placeFromSource();
    // exchangeWith swapped the record's values too, so the ones saved above are written back: a
    // scan sampled at step 4 with holes filled keeps its hole size and shows step 1.
    ProcessingValues& values = data_->processingRecord()->values();
    values = record;
    values.stepFactor = 1;
    // The noted steps belong to samplings of the data just replaced; resetSampling must not act on
    // them.
    samplings_.clear();
}

IHistoryItem* StandInScanObject::createHistoryState(int parts) {
    if (parts != 1) return nullptr;
    return new ScanHistoryState(data_.get());
}

void StandInScanObject::finishFill() {
    notices_.push_back({ScanNotice::FinishFill});
}

// setSelection lets in points that have data but are not valid; this drops them. A selection of 2,
// 5 and 9 with 5 invalid becomes 2 and 9.
void StandInScanObject::refreshSelection() {
    data_->selection()->operator&=(*data_->validPoints());
    notices_.push_back({ScanNotice::RefreshSelection});
}

void StandInScanObject::notifyChanged(int a, int b, BitVector* changed) {
    // A reload that resampled: the normals follow the new grid.
    RealPArray* normals = data_->normalArray();
    if (normals && normals->size() != data_->pointArray()->size()) data_->recomputeNormals();
    notices_.push_back({ScanNotice::NotifyChanged, a, b, membersOf(changed)});
}

// The working and active points are the valid points themselves, not copies, so writing to the
// returned set changes which points are valid.
BitVector* StandInScanObject::workingPoints() {
    return data_->validPoints();
}

BitVector* StandInScanObject::fixedPoints() {
    return data_->otherSet(kFixedSet);
}

BitVector* StandInScanObject::activePoints() {
    return data_->validPoints();
}

void StandInScanObject::setSelection(const BitVector& selection) {
    BitVector* own = data_->selection();
    // The scan's own set may be passed in; then only the cut to points with data is left to do.
    if (&selection != own) *own = selection;
    *own &= *data_->dataPoints();
}

// Takes points with data whether valid or not, the same limit setSelection applies.
void StandInScanObject::selectAll() {
    *data_->selection() = *data_->dataPoints();
}

void StandInScanObject::markFiltered(BitVector* points, int value) {
    filtered_ = points ? points->getNumSet() : 0;
    notices_.push_back({ScanNotice::MarkFiltered, value, 0, membersOf(points)});
}

// Flag 1 measures every point in the array, any other flag only those with data. The box is
// extended and not reset first, so what the caller put into it still counts; false means no point
// was added.
bool StandInScanObject::bounds(Box3& box, int flag) {
    RealPArray* points = data_->pointArray();
    const int n = points ? points->size() : 0;
    const BitVector* withData = data_->dataPoints();
    bool any = false;
    for (int i = 1; i <= n; ++i) {
        if (flag != 1 && !withData->isSet(i)) continue;
        double xyz[3];
        points->getDoubles(i, xyz);
        box.extend(NaxVector(xyz[0], xyz[1], xyz[2]));
        any = true;
    }
    return any;
}

void StandInScanObject::redraw() {
    // An undo or redo may have exchanged the points with data just before asking for a redraw, so
    // the other sets are brought into line here.
    data_->followDataMask();
    notices_.push_back({ScanNotice::Redraw});
}

void StandInScanObject::cornerPoints(int k, int corners[4]) {
    corners[0] = corners[1] = corners[2] = corners[3] = 0;
    INaxGridArray* grid = data_->gridArray();
    // Points count from 1, so the four zeros tell the caller that k is no point.
    if (!grid || k < 1 || k > grid->size()) return;
    const NaxGridPoint cell = grid->at(k);
    // The corners run round the cell: the point, next column, diagonal, next row. A missing one is
    // replaced by k, which collapses the quad there: for point 7 at row 2, column 3 with row 3
    // empty, they are 7, the point at (2, 4), 7 and 7.
    const int found[4] = {k, data_->pointAt(cell.row, cell.col + 1),
                          data_->pointAt(cell.row + 1, cell.col + 1),
                          data_->pointAt(cell.row + 1, cell.col)};
    for (int i = 0; i < 4; ++i)
        corners[i] = found[i] > 0 ? found[i] : k;
}

bool StandInScanObject::hasColors() {
    RealPArray* points = data_->pointArray();
    return points && points->hasColors();
}

// Averages the distance in space from each valid point to its next row and next column neighbour.
// Looking only forwards counts each pair once, and gaps are left out of the mean. Three points in
// one row, 2 and then 4 apart, give a column spacing of 3 and a row spacing of 0.
void StandInScanObject::spacing(double& rowSpacing, double& columnSpacing) {
    RealPArray* points = data_->pointArray();
    double sum[2] = {0.0, 0.0};
    long long pairs[2] = {0, 0};
    const auto at = [points](int i) {
        double xyz[3];
        points->getDoubles(i, xyz);
        return NaxVector(xyz[0], xyz[1], xyz[2]);
    };
    data_->validPoints()->forEachMember(1, [&](int p) {
        // Direction 2: the next row; 1: the next column (valid points only).
        const int neighbours[2] = {data_->neighbour(p, 2, 0), data_->neighbour(p, 1, 0)};
        for (int k = 0; k < 2; ++k) {
            if (neighbours[k] <= 0) continue;
            sum[k] += (at(neighbours[k]) - at(p)).length();
            ++pairs[k];
        }
        return true;
    });
    rowSpacing = pairs[0] > 0 ? sum[0] / static_cast<double>(pairs[0]) : 0.0;
    columnSpacing = pairs[1] > 0 ? sum[1] / static_cast<double>(pairs[1]) : 0.0;
}

bool StandInScanObject::gridExtent(int& rowMin, int& rowMax, int& columnMin, int& columnMax) {
    rowMin = rowMax = columnMin = columnMax = 0;
    INaxGridArray* grid = data_->gridArray();
    const int n = grid ? grid->size() : 0;
    for (int i = 1; i <= n; ++i) {
        const NaxGridPoint cell = grid->at(i);
        // The first cell sets all four limits; otherwise the zeros above would stretch a grid that
        // begins at row 10 back to row 0.
        if (i == 1) {
            rowMin = rowMax = cell.row;
            columnMin = columnMax = cell.col;
            continue;
        }
        rowMin = std::min<int>(rowMin, cell.row);
        rowMax = std::max<int>(rowMax, cell.row);
        columnMin = std::min<int>(columnMin, cell.col);
        columnMax = std::max<int>(columnMax, cell.col);
    }
    return n > 0;
}

bool StandInScanObject::gridPosition(int i, int& row, int& column) {
    // A refused index also leaves 0, 0, which can be a real cell, so callers must look at the
    // result.
    row = column = 0;
    INaxGridArray* grid = data_->gridArray();
    if (!grid || i < 1 || i > grid->size()) return false;
    const NaxGridPoint cell = grid->at(i);
    row = cell.row;
    column = cell.col;
    return true;
}

void StandInScanObject::resampled(int) {
    data_->takeResampling();
    samplings_.clear();
    // The samples are no longer the file's data at step 1: a reload reads
    // the file again, and Scan Info's sampling is the step they were taken at.
    int& factor = data_->processingRecord()->values().stepFactor;
    // The ratio is rounded and held to at least 2, since 1 stands for full data: 3.4 becomes 3 and
    // 1.2 becomes 2. The upper limit keeps the cast within int. Without a usable ratio the old
    // factor stays, raised to 2 if lower.
    const double steps = gridStepRatio(fullStep_, measureGridStep(*data_));
    factor = steps > 0.0 ? static_cast<int>(std::clamp(std::round(steps), 2.0, double{INT_MAX}))
                         : std::max(2, factor);
    notices_.push_back({ScanNotice::NotifyChanged, 1, 1, -1});
}

bool StandInScanObject::hasSourceFile() {
    return source_.isSet();
}

LumWString StandInScanObject::sourceFile() {
    // Another file's data, or a file's cut short, never become the scan's.
    return LumWString::fromUtf8(source_.pathToRead().c_str());
}

void StandInScanObject::prepareReload() {
    samplings_.clear();
}

void StandInScanObject::setSourceFile(const SourceFile& source, int fullPointCount) {
    source_ = source;
    fullPointCount_ = fullPointCount;
}

void StandInScanObject::selectionReleased() {
    notices_.push_back({ScanNotice::SelectionReleased});
    data_->releasePages();
}

void StandInScanObject::mergeDone() {
    notices_.push_back({ScanNotice::MergeDone});
    data_->releasePages();
}

void StandInScanObject::applySampling(BitVector* kept) {
    if (!kept) return;
    data_->takeSampling(*kept);
    // The sampler's tool recorded its step just before: that step takes
    // the sampling back.
    if (history_.undoCount() > 0) samplings_.push_back(history_.undoCount());
}

void StandInScanObject::resetSampling() {
    if (samplings_.empty()) return;
    // The undo count identifies the step. If a sampling was step 4 and another command has made
    // the count 5, the history is left alone, yet the sampling is forgotten all the same.
    const int step = samplings_.back();
    samplings_.pop_back();
    // Only while the sampling's step is still the newest done one.
    if (history_.undoCount() == step) history_.dropLast();
}

int StandInScanObject::parameter(int k) {
    return k == 0 || k == 1 ? displayValues_[k] : 0;
}

void StandInScanObject::setParameter(int k, int value) {
    if (k == 0 || k == 1) displayValues_[k] = value;
}

void StandInScanObject::refreshDisplay(int flag) {
    // Drawing needs the contents, so parked data and paged-out arrays return before the notice
    // goes out.
    bringBack();
    notices_.push_back({ScanNotice::RefreshDisplay, flag});
}

int StandInScanObject::usedPointCount() {
    return data_->validPoints()->getNumSet();
}

namespace {

void pageArrays(StandInScan& scan, bool in) {
    for (RealPArray* array : {scan.pointArray(), scan.normalArray()}) {
        if (!array) continue;
        if (in)
            array->pageIn();
        else
            array->pageOut();
    }
}

bool arraysResident(StandInScan& scan) {
    for (RealPArray* array : {scan.pointArray(), scan.normalArray()})
        if (array && !array->isResident()) return false;
    return true;
}

}  // namespace

void StandInScanObject::unload() {
    // While data are parked, data_ holds only the empty contents it got in exchange, so the paging
    // must go to the parked scan.
    pageArrays(parked_ ? *parked_ : *data_, false);
}

// Parked data count as not resident whatever the flag. Otherwise only flag 1 looks at the arrays;
// other flags answer true.
bool StandInScanObject::isResident(int, int, int flag) {
    if (parked_) return false;
    return flag != 1 || arraysResident(*data_);
}

void StandInScanObject::discardData() {
    // A second call would put a new scan into parked_ and lose the contents waiting there.
    if (parked_) return;
    // The history item is made before the swap, while data_ still holds the contents it is to
    // bring back.
    if (isRecordingHistory()) addHistoryItem(createHistoryState(1));  // data only: the frame stays
    parked_ = new StandInScan;
    data_->swapContents(*parked_);
    pageArrays(*parked_, false);
}

void StandInScanObject::bringBack() {
    // The swap comes before the paging, so that the arrays paged in are the scan's real ones. With
    // nothing parked, only the paging happens.
    if (parked_) {
        data_->swapContents(*parked_);
        parked_ = nullptr;
    }
    pageArrays(*data_, true);
}

INaxScanSettings StandInScanObject::settings() {
    INaxScanSettings out;
    // Without a source file there is no full count to quote, so the points with data now held
    // stand in for it.
    out.fullPointCount = hasSourceFile() ? fullPointCount_ : data_->dataCount();
    const ProcessingValues& record = data_->processingRecord()->values();
    out.sampling = record.stepFactor;
    out.holeFilling = record.holeSize;
    out.noiseReductionFirst = record.smoothingSize;
    out.noiseReductionSecond = record.smoothingType;
    return out;
}

int StandInScanObject::extraPointSets(DynArray<BitVector*>*) {
    return 0;
}

void StandInScanObject::removeSelected(int flag) {
    // A copy keeps the list of points fixed even if the removal alters the selection itself.
    BitVector selected(*data_->selection());
    removePoints(&selected, flag);
}

void StandInScanObject::removePoints(BitVector* points, int flag) {
    if (isRecordingHistory()) addHistoryItem(createHistoryState(1));
    if (points) data_->markPoints(*points, flag, nullptr);
}

void StandInScanObject::update(int a, int, int) {
    // setData leaves every set empty, so its points become valid here. The first update clears the
    // flag whatever its argument; a later update(1, ...) therefore does not bring removed points
    // back to validity.
    if (a == 1 && dataJustSet_) data_->makeAllValid();
    const bool madeWithData = std::exchange(dataJustSet_, false);
    data_->update();
    // The data the scan is made with: its full data.
    if (madeWithData) fullStep_ = measureGridStep(*data_);
}

bool StandInScanObject::setData(RealPArray* points, INaxGridArray* grid, int) {
    if (!data_->setData(points, grid)) return false;
    dataJustSet_ = true;
    return true;
}

bool StandInScanObject::setViewDirection(const NaxVector& direction) {
    return data_->setDirection(direction);
}

INaxScanDisplaySettings* StandInScanObject::displaySettings() {
    if (!display_) display_ = new RecordingDisplaySettings;
    return display_.get();
}

const std::vector<std::string>& StandInScanObject::displayCalls() const {
    // Gives the returned reference something lasting to point to before displaySettings has made
    // its object.
    static const std::vector<std::string> none;
    const auto* recording = dynamic_cast<const RecordingDisplaySettings*>(display_.get());
    return recording ? recording->calls : none;
}

void StandInScanObject::edgePoints(int edge, int* first, int* second) {
    // The neighbour along each side, clockwise: next column, next row,
    // previous column, previous row.
    static constexpr int kAlong[4] = {1, 2, 3, 0};
    const int p = edge >= 8 && edge / 8 <= data_->points()->size() ? edge / 8 : 0;
    // Bits 1 and 2 of the code choose the side and bit 0 reverses the edge. Edge 45 is point 5
    // with low bits 5: side 2, the previous column, reversed, so first is that neighbour and
    // second is 5.
    int along = p > 0 ? data_->neighbour(p, kAlong[(edge & 7) / 2], 1) : 0;
    // Without a neighbour both ends are the point itself; a code that names no point gives 0 for
    // both.
    if (p > 0 && along <= 0) along = p;
    const bool reversed = (edge & 1) != 0;
    if (first) *first = reversed ? along : p;
    if (second) *second = reversed ? p : along;
}

bool StandInScanObject::setRowAxis(double x, double y, double z, double cellSize, double offset) {
    return setAxis(rowAxis_, x, y, z, cellSize, offset);
}

bool StandInScanObject::setColumnAxis(double x, double y, double z, double cellSize,
                                      double offset) {
    return setAxis(columnAxis_, x, y, z, cellSize, offset);
}

bool StandInScanObject::setAxis(GridAxis& axis, double x, double y, double z, double cellSize,
                                double offset) {
    const NaxVector direction(x, y, z);
    const double length = direction.length();
    // The negated comparisons also turn away NaN, which fails every comparison. All checks precede
    // the first assignment, so a refused call leaves the axis as it was.
    if (!(length > 0.0) || !std::isfinite(length) || !(cellSize > 0.0) ||
        !std::isfinite(cellSize) || !std::isfinite(offset))
        return false;
    axis.direction = direction / length;
    axis.cellSize = cellSize;
    axis.offset = offset;
    // The lines' grid frame has row = view x column, so view = column x row.
    const NaxVector view = columnAxis_.direction.cross(rowAxis_.direction);
    // Column (1, 0, 0) and row (0, 1, 0) give the view (0, 0, 1). Parallel axes give a zero
    // vector, which setDirection refuses; the axis is still kept, and type and locators wait for a
    // usable pair. setScanType drops every locator, so the planar ones must be made after it.
    if (data_->setDirection(view)) {
        data_->setScanType(IScan::kAlongDirection);
        data_->makePlanarLocators();
    }
    return true;
}
