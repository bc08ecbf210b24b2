/*
 * Finds the transform that brings a moving point set (set 1) onto a fixed one (set 0). init makes
 * both sets and has to come first; addObject and addMesh merge transformed points or mesh samples
 * into them. align thins out the fixed points, samples the moving ones and repeats small alignment
 * steps on the samples, collecting the steps in transform_. The moving set's own positions are
 * only read.
 */
#include "tools/point_pair_aligner.h"

#include <algorithm>
#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/ialigner.h"
#include "host_api/ialigner_input_points.h"
#include "host_api/ialignment_ref_set_sampler.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/lum_progress_infinite.h"
#include "tools/point_merger.h"

bool PointPairAligner::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointPairAligner*>(this),
                              IPointPairAligner::kInterfaceName);
}

INaxPoints* PointPairAligner::pointSet(int set) const {
    return set == 0 || set == 1 ? pointSets_[set].get() : nullptr;
}

// Replaces both sets, so points merged earlier are gone. A set the host does not make stays null,
// and adding to it returns false.
bool PointPairAligner::init(int fixedDivisor, int movingDivisor, double fixedFraction) {
    for (IPtr<INaxPoints>& set : pointSets_) {
        set = newHostObject<INaxPoints>();
        if (set) set->setPositions(new FloatPArray(16));
    }
    sampleDivisors_[0] = fixedDivisor;
    sampleDivisors_[1] = movingDivisor;
    fixedFraction_ = fixedFraction;
    return true;
}

bool PointPairAligner::addObject(int set, INaxUnknown* object, const Matrix4& transform) {
    INaxPoints* target = pointSet(set);
    INaxPoints* source = QueryCast<INaxPoints>(object).get();
    if (!target || !source) return false;
    IPtr<PointMerger> merger(new PointMerger);
    return merger->attach(target) && merger->addPoints(source, transform);
}

bool PointPairAligner::addMesh(int set, INaxUnknown* mesh, const Matrix4& transform) {
    // pointSet also guards the index below, since it gives null for a set number other than 0 or
    // 1.
    INaxPoints* target = pointSet(set);
    if (!target) return false;
    const int divisor = std::max(1, sampleDivisors_[set]);
    // The sample count falls with the square root of the divisor: 1 gives 50000, 4 gives 25000 and
    // 100 gives 5000. Divisors below 1 count as 1.
    const int count = static_cast<int>(50000.0 / std::sqrt(static_cast<double>(divisor)));
    IPtr<PointMerger> merger(new PointMerger);
    return merger->attach(target) && merger->addMeshSamples(mesh, transform, count);
}

Matrix4& PointPairAligner::align(Matrix4& result, int maxIterations, INaxUnknown* receiver) {
    INaxPoints* fixed = pointSet(0);
    INaxPoints* moving = pointSet(1);
    IDistanceInfo* statistics = QueryCast<IDistanceInfo>(receiver).get();
    if (statistics) statistics->reset();
    LumProgressInfinite progress;
    progress.begin(2);
    leftOut_ = 0;
    // The early return still closes the progress and hands back transform_ unchanged; the
    // statistics have been reset by then.
    if (!fixed || !moving || !fixed->positions() || !moving->positions()) {
        progress.finish();
        result = transform_;
        return result;
    }

    // The fixed set's points left out: evenly spread, keeping at least
    // kMinFixedPoints.
    RealPArray* fixedPositions = fixed->positions();
    const int n = fixedPositions->size();
    BitVector leftOut;
    if (fixedFraction_ < 1.0) {
        // With 100000 points and a fraction of 0.25, 25000 are kept and 75000 left out, as long as
        // the minimum is not larger.
        const int keep = std::max(static_cast<int>(n * fixedFraction_), kMinFixedPoints);
        if (n - keep > 0) {
            leftOut.setAll(n);
            leftOut.reduceTo(n - keep);
        }
    }
    // Deleted points are added after the thinning, so fewer than `keep` may remain in use.
    leftOut |= *fixed->deletedBits();
    leftOut_ = leftOut.getNumSet();
    Box3 box;
    for (int i = 1; i <= n; ++i) {
        if (leftOut.isSet(i)) continue;
        NaxVector p;
        fixedPositions->get(i, p);
        box.extend(p);
    }
    // The tolerance follows the size of the fixed points in use: a box of 3 by 4 by 0 has a
    // diagonal of 5 and gives 0.25.
    const double tolerance = 0.05 * box.diagonal();

    // The moving set's samples.
    RealPArray* movingPositions = moving->positions();
    RealPArray* movingNormals = moving->normals();
    // The normals are read with the indices of the positions, so the array must be at least as
    // long.
    const bool withNormals = movingNormals && moving->normalsUsable() &&
                             movingNormals->size() >= movingPositions->size();
    SPtr<IAlignmentRefSetSampler> sampler;
    NaxMM::Array<NaxVector> samples(kSamples + 1);
    NaxMM::Array<NaxVector> sampleNormals(kSamples + 1);
    int count = 0;
    // Without a sampler or picked points, count stays 0, the loop below makes no step and the
    // result is transform_ as it stands.
    if (sampler) {
        BitVector chosen, candidates;
        sampler->setPoints(movingPositions, movingNormals, &chosen, &candidates);
        sampler->addSettings(kSamples, 200);
        sampler->addSettings(kSamples, 0);
        if (BitVector* picked = sampler->sample()) {
            for (int i = picked->nextSet(0); i > 0; i = picked->nextSet(i)) {
                NaxVector p, m;
                movingPositions->get(i, p);
                samples.set(count, p);
                if (withNormals) {
                    movingNormals->get(i, m);
                    sampleNormals.set(count, m);
                }
                ++count;
            }
        }
    }

    double previous = 1.0;
    int rises = 0;
    // The count is tested before every step: 0 iterations make none.
    for (int made = 0; made < maxIterations && count > 0; ++made) {
        Matrix4 m;
        {
            SPtr<IAligner_Input_Points> input;
            SPtr<IAligner> aligner;
            if (!input || !aligner) break;
            input->setPoints(fixedPositions, fixed->normals(), &leftOut, 1, tolerance, 0);
            aligner->setInput(input.get());
            aligner->computeStep(count, &samples, withNormals ? &sampleNormals : nullptr, m, 1, 1,
                                 0, 0, 0.01, 1, 0);
            if (statistics) aligner->statistics(statistics);
            aligner->setReceiver(receiver);
        }
        const double d = m.identityDeviation();
        // Each deviation is compared with that of the step before, the first with 1.0. Rises add
        // up even when not consecutive: 0.5, 0.6, 0.4, 0.7, 0.3, 0.8 stops at 0.8, the third rise,
        // and that step is not applied.
        if (d > previous && ++rises >= 3) break;
        for (int k = 0; k < count; ++k) {
            // The samples carry the steps made so far, so the next step is computed from where
            // they now lie.
            samples.set(k, m.transformPoint(samples.get(k)));
            if (withNormals) sampleNormals.set(k, m.transformVector(sampleNormals.get(k)));
        }
        // The new step goes on the left because it applies to samples already moved by the earlier
        // ones.
        transform_ = m * transform_;
        // Tested after the step is applied, so the last tiny correction still counts.
        if (d < 1e-10) break;
        previous = d;
        // Stopping here keeps the steps made so far, and the result holds them.
        if (!progress.step()) break;
    }
    progress.finish();
    result = transform_;
    return result;
}
