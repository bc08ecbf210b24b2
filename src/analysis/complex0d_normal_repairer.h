#pragma once
// Complex0D_NormalRepairer: four edits of the normals of a host point set
// behind one interface: recompute from neighbourhoods (a normal fixer at
// about 40 neighbours, keeping orientation), flip, turn towards a direction,
// and orient consistently (a normal orienter over about 120 neighbours). It
// sits with the orienter it builds on. Registered as
// "Complex0D_NormalRepairer"; the tool behind "IPointNormalRepairer" makes
// it by its interface name for every repair and hands it the normals of its
// undo snapshot as the saved normals.
//
// Every edit works on the working points (the live points), or only on
// those that are members of the subset it is given, and does nothing
// without input or without a normal array.

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_normal_repairer.h"

class Complex0D_NormalRepairer : public Complex0D_Modifier,
                                 public virtual IComplex0D_NormalRepairer {
public:
    static constexpr const char kClassName[] = "Complex0D_NormalRepairer";
    // The fixer's level and the orienter's preparation mode.
    static constexpr int kFixLevel = 2;
    static constexpr int kOrientMode = 2;

    Complex0D_NormalRepairer() = default;
    ~Complex0D_NormalRepairer() override;

    // Answers "Complex0D_NormalRepairer", "IComplex0D_NormalRepairer", then
    // the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Also reads the point set's writable normal array.
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    void setSavedNormals(RealPArray* normals, bool oriented) override;
    void fixNormals(BitVector* subset) override;
    void flipNormals(BitVector* subset) override;
    void orientTowards(BitVector* subset, const NaxVector& direction) override;
    // With a subset, the saved normals of its members (those the saved and
    // the current array both hold) come back; without, the whole saved
    // array.
    void orientConsistently(BitVector* subset) override;

    RealPArray* savedNormals() const { return savedNormals_; }
    bool savedFlag() const { return savedFlag_; }

private:
    // Calls f(point) for every working point that is in the subset (all
    // working points for null).
    template <class F>
    void forEachTarget(const BitVector* subset, F f) const;

    RealPArray* savedNormals_ = nullptr;  // the caller's
    bool savedFlag_ = false;
};
