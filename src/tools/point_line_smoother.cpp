/*
 * Smooths the positions of a point object in place, line by line, with two separate ways back. run
 * keeps the positions it overwrites and restores them itself when the user cancels it midway.
 * attach takes a snapshot that covers all runs since, which the caller settles afterwards with
 * commit or cancel.
 */
#include "tools/point_line_smoother.h"

#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "grid/line_buffer.h"
#include "grid/line_smoother.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

bool PointLineSmoother::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineSmoother*>(this),
                              IPointLineSmoother::kInterfaceName);
}

// A snapshot that cannot be made does not fail the attach; without one, commit and cancel do
// nothing.
bool PointLineSmoother::attach(INaxUnknown* object) {
    if (!attachLinePoints(pointSet_, object)) return false;
    IPtr<IPointHistoryState> state = createPointHistoryState();
    if (state && state->init(pointSet_, IPointHistoryState::kPositions))
        history_ = QueryCast<IHistoryItem>(state.get()).get();
    return true;
}

// Starts from the positions as they are now, so repeated runs smooth further, while the snapshot
// stays the one from attach.
bool PointLineSmoother::run(double radiusFactor) {
    if (!pointSet_ || !pointSet_->hasScanLines()) return false;
    ScanLineWalk walk(*pointSet_);
    if (!walk.bound()) return false;
    RealPArray* positions = pointSet_->positions();
    ScanHandler::LineSmoother smoother;
    ScanHandler::LineBuffer buffer;
    // The positions this run replaced, to put back when it is cancelled.
    std::vector<std::pair<int, NaxVector>> replaced;
    bool going = true;
    {
        LineProgress progress(*pointSet_);
        // Every line but the walk's last one.
        const int lines = walk.lineCount();
        for (int i = 1; i < lines && going; ++i) {
            walk.convert(i, buffer, true, false, true);
            smoother.setLine(&buffer);
            // A spacing of 0.2 and a factor of 3 give a radius of 0.6.
            smoother.smooth(buffer.spacing() * static_cast<float>(radiusFactor));
            IScanLineRecord* line = walk.line(i);
            for (int j = 1; j <= line->pointCount(); ++j) {
                const int index = line->pointIndex(j);
                NaxVector old;
                // Must be read before the write below, as it is the only copy this run can restore
                // from.
                positions->get(index, old);
                replaced.emplace_back(index, old);
                double p[3];
                buffer.absolutePoint(j - 1, p);
                positions->setXYZ(index, p[0], p[1], p[2]);
            }
            going = progress.report(i, lines);
        }
    }
    if (!going) {
        // Goes backwards so that a point written twice ends at its first saved position: with A
        // then B saved for point 7, B is put back first and A last.
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
            positions->setXYZ(it->first, it->second.x, it->second.y, it->second.z);
    }
    pointSet_->pointsChanged(true, false, false);
    return going;
}

void PointLineSmoother::commit() {
    if (!history_ || !pointSet_) return;
    pointSet_->addHistoryItem(history_.get());
    history_.release();
}

// The object is told of the change after the swap, since its positions have been replaced once
// more.
void PointLineSmoother::cancel() {
    if (!history_) return;
    history_->swap(false);
    history_.release();
    if (pointSet_) pointSet_->pointsChanged(true, false, false);
}
