/*
 * Selects the points in which two point sets overlap, testing each side's points with a detector
 * built over the other side. The sides come either from plain arrays through setInputs or from
 * objects through attach; start then makes the detectors and fills the selections, and run writes
 * the results into them. finish keeps the selections, while cancel restores the copies saved when
 * the sides were bound. Both leave the sides bound, so start can be called again.
 */
#include "tools/point_overlap_finder.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_overlap_detector.h"

PointOverlapFinder::~PointOverlapFinder() = default;

bool PointOverlapFinder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointOverlapFinder*>(this),
                              IPointOverlapFinder::kInterfaceName);
}

bool PointOverlapFinder::setInputs(RealPArray* positionsA, RealPArray* normalsA, BitVector* subsetA,
                                   int valueA, RealPArray* positionsB, RealPArray* normalsB,
                                   BitVector* subsetB, int valueB, const Matrix4* matrix) {
    RealPArray* positions[2] = {positionsA, positionsB};
    RealPArray* normals[2] = {normalsA, normalsB};
    BitVector* subsets[2] = {subsetA, subsetB};
    const int values[2] = {valueA, valueB};
    for (int k = 0; k < 2; ++k) {
        Side& side = side_[k];
        // The detector was set up over the old set, so it goes before that set is replaced.
        side.detector.release();
        side.points = nullptr;
        side.own = newHostObject<IComplex0D>();
        side.set = nullptr;
        if (side.own && side.own->init(positions[k], nullptr, normals[k], 0))
            side.set = side.own.get();
        // Without a given subset the side gets an empty selection of its own, which
        // prepareSelection later fills with all points.
        side.ownSelection.reset(subsets[k] ? nullptr : new BitVector(10));
        side.selection = subsets[k] ? subsets[k] : side.ownSelection.get();
        side.saved = std::make_unique<BitVector>(*side.selection);
        side.value = values[k];
    }
    toB_.reset(matrix ? new Matrix4(*matrix) : nullptr);
    toA_.reset(matrix ? new Matrix4(matrix->inverse()) : nullptr);
    return true;
}

bool PointOverlapFinder::attach(INaxUnknown* objectA, INaxUnknown* objectB) {
    // Refuses when both sides already have a set, so a successful setInputs is not overwritten.
    // The matrices are left as they are.
    if (bound() || !objectA || !objectB) return false;
    QueryCast<INaxPoints> a(objectA);
    QueryCast<INaxPoints> b(objectB);
    if (!a || !b) return false;
    INaxPoints* objects[2] = {a.get(), b.get()};
    for (int k = 0; k < 2; ++k) {
        Side& side = side_[k];
        side.points = objects[k];
        side.set = objects[k]->complexView();
        side.selection = objects[k]->selectedBits();
        side.saved = std::make_unique<BitVector>(*side.selection);
    }
    return true;
}

void PointOverlapFinder::makeDetector(Side& side) {
    side.detector = newHostObject<IComplex0D_OverlapDetector>();
    if (side.detector && !side.detector->setInput(side.set)) side.detector.release();
}

void PointOverlapFinder::prepareSelection(Side& side) {
    // With 5 points, 2 deleted and nothing selected, the result is {1, 3, 4, 5}. A selection of
    // just {2} ends empty, since the filling comes before the deleted points are taken out.
    if (side.selection->getNumSet() == 0) {
        const RealPArray* positions = side.set->points();
        side.selection->setAll(positions ? positions->size() : 0);
    }
    if (const BitVector* deleted = side.set->exclusion()) side.selection->andNot(*deleted);
}

void PointOverlapFinder::start(bool sideAOnly) {
    if (!bound()) return;
    Side& a = side_[0];
    Side& b = side_[1];
    a.detector.release();
    makeDetector(a);
    // Side A's selection is written only by side B's detector, so it is left alone when that
    // detector is not made. Side B's is always prepared, as side A's detector writes it.
    if (!sideAOnly) prepareSelection(a);
    b.detector.release();
    if (!sideAOnly) makeDetector(b);
    prepareSelection(b);
}

int PointOverlapFinder::run(int level) {
    if (!bound()) return 0;
    // A cancel puts both selections back as this run found them.
    const BitVector before[2] = {*side_[0].selection, *side_[1].selection};
    int result = 0;
    // The detector over one side tests the other side's points (brought
    // into its frame) and writes the other side's selection.
    for (int k = 0; k < 2; ++k) {
        Side& reference = side_[k];
        Side& other = side_[1 - k];
        if (!reference.detector) continue;
        // toA_ brings side B's points into side A's frame. If the matrix moves A by +5 in x to
        // reach B, a point of B at x = 12 is tested at x = 7. Without a matrix the pointer is
        // null.
        const Matrix4* transform = k == 0 ? toA_.get() : toB_.get();
        // The result returned is that of the last detector run, not a sum over both sides.
        result = reference.detector->selectByCells(
            other.set->writablePoints(), other.set->writableNormals(),
            other.set->writableExclusion(), other.selection, level, transform);
        // Both selections are put back, since the first pass may already have changed side B's
        // when the second one stops.
        if (result < 0) {
            for (int s = 0; s < 2; ++s)
                *side_[s].selection = before[s];
            break;
        }
    }
    notify();
    return result;
}

void PointOverlapFinder::notify() {
    for (Side& side : side_)
        if (side.points) side.points->selectionChanged();
}

void PointOverlapFinder::finish() {
    for (Side& side : side_)
        side.detector.release();
}

void PointOverlapFinder::cancel() {
    for (Side& side : side_) {
        side.detector.release();
        if (side.selection && side.saved) *side.selection = *side.saved;
    }
    notify();
}
