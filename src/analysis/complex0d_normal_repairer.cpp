/*
 * Edits the normals of one point set in place. Once setInput has bound the input and its writable
 * normal array, an edit returns quietly if a pointer it needs is missing. Flipping and turning
 * towards a direction go point by point through forEachTarget; recomputing and consistent
 * orientation hand the subset to a fixer or orienter built for that call.
 */
#include "analysis/complex0d_normal_repairer.h"

#include <algorithm>
#include <numbers>

#include "analysis/complex0d_normal_orienter.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"

Complex0D_NormalRepairer::~Complex0D_NormalRepairer() = default;

bool Complex0D_NormalRepairer::queryInterface(const char* name, void* context, bool flag) {
    // The first matching name ends the search. The interface gets its own cast because a virtual
    // base can lie at another address than this.
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_NormalRepairer*>(this),
                              IComplex0D_NormalRepairer::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_NormalRepairer::setInput(IComplex0D* input) {
    // An input is accepted once: a second call returns false and leaves the first in place.
    if (input_ || !input) return false;
    input_ = input;
    reloadInput();
    outNormals_ = input->writableNormals();
    return true;
}

void Complex0D_NormalRepairer::setSavedNormals(RealPArray* normals, bool oriented) {
    // Keeps the pointer without copying, so the array must still be alive when orientConsistently
    // reads it.
    savedNormals_ = normals;
    savedFlag_ = oriented;
}

template <class F>
void Complex0D_NormalRepairer::forEachTarget(const BitVector* subset, F f) const {
    const BitVector* working = workingSelection_.get();
    if (!working) return;
    working->forEachMember(1, [&](int a) {
        if (!subset || subset->isSet(a)) f(a);
        return true;
    });
}

void Complex0D_NormalRepairer::fixNormals(BitVector* subset) {
    if (!input_ || !inNormals_) return;
    Complex0D_NormalFixer fixer;
    fixer.setInput(input_);
    fixer.setSubset(subset);
    // A recomputation of millions of points takes a while: Ctrl+C stops
    // it, and the caller's snapshot puts the normals back.
    fixer.setCheckCancel(true);
    fixer.run(kFixLevel, std::numbers::pi / 2, true);
}

void Complex0D_NormalRepairer::flipNormals(BitVector* subset) {
    if (!input_ || !inNormals_ || !outNormals_ || !input_->hasNormals()) return;
    forEachTarget(subset, [&](int a) {
        double n[3];
        inNormals_->getDoubles(a, n);
        outNormals_->setXYZ(a, -n[0], -n[1], -n[2]);
    });
}

void Complex0D_NormalRepairer::orientTowards(BitVector* subset, const NaxVector& d) {
    if (!input_ || !inNormals_ || !outNormals_) return;
    forEachTarget(subset, [&](int a) {
        double n[3];
        inNormals_->getDoubles(a, n);
        // The negated test also flips at a dot product of 0: with d = (0, 0, 1), (0, 0, -1)
        // becomes (0, 0, 1) and (1, 0, 0) becomes (-1, 0, 0).
        if (!(n[0] * d.x + n[1] * d.y + n[2] * d.z > 0.0))
            outNormals_->setXYZ(a, -n[0], -n[1], -n[2]);
    });
    input_->notifyNormalsChanged(1);
}

void Complex0D_NormalRepairer::orientConsistently(BitVector* subset) {
    if (!input_ || !inNormals_) return;
    // The saved normals go back first, so the orienter starts from them and not from the result of
    // an earlier edit.
    if (outNormals_ && savedNormals_) {
        if (subset) {
            const int held = std::min(savedNormals_->size(), outNormals_->size());
            subset->forEachMember(1, [&](int i) {
                // Returning false ends the walk at the first member past the shorter array, which
                // relies on ascending order: with 100 saved and 120 current normals, member 101
                // stops it.
                if (i > held) return false;
                double n[3];
                savedNormals_->getDoubles(i, n);
                outNormals_->setDoubles(i, n);
                return true;
            });
        } else {
            outNormals_->assign(*savedNormals_);
        }
    }
    Complex0D_NormalOrienter orienter(input_);
    orienter.setSelection(subset);
    LumProgressSplit split(2);
    orienter.prepare(kOrientMode);
    split.step();
    orienter.orient();
    split.finish();
}
