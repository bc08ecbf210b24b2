/*
 * Holds one editable point cloud: a position array that also carries the colours, optional
 * normals, scan lines, groups and extra values, and bit vectors for the selected, deleted,
 * excluded and seed points, all tied together by point numbers from 1. Deleted points are only
 * marked until compact drops them and renumbers the parts by one shared set of kept points. Parts
 * are reference-counted and replaced through hold, or traded with a caller by the exchange
 * methods. Calls such as modified and pointsChanged are logged in notices_, and two separate
 * histories serve selection undo and edit steps.
 */
#include "host/points/stand_in_points.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/io/bin_memory_input.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host/io/ply_format.h"
#include "host/io/scan_input.h"
#include "host/io/xyz_format.h"
#include "host/points/bit_vector_step.h"
#include "host/points/live_box.h"
#include "host/points/points_cloud_io.h"
#include "host/points/stand_in_point_extra_info.h"
#include "host/points/stand_in_point_groups.h"
#include "host/points/stand_in_points_view.h"
#include "host_api/inax_general_point_selection.h"
#include "host_api/inax_point_extra_data.h"

namespace {

// Makes `slot` hold `value`: a reference is added to the new object before
// the old one is released.
template <class T>
void hold(T*& slot, T* value) {
    // The order matters when value is already in the slot: with a single reference, releasing
    // first would destroy the object about to be kept. A null value is how a part is dropped.
    if (value) value->addRef();
    T* old = slot;
    slot = value;
    if (old) old->release();
}

// A new copy of an array (count 0), of the same class when the class can
// copy itself, else a converted double copy; null for null.
RealPArray* copyArray(const RealPArray* array, bool withColors) {
    if (!array) return nullptr;
    RealPArray* copy = array->copy(withColors);
    // The converted copy is built from the whole array, so unwanted colours have to be taken off
    // it afterwards.
    if (!copy) {
        copy = new DoublePArray(*array);
        if (!withColors) copy->dropColors();
    }
    return copy;
}

// Members of a bit vector within 1..n.
int countWithin(const BitVector& bits, int n) {
    int count = 0;
    bits.forEachMember(1, [&](int i) {
        // Members are visited in rising order, so the first one past n ends the walk. Members 2, 5
        // and 9 with n = 6 give 2.
        if (i > n) return false;
        ++count;
        return true;
    });
    return count;
}

}  // namespace

StandInPoints::StandInPoints() {
    // From here on positions_ is set: setPositions and exchangePositions turn null away, which is
    // why pointCount and others use it without a check.
    hold<RealPArray>(positions_, new FloatPArray());
    hold<INaxPointGroups>(groups_, new StandInPointGroups());
    view_ = new StandInPointsView(this);
    view_->addRef();
}

StandInPoints::~StandInPoints() {
    // Items may own parts that were exchanged out: they go first.
    history_.clear();
    // Somebody else may still hold a reference to the view, so it is cut off from this object
    // before the reference is given up; release alone need not end it.
    view_->detach();
    view_->release();
    hold<RealPArray>(positions_, nullptr);
    hold<RealPArray>(normals_, nullptr);
    hold<INaxScanLineArray>(scanLines_, nullptr);
    hold<INaxPointGroups>(groups_, nullptr);
    hold<INaxPointExtraData>(extra_, nullptr);
}

bool StandInPoints::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPoints*>(this),
                              INaxPoints::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, this, flag);
}

INaxUnknown* StandInPoints::create(void** iface) {
    auto* points = new StandInPoints();
    *iface = static_cast<INaxPoints*>(points);
    return static_cast<INaxPoints*>(points);
}

// ---- data -----------------------------------------------------------------------

void StandInPoints::setPositions(RealPArray* positions) {
    if (positions) hold(positions_, positions);
}

void StandInPoints::setNormals(RealPArray* normals, bool usable) {
    hold(normals_, normals);
    // The flag can be true only together with an array, so replacing the normals by null also
    // withdraws it.
    normalsUsable_ = normals && usable;
}

int StandInPoints::selectedCount() const {
    return countWithin(selected_, pointCount());
}

// Counts the deleted bits only up to the last point. A bit left beyond the end would otherwise
// make the result too small.
int StandInPoints::liveCount() const {
    const int n = pointCount();
    return n - countWithin(deleted_, n);
}

int StandInPoints::pointCount() const {
    return positions_->size();
}

int StandInPoints::pointId(int index) const {
    // A point's id is its own number, and 0 stands for a number outside 1 to pointCount.
    return index >= 1 && index <= pointCount() ? index : 0;
}

bool StandInPoints::hasScanLineData() const {
    return positions_->colorsInUse();
}

void StandInPoints::enableScanLineData(bool on) {
    if (on) {
        ensureColors();
    } else {
        positions_->dropColors();
    }
}

IComplex0D* StandInPoints::complexView() {
    // The view made in the constructor is handed out each time, and the settings are copied into
    // it on each call, so a setting changed since the last call reaches it here.
    copySettings(view_);
    return static_cast<IComplex0D*>(view_);
}

bool StandInPoints::canReload() const {
    if (!source_.isSet()) return false;
    std::error_code failed;
    // The form with an error code is used so that a path that cannot be examined answers false
    // instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(source_.path()), failed);
}

NaxFullDataInfo StandInPoints::fullDataInfo() {
    NaxFullDataInfo info;
    // The full count is given only while the file is there to be read again; otherwise the field
    // keeps the value NaxFullDataInfo starts with.
    if (canReload()) info.fullPointCount = fullPointCount_;
    return info;
}

// Makes the parts anew by copy or clone instead of sharing them, and hold releases the empty ones
// the constructor made. The undo histories and the logged notices are not carried over, so the
// copy starts with none.
INaxPoints* StandInPoints::copy() {
    auto* c = new StandInPoints();
    hold(c->positions_, copyArray(positions_, true));
    hold(c->normals_, copyArray(normals_, true));
    c->normalsUsable_ = normalsUsable_;
    c->selected_ = selected_;
    c->deleted_ = deleted_;
    c->excluded_ = excluded_;
    c->seedA_ = seedA_;
    c->seedB_ = seedB_;
    hold(c->scanLines_, scanLines_ ? scanLines_->clone() : nullptr);
    hold(c->groups_, groups_ ? groups_->clone() : nullptr);
    hold(c->extra_, extra_ ? extra_->clone() : nullptr);
    c->info_ = info_;
    c->source_ = source_;
    c->fullPointCount_ = fullPointCount_;
    c->sweepAxis_ = sweepAxis_;
    c->colourType_ = colourType_;
    c->passesFromZero_ = passesFromZero_;
    return c;
}

namespace {

// The points a module stream holds, loaded into `points`: "" when they
// are, else why not (the reader's reason, without a file name). What a file
// holds, as the program opens it: a PLY file by its first line, the point
// array's stream form by its magic word, else XYZ text.
std::string loadPointStream(StandInPoints& points, BinInput& in) {
    const std::string name = "point data";
    std::vector<unsigned char> bytes;
    if (!readStreamBytes(in, bytes)) return "it gave no bytes";
    ScanCloud cloud;
    std::string error;
    if (startsAsPly(bytes)) {
        if (!readPlyBytes(name, std::move(bytes), cloud, error))
            return streamReadReason(name, error);
        return loadPointsFromCloud(points, cloud) ? "" : "its points are inconsistent";
    }
    // This stream reads from bytes, which must therefore outlive it and stay intact: if no array
    // form is recognised, the same bytes go on to the text reader below.
    BinMemoryInput stream(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (IRealPArray* found = RealPArray::arrayForStream(stream)) {
        IPtr<IRealPArray> holder(found);
        IPtr<RealPArray> array;
        void* self = nullptr;  // asked for by the class name: a virtual base
        if (found->queryInterface(RealPArray::kClassName, &self, false))
            array = static_cast<RealPArray*>(self);
        if (!array || !array->read(stream)) return "its point array is cut short or malformed";
        // The object is reset only once the array has been read in full, so a malformed array
        // leaves the old points alone. resetObject does not touch the positions, which is why they
        // are replaced right after it.
        points.resetObject();
        points.setPositions(array.get());
        return "";
    }
    if (!readXyzBytes(name, std::move(bytes), cloud, error)) return streamReadReason(name, error);
    return loadPointsFromCloud(points, cloud) ? "" : "its points are inconsistent";
}

}  // namespace

bool StandInPoints::readFrom(BinInput& in) {
    const std::string failure = loadPointStream(*this, in);
    // A reload's file that could not be read keeps the reason: the module
    // answers false alone, the program says why.
    SourceFile::readEnded(in, failure);
    return failure.empty();
}

// Takes over the other object's positions, bit vectors and scan lines, but not its colours,
// normals, groups or extra values. This object's own stay when the point counts agree, since they
// are matched to points by number alone.
bool StandInPoints::assignFrom(INaxPoints* other) {
    if (!other) return false;
    if (other == static_cast<INaxPoints*>(this)) return true;
    RealPArray* fresh = copyArray(other->positions(), false);
    // Has to be worked out before hold replaces positions_, because pointCount reads the size from
    // there.
    const bool sameCount = fresh->size() == pointCount();
    if (sameCount) {
        // The colours stay with the object, over the new positions.
        INaxPointExtraInfo* colors = nullptr;
        // The three swaps pass the colours through a variable that starts null. It holds this
        // object's colours after the first, what fresh had after the second, and null again after
        // the third, so no reference is left over.
        positions_->swapColorInfo(colors);
        fresh->swapColorInfo(colors);
        positions_->swapColorInfo(colors);
    }
    hold(positions_, fresh);
    selectionHistory_.clear();
    selected_ = *other->selectedBits();
    deleted_ = *other->deletedBits();
    excluded_ = *other->excludedBits();
    seedA_ = *other->seedBitsA();
    seedB_ = *other->seedBitsB();
    INaxScanLineArray* lines = other->scanLines();
    setScanLines(lines ? lines->clone() : nullptr);
    // With a different count the old values would land on the wrong points, so they are dropped
    // and an empty group list takes their place.
    if (!sameCount) {
        dropNormals();
        setPointGroups(new StandInPointGroups());
        setExtraData(nullptr);
    }
    return true;
}

void StandInPoints::clearAttributes() {
    dropNormals();
    positions_->dropColors();
    setPointGroups(new StandInPointGroups());
    setExtraData(nullptr);
}

// Takes normals, colours, groups and extra values, each belonging to a point by its number, so the
// counts must be equal. Whatever the other object lacks is removed here as well, and a missing
// group list becomes an empty one.
bool StandInPoints::copyAttributesFrom(INaxPoints* other) {
    if (!other || other->pointCount() != pointCount()) return false;
    if (other == static_cast<INaxPoints*>(this)) return true;
    setNormals(copyArray(other->normals(), false), other->normalsUsable());
    INaxPointExtraInfo* colors = other->positions()->colorInfo();
    // Colours that exist but are not in use count as none, and this object's own are then cleared.
    positions_->setColorInfo(colors && colors->isInUse() ? colors->clone() : nullptr);
    INaxPointGroups* groups = other->pointGroups();
    setPointGroups(groups ? groups->clone() : new StandInPointGroups());
    INaxPointExtraData* extra = other->extraData();
    setExtraData(extra ? extra->clone() : nullptr);
    return true;
}

void StandInPoints::applyTransform(const Matrix4& m, int pointsOnly) {
    positions_->transform(m);
    if (normals_) {
        const int n = normals_->size();
        for (int i = 1; i <= n; ++i) {
            NaxVector v;
            normals_->get(i, v);
            // Normals are turned as directions, and made unit length again because a matrix that
            // scales would change their length.
            normals_->set(i, m.transformVector(v).normalized());
        }
    }
    // A nonzero pointsOnly moves the coordinates without recording it; otherwise the matrix is
    // multiplied in from the left, onto the transform kept so far.
    if (!pointsOnly) info_.setTransform(m * info_.transform());
}

// Clears what belongs to the old points but leaves positions_, the source file and the full count
// alone, so the caller has to supply matching positions next, as loadPointStream does.
void StandInPoints::resetObject() {
    dropNormals();
    selectionHistory_.clear();
    selected_.clearAll();
    deleted_.clearAll();
    excluded_.clearAll();
    seedA_.clearAll();
    seedB_.clearAll();
    setScanLines(nullptr);
    setPointGroups(new StandInPointGroups());
    setExtraData(nullptr);
    info_ = NaxPointsInfo();
    sweepAxis_ = NaxVector();
}

// ---- selection ------------------------------------------------------------------

void StandInPoints::selectAll() {
    selected_.setAll(pointCount());
    // Deleted points still have numbers, so they are taken out again here. The count of set bits
    // is then renewed to match.
    selected_.andNot(deleted_);
    selected_.recountNumSet();
}

bool StandInPoints::applySelection(INaxUnknown* region, int, int) {
    QueryCast<INaxGeneralPointSelection> selection(region);
    if (!selection) return false;
    const int mode = selection->mode();
    // Adding and removing work on the selection as it stands; other modes start from an empty one.
    // A region that is no point selection has already been refused, with the selection untouched.
    if (mode != INaxGeneralPointSelection::kAdd && mode != INaxGeneralPointSelection::kRemove)
        selected_.clearAll();
    const int n = pointCount();
    for (int i = 1; i <= n; ++i) {
        double p[3];
        positions_->getDoubles(i, p);
        if (!selection->contains(p[0], p[1], p[2])) continue;
        // Removing clears the bit of a deleted point too, while a deleted point is never newly
        // selected.
        if (mode == INaxGeneralPointSelection::kRemove) {
            selected_.clear(i);
        } else if (!deleted_.isSet(i)) {
            selected_.set(i);
        }
    }
    return true;
}

// ---- exchange -------------------------------------------------------------------

void StandInPoints::exchangePositions(RealPArray*& positions, int flag) {
    // Null is refused because the object must not be without positions.
    if (!positions) return;
    if (flag == 0) {
        // Swap the colour objects of the two arrays first, so the object's
        // colours end up over the incoming positions.
        INaxPointExtraInfo* colors = nullptr;
        positions_->swapColorInfo(colors);
        positions->swapColorInfo(colors);
        positions_->swapColorInfo(colors);
    }
    // Only pointers change hands, with no counting: the caller's reference passes to the object,
    // and the object's own goes out with the old array. The other exchange methods that swap a
    // part work the same way, and calling one again with the same variable swaps the parts back.
    std::swap(positions_, positions);
}

void StandInPoints::exchangeNormals(RealPArray*& normals, bool& usable) {
    std::swap(normals_, normals);
    std::swap(normalsUsable_, usable);
}

void StandInPoints::exchangeColorInfo(INaxPointExtraInfo*& colors) {
    // Colours live inside the position array, so the exchange goes through it and not through a
    // member of this class.
    positions_->swapColorInfo(colors);
}

void StandInPoints::exchangeScanLines(INaxScanLineArray*& lines) {
    std::swap(scanLines_, lines);
}

void StandInPoints::exchangePointGroups(INaxPointGroups*& groups) {
    std::swap(groups_, groups);
}

void StandInPoints::exchangeExtraData(INaxPointExtraData*& extra) {
    std::swap(extra_, extra);
}

void StandInPoints::exchangeInfoState(int& state) {
    const int mine = info_.stateValue();
    info_.setStateValue(state);
    state = mine;
}

// ---- edits ----------------------------------------------------------------------

int StandInPoints::addPoint(const NaxVector& position, const NaxVector& normal, int allParts) {
    const int n = positions_->append(position);
    // The number may have belonged to a point removed earlier, so bits left under it are cleared
    // before they can mark the new point.
    clearPointBits(n);
    if (!allParts) return n;
    if (normals_) {
        // Filled up so that the new normal gets number n. With 8 normals and n = 11, the array is
        // padded to 10 and the append makes 11; an array already reaching n has its entry
        // overwritten instead.
        normals_->padTo(n - 1);
        if (normals_->size() == n - 1) {
            normals_->append(normal);
        } else {
            normals_->set(n, normal);
        }
    }
    if (positions_->colorsInUse()) {
        static const float kWhite[3] = {1.0f, 1.0f, 1.0f};
        positions_->putColorFloats(n, kWhite);
    }
    if (scanLines_) scanLines_->setPoint(n, 0, 0, 0);
    if (extra_) extra_->setValue(n, 0.0);
    return n;
}

bool StandInPoints::removeLastPoint() {
    const int n = pointCount();
    if (n == 0) return false;
    // The steps kept for undo describe selections that may include the point about to go, so they
    // are dropped.
    selectionHistory_.clear();
    positions_->setSize(n - 1);
    if (positions_->colorsInUse()) positions_->colorInfo()->setCount(n - 1);
    if (normals_ && normals_->size() >= n) normals_->setSize(n - 1);
    if (scanLines_) {
        // The scan-line array has its own length, so entries are taken off until none numbered n
        // or above is left. This may be none at all, or several.
        while (scanLines_->pointCount() >= n)
            scanLines_->removeLast();
    }
    if (extra_ && extra_->pointCount() >= n) extra_->resize(n - 1);
    clearPointBits(n);
    return true;
}

// Drops the deleted points for good and returns how many there were. Each part is reduced by the
// same kept set, so the numbers go on agreeing: with point 2 of 4 deleted, points 3 and 4 become 2
// and 3 throughout. A part left out here would describe the wrong points.
int StandInPoints::compact(int) {
    const int n = pointCount();
    BitVector kept = livePoints();
    const int removed = n - kept.getNumSet();
    if (removed > 0) {
        // Undo steps refer to the old numbering, and after the renumbering they would select other
        // points.
        selectionHistory_.clear();
        positions_->keep(kept);
        if (normals_) normals_->keep(kept);
        selected_.compactBy(kept);
        excluded_.compactBy(kept);
        seedA_.compactBy(kept);
        seedB_.compactBy(kept);
        if (scanLines_) scanLines_->keep(kept);
        if (groups_) groups_->keep(kept);
        if (extra_) extra_->keep(kept);
    }
    // Done even when nothing was removed. The points that remain are all live, and bits beyond the
    // last point go as well.
    deleted_.clearAll();
    return removed;
}

void StandInPoints::finishEdit(int hasSeedsA, const BitVector* seedsA, int hasSeedsB,
                               const BitVector* seedsB) {
    // The notice records which seed sets were replaced: 1 for the first, 2 for the second, 3 for
    // both. A set is taken only with both its flag and its pointer, and otherwise keeps its
    // earlier bits.
    int value = 0;
    if (hasSeedsA && seedsA) {
        seedA_ = *seedsA;
        value |= 1;
    }
    if (hasSeedsB && seedsB) {
        seedB_ = *seedsB;
        value |= 2;
    }
    notices_.push_back({PointNotice::FinishEdit, value});
}

void StandInPoints::useSweepAxis(const NaxVector& axis) {
    sweepAxis_ = axis;
    notices_.push_back({PointNotice::UseSweepAxis});
}

void StandInPoints::pointsChanged(bool moved, bool added, bool deleted) {
    notices_.push_back(
        {PointNotice::PointsChanged, (moved ? 1 : 0) | (added ? 2 : 0) | (deleted ? 4 : 0)});
}

bool StandInPoints::undoSelection() {
    // With no step to take back, the selection is unchanged and selectionChanged is not called.
    if (!selectionHistory_.undo(selected_)) return false;
    selectionChanged();
    return true;
}

bool StandInPoints::redoSelection() {
    if (!selectionHistory_.redo(selected_)) return false;
    selectionChanged();
    return true;
}

void StandInPoints::flipNormals(int) {
    if (!normals_) return;
    const int n = normals_->size();
    for (int i = 1; i <= n; ++i) {
        double v[3];
        normals_->getDoubles(i, v);
        normals_->setXYZ(i, -v[0], -v[1], -v[2]);
    }
}

void StandInPoints::removeOrientedNormals() {
    // Normals not marked usable stay where they are.
    if (normals_ && normalsUsable()) dropNormals();
}

bool StandInPoints::bounds(NaxVector& min, NaxVector& max, int) {
    const LiveBox box = liveBoxOf({this});
    // Without points in the box there is no extent to report, so the caller's min and max are left
    // as they were.
    if (box.points == 0) return false;
    min = NaxVector(box.low[0], box.low[1], box.low[2]);
    max = NaxVector(box.high[0], box.high[1], box.high[2]);
    return true;
}

int StandInPoints::scanCount() const {
    if (!scanLines_) return 0;
    int largest = 0;
    for (int i = 1; i <= scanLines_->pointCount(); ++i)
        largest = std::max(largest, scanLines_->pointLine(i));
    return largest;
}

INaxUnknown* StandInPoints::scanLineSource() {
    return complexView();
}

// ---- the host's own -------------------------------------------------------------

void StandInPoints::setScanLines(INaxScanLineArray* lines) {
    hold(scanLines_, lines);
}

void StandInPoints::setPointGroups(INaxPointGroups* groups) {
    hold(groups_, groups);
}

void StandInPoints::setExtraData(INaxPointExtraData* extra) {
    hold(extra_, extra);
}

void StandInPoints::setSourcePath(const LumWString& path) {
    source_.set(path.utf8());
}

LumWString StandInPoints::sourcePath() const {
    // Another file's points, or a file's cut short, never become the object's.
    return LumWString::fromUtf8(source_.pathToRead().c_str());
}

int StandInPoints::reloadResolution(int n) {
    // The cell count grows with the square root of the points: 40000 gives sqrt(100) = 10. The
    // clamp lifts anything below 400 points, negative counts included, to 1 and stops growth at
    // 1024.
    const int r = static_cast<int>(std::sqrt(std::max(n, 0) / 400.0));
    return std::clamp(r, 1, 1024);
}

void StandInPoints::setLoadedFrom(const SourceFile& source) {
    source_ = source;
    // The full count includes points marked deleted, whereas the resolution below is worked out
    // from the live ones.
    fullPointCount_ = pointCount();
    NaxReloadBox box;
    NaxVector low, high;
    if (bounds(low, high, 1)) {
        box.box = Box3(low, high);
        // Widened as a reloading sampler widens a box it fits, so that the
        // points on the box's faces lie inside its cells.
        const double margin = box.box.maxExtent() * 0.00001;
        // Each side moves out by a hundred-thousandth of the longest edge, so a box 10 long grows
        // by 0.0001 at both ends. A flat side gets the same margin and so gains some depth.
        for (int a = 0; a < 3; ++a) {
            box.box.min[a] -= margin;
            box.box.max[a] += margin;
        }
        box.resolution = reloadResolution(liveCount());
    }
    info_.setReloadBox(box);
}

bool StandInPoints::writeTo(BinOutput& out) {
    return positions_->writeSelection(out, &deleted_);
}

BitVector StandInPoints::livePoints() const {
    const int n = pointCount();
    BitVector live(n);
    live.setAll(n);
    live.andNot(deleted_);
    // The count must be right before the vector is handed out, since compact subtracts it from the
    // point count. With 5 points and bits 2 and 7 deleted, the result is 1, 3, 4 and 5.
    live.recountNumSet();
    return live;
}

bool StandInPoints::ensureColors() {
    if (positions_->colorsInUse()) return true;
    if (positions_->enableColors(true)) return true;
    // The host offers no colour store: the point object brings its own.
    auto* store = new StandInPointExtraInfo();
    positions_->setColorInfo(store);
    store->resize(pointCount());
    return positions_->colorsInUse();
}

void StandInPoints::clearPointBits(int index) {
    selected_.clear(index);
    deleted_.clear(index);
    excluded_.clear(index);
    seedA_.clear(index);
    seedB_.clear(index);
    if (groups_) {
        for (int g = 1; g <= groups_->count(); ++g)
            groups_->members(g)->clear(index);
    }
}

void StandInPoints::modified() {
    notices_.push_back({PointNotice::Modified});
    // Sets the mark that abortEdit goes back to: steps recorded after this call are the ones
    // withdrawn there.
    history_.markEdit();
}

void StandInPoints::abortEdit() {
    notices_.push_back({PointNotice::AbortEdit});
    history_.withdrawSinceMark();
}

void StandInPoints::setScannerFrame(const ScannerFrame& frame) {
    scanner_ = frame;
    hasScanner_ = true;
}

bool StandInPoints::isDoublePrecision() const {
    // The class of the array decides; anything other than a DoublePArray counts as single
    // precision.
    return dynamic_cast<const DoublePArray*>(positions_) != nullptr;
}

// Appends the live points of several objects, each moved by its own matrix, behind the points
// already held. A first pass over the sources settles which attributes the result can carry and
// how much room it needs; the second does the copying. With names given, each source also gets a
// group of its own.
bool StandInPoints::combineFrom(int count, INaxUnknown* const* sources, const Matrix4* transforms,
                                bool doublePrecision, const LumWString* names) {
    if (count < 1 || !sources || !transforms) return false;
    std::vector<INaxPoints*> from(static_cast<size_t>(count), nullptr);
    bool allNormals = true, allUsable = true, anyColours = false;
    int total = pointCount();
    for (int s = 0; s < count; ++s) {
        INaxPoints* source = QueryCast<INaxPoints>(sources[s]).get();
        from[static_cast<size_t>(s)] = source;
        // An entry that offers no point interface is skipped, but its slot stays null, so index s
        // still picks the right transform and name in the second pass.
        if (!source) continue;
        allNormals = allNormals && source->hasNormals();
        allUsable = allUsable && source->normalsUsable();
        anyColours = anyColours || source->positions()->colorsInUse();
        total += source->liveCount();
    }
    // The positions: the points already held, in the precision asked for.
    const int held = pointCount();
    // The conversion comes before any append, because a point added to a single-precision array
    // would already have been rounded.
    if (doublePrecision != isDoublePrecision()) {
        RealPArray* converted = doublePrecision
                                    ? static_cast<RealPArray*>(new DoublePArray(*positions_))
                                    : static_cast<RealPArray*>(new FloatPArray(*positions_));
        hold(positions_, converted);
    }
    positions_->reserve(total);
    // Normals survive only if each source used has them and the points already held do too, or
    // there are none held. One cloud without normals would leave points with nothing meaningful to
    // store.
    const bool keepNormals = allNormals && (held == 0 || normals_);
    if (!keepNormals) {
        dropNormals();
    } else if (!normals_) {
        setNormals(new LumNormal4Array(0), allUsable);
    } else {
        // Usable is a property of the whole array, so one source without usable normals withdraws
        // it for all.
        normalsUsable_ = normalsUsable_ && allUsable;
    }
    if (anyColours) ensureColors();
    static const float kWhite[3] = {1.0f, 1.0f, 1.0f};
    for (int s = 0; s < count; ++s) {
        INaxPoints* source = from[static_cast<size_t>(s)];
        if (!source) continue;
        const Matrix4& m = transforms[s];
        RealPArray* p = source->positions();
        RealPArray* normals = keepNormals ? source->normals() : nullptr;
        const bool colours = anyColours && p->colorsInUse();
        const BitVector* deleted = source->deletedBits();
        const int group = names ? groups_->addGroup() : -1;
        if (group > 0) groups_->setName(group, names[s]);
        const int n = source->pointCount();
        for (int i = 1; i <= n; ++i) {
            // Deleted points are left behind, so numbers close up: if point 1 of a source is
            // deleted, its point 2 takes the next free number k.
            if (deleted->isSet(i)) continue;
            NaxVector v;
            p->get(i, v);
            const int k = positions_->append(m.transformPoint(v));
            if (normals) {
                NaxVector d;
                normals->get(i, d);
                // Fills any gap left by the points already held, so that the normal appended next
                // gets number k like its point.
                normals_->padTo(k - 1);
                normals_->append(m.transformVector(d).normalized());
            }
            if (anyColours) {
                float rgb[3] = {1.0f, 1.0f, 1.0f};
                if (colours) p->getColorFloats(i, rgb);
                // As soon as one source has colours, points from a source without them are stored
                // as white.
                positions_->putColorFloats(k, colours ? rgb : kWhite);
            }
            if (group > 0) groups_->members(group)->set(k);
        }
    }
    // Scan lines and extra values hold one entry per point and none were gathered for the new
    // points, so they are dropped.
    if (scanLines_) setScanLines(nullptr);
    if (extra_) setExtraData(nullptr);
    selectionHistory_.clear();
    return true;
}

// Records a step over the selected bits, the deleted bits or both, as the flags ask. The step is
// given the addresses of this object's own vectors, so those members must stay in place while it
// exists, and the destructor clears the history first.
void StandInPoints::recordHistoryStep(int selection, int deleted) {
    std::vector<BitVector*> live;
    if (selection) live.push_back(&selected_);
    if (deleted) live.push_back(&deleted_);
    if (live.empty()) return;
    IPtr<IHistoryItem> step(new BitVectorStep(live));
    history_.add(step.get());
}
