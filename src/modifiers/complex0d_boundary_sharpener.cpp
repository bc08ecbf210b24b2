/*
 * Flattens the surroundings of anchor points in place and can undo that. setInput has to succeed
 * first, since sharpen and restorePositions do nothing without an input. sharpen gathers the
 * points to move in moved_, then overwrites them one by one, pushing each old position onto
 * savedPositions_. restorePositions pairs the two by order alone, so the members of moved_ and the
 * entries of savedPositions_ must stay in step.
 */
#include "modifiers/complex0d_boundary_sharpener.h"

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"

namespace {}  // namespace

Complex0D_BoundarySharpener::Complex0D_BoundarySharpener() : moved_(10) {}

Complex0D_BoundarySharpener::~Complex0D_BoundarySharpener() = default;

bool Complex0D_BoundarySharpener::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_BoundarySharpener*>(this),
                              IComplex0D_BoundarySharpener::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_BoundarySharpener::setInput(IComplex0D* pointSet, BitVector* anchors,
                                           BitVector* fixed) {
    // An object is bound once: a further call answers false and keeps the first input. A call that
    // fails here or at the cast leaves input_ null, so it can be repeated.
    if (input_ || !pointSet) return false;
    QueryCast<IComplex0D> set(pointSet);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    positions_ = input_->writablePoints();
    outPoints_ = positions_;
    savedPositions_.reserve(16);
    // Only the pointers are kept, so both bit vectors must outlive the calls to sharpen. Null
    // anchors make sharpen stop with nothing moved; null fixed means no point is held.
    anchors_ = anchors;
    fixedPoints_ = fixed;
    return true;
}

void Complex0D_BoundarySharpener::sharpen() {
    if (!input_ || !positions_) return;
    buildOctree();
    setRadiiFromCounts(5, 30, 60, 120);
    // Both results are emptied before the next early returns, so a run that stops there leaves
    // nothing to restore. A new run also forgets the previous one's positions.
    savedPositions_.clear();
    moved_.clearAll();
    if (!octree_ || !anchors_) return;
    IPtr<IPtNbhd> nbhd(octree_->newPointNeighbourhood(radius(1)));
    if (!nbhd) return;
    auto counts = [this](int m) {
        return anchors_->isSet(m) || (fixedPoints_ && fixedPoints_->isSet(m));
    };
    // Anchors are not left out: one that is listed as a neighbour is moved too, unless it is
    // fixed.
    anchors_->forEachMember(0, [&](int a) {
        const int count = nbhd->centre(a);
        for (int j = 1; j <= count; ++j)
            moved_.set(nbhd->member(j));
        return true;
    });
    if (fixedPoints_) moved_.andNot(*fixedPoints_);

    // The loop below clears bits of moved_, so it walks a copy.
    const BitVector candidates(moved_);
    candidates.forEachMember(0, [&](int l) {
        const int count = nbhd->centre(l);
        NaxVector n;
        NaxVector g;
        int used = 0;
        for (int j = 1; j <= count; ++j) {
            const int m = nbhd->member(j);
            if (!counts(m)) continue;
            const NaxVector normal = inNormals_ ? pointOrOrigin(*inNormals_, m) : NaxVector();
            // The first normal meets a zero sum and is added as it is. With n = (0,0,1), a normal
            // (0,0,-1) has dot product -1 and is subtracted, giving (0,0,2).
            n = dotProduct(normal, n) < 0.0 ? n - normal : n + normal;
            g = g + pointOrOrigin(*positions_, m);
            ++used;
        }
        if (used == 0) {
            // No position is saved for this point, so its bit must go, or later points would be
            // restored from the wrong entry.
            moved_.clear(l);
            return true;
        }
        g = g * (1.0 / used);
        const Plane plane(n, g);
        const NaxVector current = pointOrOrigin(*positions_, l);
        savedPositions_.push_back(current);
        const NaxVector projected = plane.project(current);
        positions_->setXYZ(l, projected.x, projected.y, projected.z);
        return true;
    });
    octree_.release();
}

const BitVector& Complex0D_BoundarySharpener::movedPoints() {
    return input_ ? moved_ : *lumEmptyBitVector();
}

void Complex0D_BoundarySharpener::restorePositions() {
    if (!input_ || !positions_) return;
    size_t i = 0;
    // With moved_ = {4, 9}, point 4 takes entry 0 and point 9 entry 1. The entries are kept, so
    // restoring can be repeated.
    moved_.forEachMember(0, [&](int l) {
        if (i >= savedPositions_.size()) return false;
        const NaxVector& p = savedPositions_[i++];
        positions_->setXYZ(l, p.x, p.y, p.z);
        return true;
    });
}
