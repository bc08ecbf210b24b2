/*
 * Drops or greys the colours of one attached point object by calls on its position array. Both
 * operations answer false before attach.
 */
#include "tools/point_color_modifier.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

bool PointColorModifier::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointColorModifier*>(this),
                              IPointColorModifier::kInterfaceName);
}

bool PointColorModifier::attach(INaxPoints* points) {
    if (!points || points_) return false;
    points_ = points;
    // The snapshot is taken before either operation can run, so it holds the unmodified colours;
    // with history off none is recorded.
    if (points_->historyEnabled()) recordPointHistoryState(points_, IPointHistoryState::kColors);
    return true;
}

bool PointColorModifier::removeColors() {
    return points_ && points_->positions()->enableColors(false);
}

bool PointColorModifier::makeGrey() {
    return points_ && points_->positions()->makeColorsGrey();
}
