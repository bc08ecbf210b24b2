/*
 * Deletes working points around a centre in two passes over the working selection, the first
 * measuring the nearest distance and the second excluding what falls inside the scaled radius. An
 * input must be bound through setInput first, since remove answers false without the arrays that
 * the binding supplies. Both passes share one distance helper, so they measure alike.
 */
#include "modifiers/complex0d_sphere_remover.h"

#include <cfloat>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_tolerances.h"

namespace {

double distanceTo(const RealPArray& points, int i, const NaxVector& c) {
    double p[3];
    points.getDoubles(i, p);
    const double dx = p[0] - c.x, dy = p[1] - c.y, dz = p[2] - c.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool Complex0D_SphereRemover::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_SphereRemover*>(this),
                              IComplex0D_SphereRemover::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_SphereRemover::setInput(INaxUnknown* object) {
    // An object takes one input: a later call answers false and leaves the first one bound.
    if (input_ || !object) return false;
    QueryCast<IComplex0D> set(object);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    return Complex0D_Modifier::setInput(set.get());
}

bool Complex0D_SphereRemover::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

bool Complex0D_SphereRemover::remove(const NaxVector& centre, double factor, BitVector* selection) {
    if (!input_ || !inPoints_ || !workingSelection_) return false;
    const RealPArray& points = *inPoints_;
    const int n = points.size();
    const double tolerance = lumLinearTolerance();
    double nearest = DBL_MAX;
    workingSelection_->forEachMember(1, [&](int i) {
        if (i > n) return false;
        const double d = distanceTo(points, i, centre);
        // A point coinciding with the centre would give a radius near zero, so it can't be the
        // nearest, yet the second pass can still remove it.
        if (d > tolerance && d < nearest) nearest = d;
        return true;
    });
    if (nearest == DBL_MAX) return false;
    const double radius = nearest * factor;
    // A null or empty selection means no restriction. This is decided before the walk, so clearing
    // the last selected point midway doesn't open the removal to the others.
    const bool restrict = selection && selection->getNumSet() > 0;
    workingSelection_->forEachMember(1, [&](int i) {
        if (i > n) return false;
        if (restrict && !selection->isSet(i)) return true;
        // Strict comparison: with nearest 2.0 and factor 1.5 the radius is 3.0, so a point at 2.9
        // goes and one at 3.0 stays. A factor of 1 keeps the nearest point itself.
        if (distanceTo(points, i, centre) < radius) {
            if (outExclusion_) outExclusion_->set(i);
            if (selection) selection->clear(i);
        }
        return true;
    });
    // True even if no point was removed.
    return true;
}
