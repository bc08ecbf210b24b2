#pragma once
// PointHoleFiller: fills holes in a host point object one at a time through
// the point-cloud hole filler (Complex0D_HoleFiller).
//
// attach makes the filler over the object's point set, an empty array of the
// positions' kind for the patch points of a fill (and a float array for
// their normals when the object has normals), a copy of the selection and a
// PointHistoryAddPoints step over the object, handed to its history at once:
// every point a fill adds goes through that step, so that one host undo
// takes back every fill of the tool.
//
// fill: the object's progress part reports from 0 to 100 %; the selection
// becomes the filler's hole selection; the patch is fitted with 10 x 10
// control points of degree 3 and tolerance 1e-5 (0 to 10 %) and, when
// checkFit on the border points refuses it, with 20 x 20 and 1e-6 (10 to
// 30 %); the patch is sampled (to 100 %) and the samples become one
// PointHoleFiller_FillHole, pushed on the tool's undo list (which applies
// it). Applying a fill adds its points through the step (normals (0, 0, 0)
// when the object has none, white when it has no colours), puts them in a
// new point group named "Filled Hole N" (N the group's number) and makes
// them the selection; reverting it removes the group and the points and
// gives back the selection as it was.
//
// Cancel takes the step out of the object's history (dropLastItem): the
// added points go, and no redo can bring the cancelled fills back.
//
// Registered; made by the interface name "IPointHoleFiller".

#include <memory>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"
#include "runtime/micro_history.h"
#include "tools/ipoint_hole_filler.h"

class Complex0D_HoleFiller;
class INaxPoints;
class PointHistoryAddPoints;
class RealPArray;
class PointHoleFiller;

// One fill of the tool: the patch points (and normals) it adds, and what it
// needs to take them back.
class PointHoleFiller_FillHole : public MicroHistoryItem<PointHoleFiller> {
public:
    // Copies of the arrays (the normals may be null).
    PointHoleFiller_FillHole(const RealPArray& points, const FloatPArray* normals);
    ~PointHoleFiller_FillHole() override;

    bool apply(PointHoleFiller& tool) override;
    bool revert(PointHoleFiller& tool) override;

    IPtr<RealPArray> points_;
    IPtr<FloatPArray> normals_;
    int region_ = -1;         // the group the fill made; -1 for none
    int addCountBefore_ = 0;  // points the step held before the fill
    BitVector selectionBefore_;
};

class PointHoleFiller : public virtual IPointHoleFiller {
public:
    static constexpr const char kClassName[] = "PointHoleFiller";
    // The two fits: control points per direction, degree, tolerance (the
    // second tolerance is the double just above 1e-6).
    static constexpr int kFirstControls = 10;
    static constexpr int kSecondControls = 20;
    static constexpr int kDegree = 3;
    static constexpr double kFirstTolerance = 1e-5;
    static constexpr double kSecondTolerance = 1.0000000000000002e-6;

    PointHoleFiller();
    PointHoleFiller(const PointHoleFiller&) = delete;
    PointHoleFiller& operator=(const PointHoleFiller&) = delete;
    // Destroys the undo list with its fills and the filler; the step handed
    // to the object's history stays there.
    ~PointHoleFiller() override;

    // Answers "PointHoleFiller", "IPointHoleFiller", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void refitSurface(int uCount, int vCount, int uDegree, int vDegree, double tolerance) override;
    bool cancel() override;
    bool finish() override;
    bool undo() override;
    bool redo() override;
    bool fill() override;

    // What the fills do and undo (the list's items call them).
    bool applyFill(PointHoleFiller_FillHole& item);
    bool revertFill(PointHoleFiller_FillHole& item);

    Complex0D_HoleFiller* filler() const { return filler_.get(); }
    const MicroHistory<PointHoleFiller>* fills() const {
        return fills_ ? &fills_->list() : nullptr;
    }
    PointHistoryAddPoints* addHistory() const { return addHistory_.get(); }
    // Whether the last fill ran its second fit.
    bool refitted() const { return refitted_; }

private:
    // Lets go of the filler (its parameterizer first).
    void dropFiller();

    INaxPoints* pointSet_ = nullptr;  // not owned
    IPtr<RealPArray> newPoints_;
    IPtr<FloatPArray> newNormals_;
    IPtr<Complex0D_HoleFiller> filler_;
    IPtr<PointHistoryAddPoints> addHistory_;  // the object's history holds it too
    std::unique_ptr<MicroHistoryObject<PointHoleFiller>> fills_;
    std::unique_ptr<BitVector> savedSelection_;
    bool refitted_ = false;
};
