#pragma once
// Complex0D_CreaseCalculator: the mean crease angle of a host point set. For
// each sample point it takes the host's star (IPtStarNbhd: a closed fan of
// triangles around the point), walks the fan once around and sums the angles
// between the normals of consecutive triangles, convex turns and concave
// turns apart; the point's value is the smaller sum, so a smooth region or a
// clean crease (turning one way) scores near 0 while noise (turning both
// ways) scores high. The result is the mean over the points that have a
// star. Registered as "Complex0D_CreaseCalculator"; runs on the caller's
// thread and reports progress through its progress part.

#include "data/points/point_types.h"
#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_crease_calculator.h"
#include "runtime/nax_mm_array.h"

class Complex0D_CreaseCalculator : public Complex0D_Modifier,
                                   public virtual IComplex0D_CreaseCalculator {
public:
    static constexpr const char kClassName[] = "Complex0D_CreaseCalculator";

    Complex0D_CreaseCalculator() = default;
    ~Complex0D_CreaseCalculator() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The base's read-only binding; true whatever it answered.
    bool setInput(const IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    // The user selection the sample is taken from (the working selection is
    // not narrowed); false without input.
    bool setSelection(const BitVector* selection) override;
    // The writable form sets the writable user selection too.
    bool setSelection(BitVector* selection) override { return setWritableSelection(selection); }
    bool setWritableSelection(BitVector* selection);
    double compute(int k) override;

    // Turns a fan whose triangles come in ring order into (centre, q1, q2),
    // (centre, q2, q3), ... of one orientation; triangles are never
    // reordered. Entries 1..count of `fan`.
    static void orderStar(int centre, NaxMM::Array<IntPoint>& fan, int count);
    // The unit normal ((y - x) x (z - x)) normalised, and the centroid, of a
    // triangle of input points.
    NaxVector triangleNormal(const IntPoint& triangle) const;
    NaxVector triangleCentroid(const IntPoint& triangle) const;
    // The crease value of one closed, oriented fan (0 for no triangles).
    double fanValue(const NaxMM::Array<IntPoint>& fan, int count) const;

private:
    NaxVector point(int i) const;
};
