/*
 * Selects points of a point object by component size or by a region, writing straight into the
 * object's own selection bits. attach comes first: it records the selection in the object's
 * history and builds the selector over the object's complex view. The selecting calls then hand
 * those bits to the selector and announce the change; before an attach they do nothing.
 */
#include "tools/point_component_selector.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_component_selector.h"
#include "tools/point_tool_frame.h"

namespace {

// The undo step of the selection alone.
constexpr int kSelectionMask = 1;

}  // namespace

PointComponentSelector::PointComponentSelector() = default;

PointComponentSelector::~PointComponentSelector() = default;

bool PointComponentSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointComponentSelector*>(this),
                              IPointComponentSelector::kInterfaceName);
}

bool PointComponentSelector::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    // points_ is set only here, along with selector_, so the other methods test points_ alone
    // before they use either.
    points_ = points;
    recordPointHistoryState(points_, kSelectionMask);
    selector_ = std::make_unique<Complex0D_ComponentSelector>(points_->complexView());
    return true;
}

void PointComponentSelector::prepare() {
    if (points_) selector_->prepare(points_->selectedBits());
}

void PointComponentSelector::selectBySize(double d, double limit) {
    if (!points_) return;
    selector_->selectBySize(d, limit, points_->selectedBits());
    points_->selectionChanged();
}

void PointComponentSelector::selectComponents(INaxUnknown* region) {
    if (!points_) return;
    selector_->selectComponents(region, points_->selectedBits());
    points_->selectionChanged();
}

void PointComponentSelector::dropChange() {
    // Drops the newest history item, which is the one attach recorded only while nothing has been
    // added since.
    if (points_) points_->dropLastItem();
}
