#pragma once
// Complex0D_BoundarySharpener: every neighbour of an anchor (at the radius
// of about 30 neighbours) that is not a fixed point is projected onto the
// plane through the mean position of its own neighbours that are anchors or
// fixed points, along their mean normal (each normal turned to agree with
// the running sum, so that opposite normals of one surface do not cancel).
// Points are projected one after another in point order, so later fits see
// earlier projections; normals are not changed. A point without such
// neighbours stays where it is and is not listed as moved.
//
// The positions before the move are kept in full (double) precision, so
// that restorePositions gives every moved point exactly its old position.
// Registered as "Complex0D_BoundarySharpener".

#include <vector>

#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_boundary_sharpener.h"
#include "runtime/bit_vector.h"

class Complex0D_BoundarySharpener : public Complex0D_Modifier,
                                    public virtual IComplex0D_BoundarySharpener {
public:
    static constexpr const char kClassName[] = "Complex0D_BoundarySharpener";

    Complex0D_BoundarySharpener();
    ~Complex0D_BoundarySharpener() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(IComplex0D* pointSet, BitVector* anchors, BitVector* fixed) override;
    using Complex0D_Modifier::setInput;
    void sharpen() override;
    const BitVector& movedPoints() override;
    void restorePositions() override;

private:
    RealPArray* positions_ = nullptr;
    BitVector* anchors_ = nullptr;
    BitVector* fixedPoints_ = nullptr;
    BitVector moved_;
    std::vector<NaxVector> savedPositions_;
};
