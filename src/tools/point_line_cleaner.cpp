/*
 * Two tools that delete points from an object's scan lines, one dropping whole lines and the other
 * single points. Both walk the lines, convert them to buffers for a detector and mark points in
 * the object's deleted bits. The points are dropped in one go after the walk, because compacting
 * earlier would shift the indices the line records still refer to.
 */
#include "tools/point_line_cleaner.h"

#include "frame/query_context.h"
#include "grid/line_buffer.h"
#include "grid/line_cleaner.h"
#include "grid/line_thinning.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "runtime/bit_vector.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

namespace {

// The end of a deleting run: the deleted points dropped, the object told.
void finishDeleting(INaxPoints& points) {
    // Compaction comes first, so the two notices go out when the marked points are already gone.
    points.compact(0);
    points.pointsChanged();
    points.selectionChanged();
}

void deleteLine(INaxPoints& points, IScanLineRecord& line) {
    BitVector* deleted = points.deletedBits();
    for (int j = 1; j <= line.pointCount(); ++j)
        deleted->set(line.pointIndex(j));
}

}  // namespace

bool PointLineCleaner::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineCleaner*>(this),
                              IPointLineCleaner::kInterfaceName);
}

bool PointLineCleaner::attach(INaxUnknown* object) {
    return attachLinePoints(pointSet_, object);
}

bool PointLineCleaner::run() {
    if (!pointSet_ || !pointSet_->hasScanLines()) return false;
    ScanLineWalk walk(*pointSet_);
    // Refusals come before the snapshot, so a run that cannot start leaves no entry in the
    // history.
    if (!walk.bound() || walk.lineCount() == 0) return false;
    if (pointSet_->historyEnabled())
        recordPointHistoryState(pointSet_, IPointHistoryState::kAllParts);
    ScanHandler::LineCleaner cleaner;
    ScanHandler::LineBuffer previous, current;
    walk.convert(1, previous, true, false, true);
    // Every line from the second to the one before the walk's last.
    for (int i = 2; i < walk.lineCount(); ++i) {
        walk.convert(i, current, true, false, true);
        cleaner.setLine(0, &previous);
        cleaner.setLine(1, &current);
        if (cleaner.isTooClose(previous.spacing(), nullptr))
            deleteLine(*pointSet_, *walk.line(i));
        else
            previous.swap(current);
    }
    finishDeleting(*pointSet_);
    return true;
}

bool PointLineOutlierRemover::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineOutlierRemover*>(this),
                              IPointLineOutlierRemover::kInterfaceName);
}

bool PointLineOutlierRemover::attach(INaxUnknown* object) {
    return attachLinePoints(pointSet_, object);
}

bool PointLineOutlierRemover::run() {
    if (!pointSet_ || !pointSet_->hasScanLines()) return false;
    ScanLineWalk walk(*pointSet_);
    if (!walk.bound()) return false;
    if (pointSet_->historyEnabled())
        recordPointHistoryState(pointSet_, IPointHistoryState::kAllParts);
    ScanHandler::LineOutlierFinder finder;
    ScanHandler::LineBuffer buffer;
    BitVector* deleted = pointSet_->deletedBits();
    for (int i = 1; i <= walk.lineCount(); ++i) {
        walk.convert(i, buffer, false, false, true);
        finder.setLine(&buffer);
        finder.findOutliers(2.0f);
        IScanLineRecord* line = walk.line(i);
        // Records count points from 1 and the finder from 0. For a line of 10 points j runs from 1
        // to 9 and asks the finder about 0 to 8.
        for (int j = 1; j < line->pointCount(); ++j)
            if (finder.isOutlier(j - 1)) deleted->set(line->pointIndex(j));
    }
    finishDeleting(*pointSet_);
    return true;
}
