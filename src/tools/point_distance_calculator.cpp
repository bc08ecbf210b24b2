/*
 * Measures distances from the points of one object to another, for a single pair or for every
 * ordered pair of a list. setObjects stores the objects and their transforms, prepare sets the
 * options and computes absent normals, and computeAll and computePair both go through measure.
 * There the source points are brought into the target's frame and given to an overlap detector.
 * Objects are numbered from 1 in the calls and from 0 in the vectors.
 */
#include "tools/point_distance_calculator.h"

#include <memory>

#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_overlap_detector.h"
#include "runtime/bit_vector.h"
#include "tools/point_normal_calculator.h"

bool PointDistanceCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointDistanceCalculator*>(this),
                              IPointDistanceCalculator::kInterfaceName);
}

bool PointDistanceCalculator::setObjects(INaxPoints* const* objects, const Matrix4* transforms,
                                         int count) {
    // The list can be set once: a second call fails and leaves the first list in place.
    if (count <= 0 || !objects || !transforms || !objects_.empty()) return false;
    objects_.assign(objects, objects + count);
    transforms_.assign(transforms, transforms + count);
    return true;
}

bool PointDistanceCalculator::prepare(double limit, double fraction, bool allPoints) {
    limit_ = limit;
    fraction_ = fraction;
    allPoints_ = allPoints;
    // The objects given normals here, to take them back when the user
    // cancels (the calculator drops what a cancelled run of its own made).
    struct Made {
        INaxPoints* object;
        bool wasUsable;
    };
    std::vector<Made> made;
    for (INaxPoints* object : objects_) {
        // An object without a point has no normal to compute.
        if (!object || object->hasNormals() || object->liveCount() == 0) continue;
        const bool wasUsable = object->normalsUsable();
        PointNormalCalculator normals;
        if (!normals.attach(object)) continue;
        // A false result ends the whole preparation, so the objects finished earlier in this loop
        // lose their new normals and get their old usable flag back. The object that failed is not
        // in the list yet.
        if (!normals.computeNormals(false, true)) {
            for (const Made& m : made) {
                m.object->dropNormals();
                m.object->setNormalsUsable(m.wasUsable);
            }
            return false;
        }
        made.push_back({object, wasUsable});
    }
    return true;
}

bool PointDistanceCalculator::computeAll(IDistributionInfo* sink) {
    const int n = static_cast<int>(objects_.size());
    if (n == 0) return true;
    QueryCast<INaxProgressObject> progress(objects_.back());
    // The selections the pairs replace, put back when the user cancels.
    std::vector<BitVector> selections;
    // Only all-points mode writes to the selections, so otherwise nothing is saved and the restore
    // loop at the end has nothing to do.
    if (allPoints_)
        for (INaxPoints* object : objects_)
            selections.push_back(*object->selectedBits());
    if (progress) progress->beginReport();
    int done = 0;
    // Each ordered pair counts, so 3 objects give 6. One object gives 0, but then i == j skips the
    // only pass before anything divides by pairs.
    const int pairs = n * (n - 1);
    bool cancelled = false;
    for (int i = 1; i <= n && !cancelled; ++i)
        for (int j = 1; j <= n && !cancelled; ++j) {
            if (i == j) continue;
            // The pair reports into its share of the range.
            ProgressCallbackBase share;
            if (progress) {
                progress->copySettings(&share);
                int start = 0, end = 0, last = 0;
                share.getRaw(start, end, last);
                // Multiplying before dividing makes neighbouring shares meet without gaps. With a
                // range of 0 to 100 and 6 pairs, the pair at done = 2 gets 33 to 50 and the next
                // starts at 50. A negative start is passed on unchanged.
                if (start >= 0)
                    share.setRaw(start + (end - start) * done / pairs,
                                 start + (end - start) * (done + 1) / pairs, 0);
            }
            // measure also returns true for a pair it could not measure, so such a pair counts as
            // done and the loop goes on.
            cancelled = !measure(sink, i, j, nullptr, progress ? &share : nullptr);
            ++done;
            if (progress && !cancelled)
                cancelled = !progress->reportFraction(static_cast<float>(done) / pairs);
        }
    if (progress) progress->endReport();
    if (!cancelled) return true;
    for (size_t k = 0; k < selections.size(); ++k) {
        *objects_[k]->selectedBits() = selections[k];
        objects_[k]->selectionChanged();
    }
    return false;
}

bool PointDistanceCalculator::computePair(IDistributionInfo* sink, int source, int target,
                                          NaxMM::Array<double>* perTargetMinimum) {
    const int n = static_cast<int>(objects_.size());
    // Checked here as well as in measure because the target is used as an index on the next line.
    // A true result therefore does not prove that the pair was measured.
    if (target < 1 || target > n) return true;
    QueryCast<INaxProgressObject> progress(objects_[static_cast<size_t>(target - 1)]);
    return measure(sink, source, target, perTargetMinimum, progress.get());
}

bool PointDistanceCalculator::measure(IDistributionInfo* sink, int source, int target,
                                      NaxMM::Array<double>* perTargetMinimum,
                                      ProgressCallbackBase* progress) {
    const int n = static_cast<int>(objects_.size());
    if (source < 1 || source > n || target < 1 || target > n) return true;
    INaxPoints* from = objects_[static_cast<size_t>(source - 1)];
    INaxPoints* to = objects_[static_cast<size_t>(target - 1)];
    RealPArray* positions = from->positions();

    // Works on a copy, so a cancel leaves the source's selection as it was. An empty selection
    // stands for all points; deleted points are taken out after that choice, and the random share
    // is drawn from what is left.
    BitVector points(*from->selectedBits());
    if (allPoints_ || points.getNumSet() == 0) points.setAll(positions->size());
    if (const BitVector* deleted = from->deletedBits()) points.andNot(*deleted);
    if (fraction_ < 1.0) points.keepRandomFraction(fraction_);

    // Leads from the source's frame through the common one into the target's. With the source
    // shifted by 5 along x and the target by 2, the placement shifts by 3, so a source point at x
    // = 0 is measured at x = 3.
    const Matrix4 placement = transforms_[static_cast<size_t>(target - 1)].inverse() *
                              transforms_[static_cast<size_t>(source - 1)];
    std::unique_ptr<RealPArray> moved;
    lastTransformed_ = !placement.isIdentity();
    if (lastTransformed_) {
        // The object's own positions must not move, so only a copy is transformed. With an
        // identity placement the copy is saved and the positions are measured in place.
        moved.reset(positions->copy(true));
        moved->transform(placement);
    }

    IPtr<IComplex0D> view = newHostObject<IComplex0D>();
    IPtr<IComplex0D_OverlapDetector> detector = newHostObject<IComplex0D_OverlapDetector>();
    if (!view || !detector) return true;
    if (!view->init(to->positions(), to->deletedBits(), to->normals(), 0)) return true;
    detector->setInput(view.get());
    // The detector reports into the given progress and stops at a cancel.
    QueryCast<INaxProgressObject> detectorProgress(detector.get());
    if (progress && detectorProgress) progress->copySettings(detectorProgress.get());
    if (detector->computeDistances(moved ? moved.get() : positions, &points) < 0) return false;
    detector->selectByDistance(limit_);
    if (sink) detector->reportDistances(sink, perTargetMinimum);
    // Each pair overwrites the source's selection, so in computeAll the last target counts: with 3
    // objects, object 1 keeps the result of pair (1, 3).
    if (allPoints_) {
        *from->selectedBits() = points;
        from->selectionChanged();
    }
    return true;
}
