/*
 * Adds points to an attached host object through a single history step, so the whole session is
 * one item in the object's history. attach creates the step and hands it over, each addPoint
 * extends it, and finish or cancel closes the session.
 */
#include "tools/point_adder.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/lum_color.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_points.h"
#include "tools/point_history_add_points.h"
#include "tools/point_tool_frame.h"

bool PointAdder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointAdder*>(this),
                              IPointAdder::kInterfaceName);
}

bool PointAdder::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    IPtr<PointHistoryAddPoints> step(new PointHistoryAddPoints(points_));
    // The step is remembered only when the object took it; otherwise history_ stays null and both
    // addPoint forms answer 0.
    if (points_->addHistoryItem(step.get())) history_ = step.get();
    return true;
}

void PointAdder::finish() {
    if (!points_) return;
    points_->finishEdit(0, nullptr, 0, nullptr);
    points_->update();
    points_->pointsChanged();
    points_->selectionChanged();
}

void PointAdder::cancel() {
    if (!points_) return;
    // Undone and destroyed: a redo must not bring the points back.
    points_->dropLastItem();
    // The pointer is cleared with the dropped step, so an addPoint after cancel answers 0 instead
    // of reaching it.
    history_ = nullptr;
}

int PointAdder::addPoint(const NaxVector& position, const NaxVector& normal,
                         const LumColor& colour) {
    if (!points_ || !history_) return 0;
    return history_->addPoint(position, normal,
                              {colour.red, colour.green, colour.blue, colour.alpha});
}

int PointAdder::addPoint(const NaxVector& position, const NaxVector& normal) {
    if (!points_ || !history_) return 0;
    return history_->addPoint(position, normal);
}
