/*
 * Turns a stream of scan lines into grid scans or into one point object. setSimulator() or
 * setPoints() provides the source; process() then feeds its lines to a LineProcessor and passes
 * the result to scanOutput() or pointOutput(), as makeScans_ says. What they make gathers in two
 * lists that hold counted references, over several runs if need be, until the take methods hand
 * them to the caller. A cancelled run drops just what it added itself.
 */
#include "tools/point_line_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/grid/nax_grid_array.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/grid_builder.h"
#include "grid/line_processor.h"
#include "grid/scan_line_simulator_complex0d.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "tools/point_grid_angle_filter.h"

namespace {

// Scans with no more points than this are dropped.
constexpr int kSmallestScan = 9;
// The share of the progress range reading and processing the lines take;
// the grids or the point object take the rest.
constexpr float kLinesShare = 0.8f;

bool isZero(const double* v) {
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

// Hands `object`'s reference over to the list.
template <class T>
void pushHeld(DynArray<T*>& list, IPtr<T>& object) {
    // The list stores bare pointers, so it needs a counted reference of its own before the smart
    // pointer gives its up. The count ends as it began and `object` is left empty.
    object.unknown()->addRef();
    list.push(object.get());
    object.release();
}

}  // namespace

PointLineHandler::PointLineHandler() = default;

PointLineHandler::~PointLineHandler() {
    dropFrom(0, 0);
}

bool PointLineHandler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineHandler*>(this),
                              IPointLineHandler::kInterfaceName);
}

// With `absolute` the size is a length used as it stands; without it, cellSizeFor() takes it as a
// factor on the measured spacing.
double PointLineHandler::setCellSize(double size, bool absolute) {
    cellSizeAbsolute_ = absolute;
    return cellSize_ = size;
}

double PointLineHandler::setMaxEdge(double length, bool absolute) {
    maxEdgeAbsolute_ = absolute;
    return maxEdge_ = length;
}

// Takes ownership of the simulator unless it is null, and holds it even when start() fails. The
// point count of 0 turns off progress reports, and so cancelling, while lines are read; the
// unknown precision leaves the kind of array to newPositions().
bool PointLineHandler::setSimulator(ScanHandler::Simulator* simulator) {
    if (!simulator) return false;
    simulator_.reset(simulator);
    progress_ = std::make_unique<ProgressCallbackBase>();
    sourcePoints_ = 0;
    sourcePrecision_ = Precision::Unknown;
    return simulator_->start();
}

bool PointLineHandler::setPoints(INaxPoints* points) {
    if (!points || !points->hasScanLines()) return false;
    // The old source goes before the new one is built, so a failure further down leaves none and
    // process() refuses. Points that are null or have no scan lines are turned away earlier and
    // leave the old source in place.
    simulator_.reset();
    progress_ = std::make_unique<ProgressCallbackBase>();
    sourcePoints_ = 0;
    // A point set over the object's arrays and scan lines, with its
    // progress settings; the source owns it.
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set || !set->init(points->positions(), points->deletedBits(), points->normals(),
                           points->normalsUsable() ? 1 : 0))
        return false;
    set->setScanLines(points->scanLines());
    if (QueryCast<INaxProgressObject> from{points}) {
        if (QueryCast<INaxProgressObject> to{set.get()}) to->copySettingsFrom(from.get());
        progress_->copySettingsFrom(from.get());
    }
    auto simulator = std::make_unique<ScanLineSimulator_Complex0D>();
    set.unknown()->addRef();  // the source's reference from here on
    if (!simulator->setInput(set.get(), true)) {
        // A refused set was not taken over, so the reference added for the source is given back
        // here; `set` drops its own on return.
        set.unknown()->release();
        return false;
    }
    simulator_ = std::move(simulator);
    sourcePoints_ = points->liveCount();
    sourcePrecision_ = points->isDoublePrecision() ? Precision::Doubles : Precision::Floats;
    return simulator_->start();
}

double PointLineHandler::tolerance() {
    return simulator_ ? simulator_->tolerance() : 0.001;
}

// process() calls this on a new processor each time, so changed settings count from the next run.
void PointLineHandler::configure(ScanHandler::LineProcessor& processor) const {
    processor.setDecimateEnabled(decimateEnabled_);
    processor.setDecimateSpacingFactor(static_cast<float>(decimateSpacingFactor_));
    processor.setDecimateChordFactor(static_cast<float>(decimateChordFactor_));
    processor.setDropCloseLinesEnabled(dropCloseLinesEnabled_);
    processor.setCloseLineFactor(static_cast<float>(closeLineFactor_));
    processor.setOutliersEnabled(outliersEnabled_);
    processor.setOutlierSpacingFactor(static_cast<float>(outlierSpacingFactor_));
    processor.setSmoothEnabled(smoothEnabled_);
    processor.setSmoothRadiusFactor(static_cast<float>(smoothRadiusFactor_));
    processor.setOrderEnabled(orderEnabled_);
    processor.setOrderSpacingFactor(static_cast<float>(orderSpacingFactor_));
    processor.setOrderLineDistanceFactor(static_cast<float>(orderLineDistanceFactor_));
    processor.setOrderNormalRadiusFactor(static_cast<float>(orderNormalRadiusFactor_));
}

double PointLineHandler::cellSizeFor(double s, double d) const {
    // The factor applies to the geometric mean of point spacing s and line distance d: with s = 1,
    // d = 4 and a factor of 1.5 the cell is 1.5 * 2 = 3.
    return cellSizeAbsolute_ ? cellSize_ : cellSize_ * std::sqrt(d * s);
}

double PointLineHandler::maxEdgeFor(double s, double d) const {
    // The factor applies to the wider of the two gaps, so that edges can span both directions: s =
    // 0.5, d = 2 and a factor of 3 allow 6.
    return maxEdgeAbsolute_ ? maxEdge_ : maxEdge_ * std::max(std::fabs(d), s);
}

bool PointLineHandler::process(int maxScans) {
    if (!simulator_) return false;
    ScanHandler::LineProcessor processor;
    configure(processor);
    // The lists may still hold results of earlier runs. With 2 scans held and 3 added before a
    // cancel, dropFrom() releases those 3 and keeps the first 2.
    const int points = pointObjects_.count();
    const int scans = scans_.count();
    progress_->beginReport();
    const bool finished = readLines(processor) &&
                          (makeScans_ ? scanOutput(processor, maxScans) : pointOutput(processor));
    progress_->endReport();
    // A cancelled run keeps nothing it made.
    if (!finished) dropFrom(points, scans);
    return finished;
}

bool PointLineHandler::readLines(ScanHandler::LineProcessor& processor) {
    long long read = 0;
    for (;;) {
        auto line = std::make_unique<ScanHandler::LineBuffer>();
        if (!simulator_->nextLine(line.get())) break;
        // Counted before the line is handed over, since the processor owns it after addLine().
        read += line->count();
        processor.addLine(line.release());
        // The larger of the two counts is the divisor, which keeps the fraction within the share.
        // With 1000 points expected, 500 read give 0.8 * 0.5 = 0.4, and 1200 read give 0.8 rather
        // than 0.96.
        if (sourcePoints_ > 0 && !progress_->reportFraction(
                                     kLinesShare * static_cast<float>(read) /
                                     static_cast<float>(std::max<long long>(read, sourcePoints_))))
            return false;
    }
    processor.finish();
    return true;
}

IPtr<RealPArray> PointLineHandler::newPositions(const double* origin) const {
    // With no known precision the origin decides. Points are float offsets from it, and their sum
    // with a distant origin needs doubles: near 1000000 floats lie 0.0625 apart, so 1000000.01
    // would be stored as 1000000. An origin of exactly zero adds nothing, and floats are enough.
    const bool doubles = sourcePrecision_ == Precision::Unknown
                             ? !isZero(origin)
                             : sourcePrecision_ == Precision::Doubles;
    if (doubles) return IPtr<RealPArray>(new DoublePArray(16));
    return IPtr<RealPArray>(new FloatPArray(16));
}

IPtr<INaxScan> PointLineHandler::scanOf(ScanHandler::GridPiece& piece) const {
    const int n = piece.pointCount();
    const double* origin = piece.origin();
    IPtr<RealPArray> points = newPositions(origin);
    IPtr<NaxGridArray> grid(new NaxGridArray);
    points->reserve(n);
    const float* p = piece.points();
    const int* cells = piece.cells();
    for (int i = 0; i < n; ++i) {
        // Points take three floats and cells two integers: point 2 starts at float 6 and its cell
        // is integers 4 and 5. Both arrays grow together, so entry i of one belongs to entry i of
        // the other.
        const float* q = p + 3 * i;
        const double absolute[3] = {origin[0] + q[0], origin[1] + q[1], origin[2] + q[2]};
        points->appendDoubles(absolute);
        grid->append(NaxGridPoint(cells[2 * i], cells[2 * i + 1]));
    }
    IPtr<INaxScan> scan = newHostObject<INaxScan>();
    if (!scan || !scan->setData(points.get(), grid.get(), 0)) return {};
    scan->update(1, 0, 0);
    // The offsets along the axes, from the piece's origin to the data's.
    float direction[3];
    float size = 0, offset = 0;
    // Moving the points by the origin moves a position along an axis by the origin's component on
    // it: direction (1, 0, 0), offset 2 and origin (100, 0, 0) give 102. The lambda reads the
    // variables by reference, so it must be called after rowAxis() or columnAxis() has filled
    // them.
    auto shifted = [&] {
        return static_cast<double>(offset) + direction[0] * origin[0] + direction[1] * origin[1] +
               direction[2] * origin[2];
    };
    if (piece.rowAxis(direction, size, offset))
        scan->setRowAxis(direction[0], direction[1], direction[2], size, shifted());
    if (piece.columnAxis(direction, size, offset))
        scan->setColumnAxis(direction[0], direction[1], direction[2], size, shifted());
    return scan;
}

void PointLineHandler::filterScan(INaxScan* scan) const {
    IPtr<IPointGridAngleFilter> filter(new PointGridAngleFilter);
    // A scan the filter does not accept stays as it is and is still put out.
    if (!filter->attach(scan, 0, false)) return;
    filter->setAngle(angleFilterAngle_, true);
    filter->run(false);
    filter->commitFilter(false, 0);
}

bool PointLineHandler::scanOutput(ScanHandler::LineProcessor& processor, int maxScans) {
    ScanHandler::GridBuilder builder(&processor);
    const double s = processor.meanPointSpacing();
    const double d = processor.meanLineDistance();
    // The cell size and both limits have to be set before build() makes the pieces.
    builder.setCellSize(static_cast<float>(cellSizeFor(s, d)));
    builder.setMaxEdgeLength(static_cast<float>(maxEdgeFor(s, d)));
    builder.setMaxViewDeviation(static_cast<float>(maxViewDeviation_));
    // The builder owns the pieces it still holds: they go with it on every
    // path out of here.
    if (!builder.build()) return true;
    const int pieces = builder.pieceCount();
    for (int k = 0; k < pieces; ++k) {
        std::unique_ptr<ScanHandler::GridPiece> piece(builder.takePiece(k));
        if (!piece || piece->pointCount() == 0) continue;
        if (!piece->points() || !piece->cells()) break;
        // The limit counts the whole list, including scans of earlier runs not yet taken. Reaching
        // it ends the output but not as a cancel, so the scans made so far stay.
        if (scans_.count() >= maxScans) {
            scanLimitReached_ = true;
            break;
        }
        IPtr<INaxScan> scan = scanOf(*piece);
        // The scan has its own copy of the points, so the piece is freed before the filter runs.
        piece.reset();
        // A scan needs at least 10 points, counted before the angle filter; whatever that takes
        // away does not drop the scan.
        if (scan && scan->pointCount() > kSmallestScan) {
            if (angleFilterEnabled_) filterScan(scan.get());
            pushHeld(scans_, scan);
        }
        // With four pieces the first one ends at 0.8 + 0.2 * 1/4 = 0.85.
        if (!progress_->reportFraction(kLinesShare + (1 - kLinesShare) * static_cast<float>(k + 1) /
                                                         static_cast<float>(pieces)))
            return false;
    }
    return true;
}

bool PointLineHandler::pointOutput(ScanHandler::LineProcessor& processor) {
    IPtr<RealPArray> positions;
    IPtr<NaxScanLineArray> records(new NaxScanLineArray);
    IPtr<LumNormal4Array> normals(orderEnabled_ ? new LumNormal4Array(20) : nullptr);
    const int lines = processor.lineCount();
    int index = 0;
    for (int i = 0; i < lines; ++i) {
        std::unique_ptr<ScanHandler::LineBuffer> line(processor.takeLine(i));
        if (!line) continue;
        // The array waits for the first line because that line's origin may decide between floats
        // and doubles. The later lines go into the same array.
        if (!positions) {
            positions = newPositions(line->origin());
            positions->reserve(processor.totalPointCount());
        }
        for (int j = 0; j < line->count(); ++j) {
            double p[3];
            line->absolutePoint(j, p);
            positions->appendDoubles(p);
            // `index` counts from 1 across all lines, while i and j start at 0: after a line of 3
            // points, the next line's first point has index 4, i = 1 and j = 0. A null line leaves
            // a gap in i but none in index.
            records->setPoint(++index, 1, i, j);
            if (normals) {
                // A line without normals adds default vectors, so that normal and position keep
                // the same index.
                const float* n = line->hasNormals() ? line->normal(j) : nullptr;
                normals->append(n ? NaxVector(n[0], n[1], n[2]) : NaxVector());
            }
        }
        const float* view = line->viewDirection();
        records->appendLineDirection(1, i, NaxVector(view[0], view[1], view[2]));
        if (!progress_->reportFraction(kLinesShare + (1 - kLinesShare) * static_cast<float>(i + 1) /
                                                         static_cast<float>(lines)))
            return false;
    }
    IPtr<INaxPoints> object = newHostObject<INaxPoints>();
    if (!object) return true;
    // With no lines at all the object still gets an array, an empty one.
    if (!positions) {
        const double none[3] = {0, 0, 0};
        positions = newPositions(none);
    }
    object->setPositions(positions.get());
    INaxScanLineArray* lineRecords = records.get();
    // The exchange leaves the object's former array in the pointer, which is why that is released
    // afterwards. The added reference goes to the object; `records` keeps its own until the end.
    // The normals below are handled the same way.
    lineRecords->addRef();  // handed over by the exchange
    object->exchangeScanLines(lineRecords);
    if (lineRecords) lineRecords->release();
    if (normals) {
        RealPArray* normalArray = normals.get();
        normalArray->addRef();
        bool usable = true;
        object->exchangeNormals(normalArray, usable);
        if (normalArray) normalArray->release();
    }
    pushHeld(pointObjects_, object);
    return true;
}

// The caller takes over the references and must release them; the handler's list is left empty.
// Whatever `out` held before is forgotten without a release.
void PointLineHandler::takePointObjects(DynArray<INaxPoints*>& out) {
    out.setCount(0);
    std::swap(out, pointObjects_);
}

void PointLineHandler::takeScans(DynArray<INaxScan*>& out) {
    out.setCount(0);
    std::swap(out, scans_);
}

// Keeps the first `points` and `scans` entries and releases the rest from the end; the lists count
// from 1. With 5 scans and a limit of 2, entries 5, 4 and 3 go. The minimum keeps setCount() from
// lengthening a list already shorter than the limit.
void PointLineHandler::dropFrom(int points, int scans) {
    for (int i = pointObjects_.count(); i > points; --i)
        if (pointObjects_[i]) pointObjects_[i]->release();
    pointObjects_.setCount(std::min(points, pointObjects_.count()));
    for (int i = scans_.count(); i > scans; --i)
        if (scans_[i]) scans_[i]->release();
    scans_.setCount(std::min(scans, scans_.count()));
}
