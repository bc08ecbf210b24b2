/*
 * Fits a plane or a cylinder to points of an attached host object and, on request, moves those
 * points onto the shape. An attach must succeed first; until then the fits and edits return false.
 * flattenSubset and projectSubset share editSubset, which wraps the move in the object's change
 * and history calls.
 */
#include "tools/point_component_modifier.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "geometry/plane_fit.h"
#include "host_api/icomplex0d.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_component_modifier.h"
#include "runtime/fit_records.h"
#include "tools/point_history_move.h"
#include "tools/point_tool_frame.h"

bool PointComponentModifier::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointComponentModifier*>(this),
                              IPointComponentModifier::kInterfaceName);
}

bool PointComponentModifier::attach(INaxUnknown* object) {
    // A refused object leaves the earlier binding in place.
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    return true;
}

bool PointComponentModifier::fitPlane(const BitVector* subset, Plane* plane) {
    if (!points_) return false;
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    const Plane fitted = ::fitPlane(*points_->positions(), subset);
    if (plane) *plane = fitted;
    return true;
}

bool PointComponentModifier::fitComponent(int, CircleRecord* cylinder) {
    if (!points_) return false;
    IPtr<IComplex0D_ComponentModifier> modifier = newHostObject<IComplex0D_ComponentModifier>();
    const IComplex0D* view = points_->complexView();
    if (!modifier || !view) return false;
    // Works on the object's current selection, and passes false where projectSubset passes true to
    // move points.
    return modifier->projectToCylinder(view->points(), view->normals(), points_->selectedBits(),
                                       cylinder, false);
}

template <class Run>
bool PointComponentModifier::editSubset(BitVector* subset, Run run) {
    if (!points_) return false;
    points_->modified();
    if (points_->historyEnabled()) {
        // The step is set up before run, while the points still have their old positions.
        IPtr<PointHistoryMove> step(new PointHistoryMove);
        if (step->init(points_, subset)) points_->addHistoryItem(step.get());
    }
    IPtr<IComplex0D_ComponentModifier> modifier = newHostObject<IComplex0D_ComponentModifier>();
    const IComplex0D* view = points_->complexView();
    // The object has already been told of a change, so a missing modifier or view must end in
    // abortEdit just like a failed fit.
    if (!modifier || !view || !run(*modifier, view->points(), view->normals())) {
        points_->abortEdit();
        return false;
    }
    return true;
}

bool PointComponentModifier::flattenSubset(BitVector* subset) {
    return editSubset(
        subset, [&](IComplex0D_ComponentModifier& m, RealPArray* positions, RealPArray* normals) {
            // The null plane means the fitted plane is not reported back; a caller who wants it
            // uses fitPlane.
            return m.projectToPlane(positions, normals, subset, nullptr, true);
        });
}

bool PointComponentModifier::projectSubset(BitVector* subset) {
    return editSubset(
        subset, [&](IComplex0D_ComponentModifier& m, RealPArray* positions, RealPArray* normals) {
            return m.projectToCylinder(positions, normals, subset, nullptr, true);
        });
}
