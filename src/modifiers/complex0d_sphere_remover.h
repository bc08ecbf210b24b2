#pragma once
// Complex0D_SphereRemover: removes the points of a host point set that lie
// inside a sphere about a centre, the radius being a factor times the
// distance from the centre to the nearest working point beyond the length
// tolerance (IComplex0D_SphereRemover). With a centre picked near a feature
// and a factor a little above 1 it deletes the cluster next to the centre.
// Registered as "Complex0D_SphereRemover"; the sphere-removal tool also
// builds it on the stack. Single-threaded.
//
// Removing a point sets it in the point set's writable exclusion set (it is
// no longer live) and clears it in the selection given. The working
// selection is not changed by a removal, so a second call with the same
// centre finds the same nearest point and radius.

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_sphere_remover.h"

class Complex0D_SphereRemover : public Complex0D_Modifier, public virtual IComplex0D_SphereRemover {
public:
    static constexpr const char kClassName[] = "Complex0D_SphereRemover";

    Complex0D_SphereRemover() = default;

    // Answers "Complex0D_SphereRemover", "IComplex0D_SphereRemover", then
    // the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* object) override;
    // The base's writable form is the same operation.
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    bool remove(const NaxVector& centre, double factor, BitVector* selection) override;
};
