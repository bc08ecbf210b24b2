/*
 * Selects outliers or components of a point object through an algorithm that lives from a
 * selection run until finish or cancel. select and selectWith each start afresh through prepare;
 * the setters then adjust the result through change, which also tells the object that its
 * selection changed. Before a run there is no algorithm, so the setters and finish return false.
 */
#include "tools/point_outlier_selector.h"

#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_outlier_selector.h"
#include "tools/point_tool_frame.h"

PointOutlierSelector::~PointOutlierSelector() = default;

bool PointOutlierSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointOutlierSelector*>(this),
                              IPointOutlierSelector::kInterfaceName);
}

bool PointOutlierSelector::setCandidates(BitVector* subset, bool allPoints) {
    // Only stored here; the candidates are set up against the object in prepare, at the next
    // select or selectWith.
    candidates_.set(subset, allPoints);
    return true;
}

bool PointOutlierSelector::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    return true;
}

BitVector* PointOutlierSelector::prepare() {
    algorithm_.release();
    algorithm_ = newHostObject<IComplex0D_OutlierSelector>();
    if (!algorithm_) return nullptr;
    if (!algorithm_->setInput(points_->complexView())) {
        // Dropping the algorithm that refused the point set makes later setters return false
        // instead of working on it.
        algorithm_.release();
        return nullptr;
    }
    return candidates_.setUp(*points_, false);
}

// Returns 0 when nothing is attached and -1 when the algorithm or the candidates could not be
// made; otherwise the result is the algorithm's own.
int PointOutlierSelector::select() {
    if (!points_) return 0;
    BitVector* candidates = prepare();
    if (!candidates) return -1;
    return algorithm_->computeScores(candidates);
}

int PointOutlierSelector::selectWith(int level) {
    if (!points_) return 0;
    BitVector* candidates = prepare();
    if (!candidates) return -1;
    return algorithm_->findComponents(candidates, level);
}

// The step runs at once, before the object is told, so listeners find the new state. The template
// can stay in this source because its callers are all here.
template <class Step>
bool PointOutlierSelector::change(Step step) {
    if (!points_ || !algorithm_) return false;
    step(*algorithm_);
    points_->selectionChanged();
    return true;
}

bool PointOutlierSelector::setThreshold(double threshold) {
    return change([threshold](IComplex0D_OutlierSelector& a) { a.selectByScore(threshold); });
}

bool PointOutlierSelector::setLevel(double percent) {
    return change([percent](IComplex0D_OutlierSelector& a) { a.setComponentPercent(percent); });
}

bool PointOutlierSelector::setRegion(INaxUnknown* region) {
    return change([region](IComplex0D_OutlierSelector& a) { a.pickComponents(region); });
}

bool PointOutlierSelector::clearManual() {
    return change([](IComplex0D_OutlierSelector& a) { a.clearPicked(); });
}

bool PointOutlierSelector::finish() {
    // The last step needs the algorithm, so it is released only afterwards; a second finish then
    // returns false.
    if (!change([](IComplex0D_OutlierSelector& a) { a.restoreSelection(); })) return false;
    algorithm_.release();
    return true;
}

void PointOutlierSelector::cancel() {
    if (!points_) return;
    points_->selectionChanged();
    algorithm_.release();
}
