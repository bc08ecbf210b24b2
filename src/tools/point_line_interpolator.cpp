#include "tools/point_line_interpolator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/isystem_util.h"
#include "modifiers/iscan_line_interpolator.h"
#include "modifiers/scan_line_interpolator.h"
#include "runtime/bit_vector.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

namespace {

// The gap filler's float positions, relative to `origin`, in the data's
// coordinates and in the precision the object holds its positions in (one
// reference for the caller; the float array's reference is taken over).
RealPArray* inDataCoordinates(FloatPArray* relative, const NaxVector& origin, bool doubles) {
    RealPArray* placed = relative;
    if (doubles) {
        placed = new DoublePArray(*relative);
        placed->addRef();
        relative->release();
    }
    if (origin.x == 0 && origin.y == 0 && origin.z == 0) return placed;
    for (int i = 1; i <= placed->size(); ++i) {
        double p[3];
        placed->getDoubles(i, p);
        const double moved[3] = {p[0] + origin.x, p[1] + origin.y, p[2] + origin.z};
        placed->setDoubles(i, moved);
    }
    return placed;
}

// The most points a scan line may number.
constexpr double kMostOnALine = 65535.0;

}  // namespace

bool PointLineInterpolator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineInterpolator*>(this),
                              IPointLineInterpolator::kInterfaceName);
}

bool PointLineInterpolator::attach(INaxUnknown* object) {
    return attachLinePoints(pointSet_, object);
}

bool PointLineInterpolator::run(double step, double maxGap) {
    refusal_ = Refusal();
    if (!pointSet_) return false;
    IPtr<IScanLine_Interpolator> interpolator = newHostObject<IScanLine_Interpolator>();
    if (!interpolator || !interpolator->setPoints(pointSet_->complexView())) return false;
    // Counted before anything is made.
    void* found = nullptr;
    interpolator->queryInterface(ScanLine_Interpolator::kClassName, &found, false);
    double total = 0.0, longest = 0.0;
    if (found && static_cast<ScanLine_Interpolator*>(found)->count(step, maxGap, total, longest)) {
        double limit = INT_MAX;
        SPtr<ISystemUtil> system;
        if (system)
            limit = std::min(
                limit, std::floor(static_cast<double>(system->availableMemory()) / kBytesPerPoint));
        if (longest > kMostOnALine)
            refusal_ = {Refusal::kTooManyOnALine, longest};
        else if (total > limit)
            refusal_ = {Refusal::kTooManyPoints, total};
        if (refusal_.kind != Refusal::kNone) return false;
    }
    if (!interpolator->interpolate(step, maxGap)) return false;
    // The results come with the caller's reference.
    FloatPArray* relative = interpolator->takeFirstResult();
    INaxScanLineArray* lines = interpolator->takeSecondResult();
    if (!relative || !lines) {
        if (relative) relative->release();
        if (lines) lines->release();
        return false;
    }
    // No gap took a point: the lines stay as they are, and so does the
    // object (its positions, normals, selection and numbering).
    if (relative->size() == pointSet_->liveCount()) {
        relative->release();
        lines->release();
        return true;
    }
    RealPArray* positions =
        inDataCoordinates(relative, interpolator->resultOrigin(), pointSet_->isDoublePrecision());
    // The undo step is taken once the new points are there to be put in:
    // a refused run leaves neither a change nor a step.
    if (pointSet_->historyEnabled())
        recordPointHistoryState(pointSet_, IPointHistoryState::kAllParts);
    pointSet_->exchangePositions(positions, 1);
    pointSet_->exchangeScanLines(lines);
    if (positions) positions->release();
    if (lines) lines->release();
    pointSet_->dropNormals();
    // The new numbering holds only the live points: no bit of the old one
    // applies, and groups and extra data cannot follow inserted points.
    for (BitVector* bits : {pointSet_->deletedBits(), pointSet_->excludedBits(),
                            pointSet_->seedBitsA(), pointSet_->seedBitsB()})
        if (bits) bits->clearAll();
    INaxPointGroups* groups = nullptr;
    pointSet_->exchangePointGroups(groups);
    if (groups) groups->release();
    INaxPointExtraData* extra = nullptr;
    pointSet_->exchangeExtraData(extra);
    if (extra) extra->release();
    pointSet_->clearSelection();
    pointSet_->pointsChanged();
    pointSet_->selectionChanged();
    return true;
}

bool PointLineSplitter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineSplitter*>(this),
                              IPointLineSplitter::kInterfaceName);
}

bool PointLineSplitter::split(INaxUnknown* object, DynArray<INaxPoints*>& out) {
    INaxPoints* points = QueryCast<INaxPoints>(object).get();
    if (!points || !points->hasScanLines()) return false;
    INaxScanLineArray* lines = points->scanLines();
    const int n = points->positions()->size();
    const BitVector* deleted = points->deletedBits();
    std::set<int> scans;
    for (int i = 1; i <= n; ++i)
        if (!deleted->isSet(i)) scans.insert(lines->pointLine(i));
    // A single pass, or no live point at all, has nothing to split.
    if (scans.size() < 2) return false;
    // The passes in their order, so that copy j holds the j-th pass; the
    // points on no line (pass 0) come last, in a copy of their own.
    std::vector<int> order(scans.begin(), scans.end());
    if (order.front() == 0) std::rotate(order.begin(), order.begin() + 1, order.end());
    for (int scan : order) {
        INaxPoints* copy = points->copy();
        copy->addRef();
        BitVector* copyDeleted = copy->deletedBits();
        BitVector* copySelected = copy->selectedBits();
        for (int i = 1; i <= n; ++i) {
            if (lines->pointLine(i) == scan) continue;
            copyDeleted->set(i);
            copySelected->clear(i);
        }
        copy->selectionChanged();
        copy->compact(0);
        out.push(copy);
    }
    return true;
}
