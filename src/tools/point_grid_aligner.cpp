/*
 * Aligns samples of the fixed items with one moving item by repeated small steps. align picks the
 * moving item whose score for the set direction is highest, gathers the fixed points and normals
 * in that item's frame, and lets alignerStep compute a correction for each pass. The corrections
 * are applied to the samples and accumulated in result_, which transform hands out. Items and
 * direction have to be set before align.
 */
#include "tools/point_grid_aligner.h"

#include "data/points/nax_vector_array.h"
#include "frame/query_context.h"
#include "host_api/ialigner.h"
#include "host_api/ialigner_input_scan.h"
#include "host_api/ialigner_projector.h"
#include "host_api/ipoint_grid_projector.h"
#include "host_api/ipoint_grid_scan_ref.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"

bool PointGridAligner::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridAligner*>(this),
                              IPointGridAligner::kInterfaceName);
}

const NaxVector* PointGridAligner::setDirection(const NaxVector* direction) {
    if (direction) direction_ = *direction;
    return direction;
}

Matrix4* PointGridAligner::addMoving(INaxUnknown* item, const Matrix4* placement) {
    // An item without the interface is stored as null so that items and transforms keep the same
    // indices; chooseMoving passes over it.
    movingItems_.push_back(QueryCast<IPointGridProjector>(item).get());
    movingTransforms_.push_back(placement ? *placement : Matrix4());
    // Points into the vector, so the next addMoving may reallocate and leave it dangling.
    return &movingTransforms_.back();
}

Matrix4* PointGridAligner::addFixed(INaxUnknown* item, const Matrix4* placement) {
    fixedItems_.push_back(QueryCast<IAlignerProjector>(item).get());
    fixedTransforms_.push_back(placement ? *placement : Matrix4());
    return &fixedTransforms_.back();
}

Matrix4* PointGridAligner::transform(Matrix4* out) {
    if (out) *out = result_;
    return out;
}

// Leaves a 1-based number in chosen_, with 0 for no usable item. A score has to exceed -1 to
// count, and the first of equal scores wins: 0.2, 0.9, 0.9 gives item 2.
void PointGridAligner::chooseMoving() {
    chosen_ = 0;
    double best = -1.0;
    for (std::size_t i = 0; i < movingItems_.size(); ++i) {
        if (!movingItems_[i]) continue;
        // A direction turns with the linear part only: the placement's
        // translation must not enter it.
        const NaxVector v = movingTransforms_[i].inverse().transformVector(direction_);
        const double score = movingItems_[i]->directionScore(v);
        if (score > best) {
            best = score;
            chosen_ = static_cast<int>(i) + 1;
        }
    }
}

Matrix4 PointGridAligner::alignerStep(IPointGridProjector* item, const NaxVectorArray& samples,
                                      const NaxVectorArray& normals, IDistanceInfo* statistics) {
    const int count = samples.size();
    NaxMM::Array<NaxVector> positions(count);
    NaxMM::Array<NaxVector> directions(count);
    for (int k = 0; k < count; ++k) {
        // The sample arrays count from 1, the aligner's arrays from 0.
        positions.set(k, samples.point(k + 1));
        directions.set(k, normals.point(k + 1));
    }
    Matrix4 step;
    IPointGridScanRef* scan = item->scanObject();
    SPtr<IAligner_Input_Scan> input;
    SPtr<IAligner> aligner;
    // Without a scan, input or aligner the step is returned as constructed, and no statistics are
    // written.
    if (!scan || !input || !aligner) return step;
    input->setScan(scan->scanData(), scan->samplingStep(item->samplingLength()));
    aligner->setInput(input.get());
    aligner->computeStep(count, &positions, &directions, step, 1, 1, 0, 0, 0.01, 1, 0.0);
    aligner->statistics(statistics);
    return step;
}

bool PointGridAligner::align(int iterations, IDistanceInfo* statistics) {
    if (statistics) statistics->reset();
    // This and the failing returns below leave result_ as the last completed align set it.
    if (iterations <= 0) return true;
    if (movingItems_.empty() || fixedItems_.empty()) return false;
    chooseMoving();
    if (chosen_ == 0) return false;
    IPointGridProjector* moving = movingItems_[static_cast<std::size_t>(chosen_ - 1)];
    const Matrix4 m = movingTransforms_[static_cast<std::size_t>(chosen_ - 1)];
    const Matrix4 mInverse = m.inverse();

    // The fixed samples in the moving item's frame.
    IPtr<NaxVectorArray> samples(new NaxVectorArray(16));
    IPtr<NaxVectorArray> normals(new NaxVectorArray(16));
    for (std::size_t i = 0; i < fixedItems_.size(); ++i) {
        IAlignerProjector* fixed = fixedItems_[i];
        if (!fixed || !fixed->positions()) continue;
        IRealPArray* positions = fixed->positions();
        IRealPArray* directions = fixed->normals();
        // Goes from the fixed item's frame to the moving item's. With the fixed item shifted by 7
        // along x and the moving one by 3, a point at x = 1 lands at x = 5.
        const Matrix4 r = mInverse * fixedTransforms_[i];
        BitVector members;
        members.setAll(positions->size());
        // The limit applies to each fixed item, so the total still grows with their number.
        members.reduceTo(kMaxSamples);
        for (int k = members.nextSet(0); k > 0; k = members.nextSet(k)) {
            NaxVector p, n;
            positions->get(k, p);
            // Without normals the default n is still appended, because alignerStep reads both
            // arrays with one index and they must stay equally long.
            if (directions) directions->get(k, n);
            samples->append(r.transformPoint(p));
            normals->append(r.transformVector(n));
        }
    }

    const Matrix4 c = m;
    const Matrix4 cInverse = mInverse;
    result_ = Matrix4();
    double previous = 1.0;
    int rises = 0;
    for (int pass = 0; pass < iterations; ++pass) {
        const Matrix4 d = alignerStep(moving, *samples, *normals, statistics);
        const double deviation = d.identityDeviation();
        // Stops at the third rise in all, not in a row, and leaves that step unapplied. Deviations
        // of 0.5, 0.6, 0.4, 0.5, 0.6 rise at the second, fourth and fifth pass, so the fifth ends
        // the loop. As previous starts at 1, a first deviation above 1 already counts.
        if (deviation > previous && ++rises > 2) break;
        samples->transform(d);
        // Normals take the rotation alone; a translation would change their direction.
        normals->transform(d.rotationPart());
        // The step is expressed in the moving item's frame, so it is wrapped in c and its inverse
        // to act in the common frame. The newest step goes on the left because it applies to
        // samples already moved by the earlier ones.
        result_ = c * d * cInverse * result_;
        // Keeps rounding errors from building up in the rotation over many products.
        result_.orthonormalize();
        // Tested after the step is applied, so the last tiny correction is still part of the
        // result.
        if (deviation < 1e-10) break;
        previous = deviation;
    }
    return true;
}
