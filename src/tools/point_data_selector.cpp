/*
 * Merges the data of several point objects into one set of points and normals. Each addSource
 * wraps an object in a view and gives the merge that view's set with the object's selection bits;
 * setThreshold and run go straight to the merge.
 */
#include "tools/point_data_selector.h"

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_data_selector.h"
#include "tools/point_set_view.h"

PointDataSelector::PointDataSelector() : selector_(std::make_unique<Complex0D_DataSelector>()) {
    // The views are held by pointer, so growth past 21 sources moves only the pointers and the
    // sets already given to the merge stay where they are.
    views_.reserve(21);
}

// The merge goes before the views it reads.
PointDataSelector::~PointDataSelector() {
    selector_.reset();
    views_.clear();
}

bool PointDataSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointDataSelector*>(this),
                              IPointDataSelector::kInterfaceName);
}

void PointDataSelector::addSource(INaxPoints* points) {
    if (!points) return;
    views_.push_back(std::make_unique<PointSetView>(points));
    selector_->addSource(views_.back()->set(), points->selectedBits());
    // Runs for each source that offers progress settings, not just the first.
    if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(points).get())
        selector_->copySettingsFrom(progress);
}

void PointDataSelector::setThreshold(double distance) {
    selector_->setThreshold(distance);
}

int PointDataSelector::run(RealPArray* points, RealPArray* normals, bool* oriented) {
    return selector_->run(points, normals, oriented) ? 1 : 0;
}
