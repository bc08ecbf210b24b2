#pragma once
// Complex0D_Perturber: a seeded random rigid motion of a whole point set,
// scaled by one parameter (IComplex0D_Perturber). Registered as
// "Complex0D_Perturber".
//
// The motion: with n points, their centroid c and size s (the largest side
// of their bounding box), a LumRandom seeded with n draws six numbers in
// [-1, 1): the shift (times s) and then the axis (normalised; a zero draw
// stays zero). apply(t) rotates by the unit quaternion (cos t, sin t axis),
// a rotation by 2t about the axis through c, and shifts by t times the
// shift, so the same point set always gets the same motion, two point sets
// of equal size the same numbers scaled by their own size, and apply(0)
// writes the input unchanged. Every apply starts from the input points.

#include "geometry/matrix3.h"
#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_perturber.h"

class Complex0D_Perturber : public Complex0D_Modifier, public virtual IComplex0D_Perturber {
public:
    static constexpr const char kClassName[] = "Complex0D_Perturber";

    Complex0D_Perturber() = default;

    // Answers "Complex0D_Perturber", "IComplex0D_Perturber", then the
    // base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* object, RealPArray* output) override;
    using Complex0D_Modifier::setInput;
    void apply(double t) override;

    // The rotation matrix of apply(t) (rows as the quaternion gives them).
    Matrix3 rotation(double t) const;
    const NaxVector& centroid() const { return centroid_; }
    const NaxVector& axis() const { return axis_; }
    const NaxVector& shift() const { return shift_; }

private:
    RealPArray* output_ = nullptr;  // not owned
    NaxVector centroid_;
    NaxVector axis_;
    NaxVector shift_;
};
