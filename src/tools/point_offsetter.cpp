/*
 * Moves a point object's points by a distance that can be changed repeatedly before it is
 * accepted. attach takes the undo snapshot, finds the boundary points and hands both to the
 * offsetter, which setOffset, flipOffset and excludeUnresolved then drive. finish or cancel ends
 * the session by releasing the algorithm and giving up the snapshot, after which the driving calls
 * do nothing and unresolvedCount gives 0.
 */
#include "tools/point_offsetter.h"

#include <cfloat>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_boundary_detector.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_offsetter.h"
#include "tools/point_history_state.h"
#include "tools/point_set_view.h"
#include "tools/point_tool_frame.h"

PointOffsetter::~PointOffsetter() = default;

bool PointOffsetter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointOffsetter*>(this),
                              IPointOffsetter::kInterfaceName);
}

// A selection that holds only deleted points gives an empty result, not all live points. With
// points 1 to 10 and 3 deleted, selecting {3, 4} gives {4}, selecting {3} gives nothing, and
// selecting nothing gives the nine live points.
BitVector PointOffsetter::offsetSelection(INaxPoints& points) {
    BitVector selection = livePoints(points);
    const BitVector* selected = points.selectedBits();
    if (selected && selected->getNumSet() > 0) selection &= *selected;
    return selection;
}

bool PointOffsetter::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    history_ = new PointHistoryState;
    // Comes before the algorithm is set up, because the saved positions are handed to it below as
    // the source of the offsets.
    history_->init(points_, IPointHistoryState::kBitVectors | IPointHistoryState::kPositions);

    // The detector writes the boundary points of the live points into the
    // set it is given, the offset selection: they take no part in the
    // smoothing. A cancelled detection leaves none out.
    boundary_ = offsetSelection(*points_);
    {
        PointSetView view(points_);
        IPtr<Complex0D_BoundaryDetector> detector(new Complex0D_BoundaryDetector);
        copyProgressSettings(*points_, static_cast<Complex0D_Modifier*>(detector.get()));
        // Without the clearing, a failed detection could leave the whole offset selection marked
        // as boundary.
        if (!detector->setInput(view.set(), &boundary_) || !detector->detect(nullptr, true))
            boundary_.clearAll();
    }

    algorithm_ = newHostObject<IComplex0D_Offsetter>();
    if (algorithm_)
        algorithm_->setInput(points_->complexView(), points_->selectedBits(), &boundary_,
                             history_->savedPositions());
    return true;
}

// Finds the offset point nearest the centre of their bounding box that has a long enough normal.
// For points at x = 0, 1 and 10 the box centre is 5, not the mean, and the point at 1 wins with
// distance 4. On equal distances the first one met stays. The outputs are written only when a
// point is found, and the normal is returned at its stored length.
bool PointOffsetter::pickCentre(double* position, double* normal) {
    if (!points_ || !position || !normal) return false;
    const RealPArray* positions = points_->positions();
    const RealPArray* normals = points_->normals();
    if (!positions || !normals) return false;
    const BitVector selection = offsetSelection(*points_);
    if (selection.getNumSet() == 0) return false;
    Box3 box;
    box.addPoints(*positions, &selection, false);
    const NaxVector centre = box.center();
    // The two arrays may differ in length; with 100 positions and 80 normals, points above 80 are
    // not considered.
    const int n = std::min(positions->size(), normals->size());
    double nearest = DBL_MAX;
    selection.forEachMember(1, [&](int i) {
        if (i > n) return false;
        double v[3];
        normals->getDoubles(i, v);
        // Squared lengths are compared, so the limit is 0.25: a normal (0.3, 0.3, 0.2) gives 0.22
        // and is skipped, though its point still counted towards the box.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < kShortestNormal * kShortestNormal)
            return true;
        double p[3];
        positions->getDoubles(i, p);
        const double d = (NaxVector(p[0], p[1], p[2]) - centre).length();
        if (d < nearest) {
            nearest = d;
            for (int a = 0; a < 3; ++a) {
                position[a] = p[a];
                normal[a] = v[a];
            }
        }
        return true;
    });
    return nearest < DBL_MAX;
}

void PointOffsetter::setOffset(double distance) {
    if (!points_ || !algorithm_) return;
    copyProgressSettings(*points_, algorithm_.get());
    algorithm_->offset(distance);
}

void PointOffsetter::flipOffset() {
    if (points_ && algorithm_) algorithm_->mirrorOffset();
}

void PointOffsetter::excludeUnresolved(bool keep) {
    if (points_ && algorithm_) algorithm_->applyFlagged(keep);
}

int PointOffsetter::unresolvedCount() {
    return points_ && algorithm_ ? algorithm_->flaggedCount() : 0;
}

void PointOffsetter::finish() {
    if (!points_) return;
    algorithm_.release();
    if (history_) {
        // The item is handed over before the tool lets go of its own reference. With history_
        // empty afterwards, a later cancel cannot swap the old positions back.
        points_->addHistoryItem(static_cast<IHistoryItem*>(history_.get()));
        history_.release();
    }
    points_->update();
}

void PointOffsetter::cancel() {
    if (!points_) return;
    algorithm_.release();
    if (!history_) return;
    history_->swap(false);
    history_.release();
}
