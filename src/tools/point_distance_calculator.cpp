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
    if (count <= 0 || !objects || !transforms || !objects_.empty()) return false;
    objects_.assign(objects, objects + count);
    transforms_.assign(transforms, transforms + count);
    return true;
}

void PointDistanceCalculator::prepare(double limit, double fraction, bool allPoints) {
    limit_ = limit;
    fraction_ = fraction;
    allPoints_ = allPoints;
    for (INaxPoints* object : objects_) {
        if (!object || object->hasNormals()) continue;
        PointNormalCalculator normals;
        if (normals.attach(object)) normals.computeNormals(false, false);
    }
}

void PointDistanceCalculator::computeAll(IDistributionInfo* sink) {
    const int n = static_cast<int>(objects_.size());
    if (n == 0) return;
    QueryCast<INaxProgressObject> progress(objects_.back());
    if (progress) progress->beginReport();
    int done = 0;
    const int pairs = n * (n - 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            if (i == j) continue;
            computePair(sink, i, j, nullptr);
            ++done;
            if (progress) progress->reportFraction(static_cast<float>(done) / pairs);
        }
    if (progress) progress->endReport();
}

void PointDistanceCalculator::computePair(IDistributionInfo* sink, int source, int target,
                                          NaxMM::Array<double>* perTargetMinimum) {
    const int n = static_cast<int>(objects_.size());
    if (source < 1 || source > n || target < 1 || target > n) return;
    INaxPoints* from = objects_[static_cast<size_t>(source - 1)];
    INaxPoints* to = objects_[static_cast<size_t>(target - 1)];
    RealPArray* positions = from->positions();

    BitVector points(*from->selectedBits());
    if (allPoints_ || points.getNumSet() == 0) points.setAll(positions->size());
    if (const BitVector* deleted = from->deletedBits()) points.andNot(*deleted);
    if (fraction_ < 1.0) points.keepRandomFraction(fraction_);

    const Matrix4 placement = transforms_[static_cast<size_t>(target - 1)].inverse() *
                              transforms_[static_cast<size_t>(source - 1)];
    std::unique_ptr<RealPArray> moved;
    lastTransformed_ = !placement.isIdentity();
    if (lastTransformed_) {
        moved.reset(positions->copy(true));
        moved->transform(placement);
    }

    IPtr<IComplex0D> view = newHostObject<IComplex0D>();
    IPtr<IComplex0D_OverlapDetector> detector = newHostObject<IComplex0D_OverlapDetector>();
    if (!view || !detector) return;
    if (!view->init(to->positions(), to->deletedBits(), to->normals(), 0)) return;
    detector->setInput(view.get());
    detector->computeDistances(moved ? moved.get() : positions, &points);
    detector->selectByDistance(limit_);
    if (sink) detector->reportDistances(sink, perTargetMinimum);
    if (allPoints_) {
        *from->selectedBits() = points;
        from->selectionChanged();
    }
}
