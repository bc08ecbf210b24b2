/*
 * Removes point clusters around given centres from a point object. attach records the undo step
 * first, and removeSphere can then be called repeatedly. It sends no notices itself, so the caller
 * ends a group of removals with update, which tells the object that points and selection changed.
 */
#include "tools/point_sphere_remover.h"

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_sphere_remover.h"
#include "tools/ipoint_history_state.h"
#include "tools/point_tool_frame.h"

bool PointSphereRemover::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointSphereRemover*>(this),
                              IPointSphereRemover::kInterfaceName);
}

bool PointSphereRemover::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    recordPointHistoryState(points_, IPointHistoryState::kBitVectors);
    return true;
}

bool PointSphereRemover::removeSphere(const double* centre, double factor) {
    if (!points_ || !centre) return false;
    IPtr<Complex0D_SphereRemover> remover(new Complex0D_SphereRemover);
    // A refused input ends the call before anything is removed.
    if (!remover->setInput(static_cast<INaxUnknown*>(points_->complexView()))) return false;
    return remover->remove(NaxVector(centre[0], centre[1], centre[2]), factor,
                           points_->selectedBits());
}

void PointSphereRemover::update() {
    if (!points_) return;
    points_->pointsChanged();
    points_->selectionChanged();
    points_->update();
}
