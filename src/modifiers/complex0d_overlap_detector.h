#pragma once
// Complex0D_OverlapDetector: which other points overlap a reference point
// set (IComplex0D_OverlapDetector). Registered as
// "Complex0D_OverlapDetector".
//
// Distances: computeDistances measures the other points in its mask against
// the reference's distance tree and keeps, with the arrays, how many other
// points it measured; selectByDistance and reportDistances read only those
// (a later selectByCells on another array does not change them), and
// reportDistances skips points that found no nearest reference point. A
// repeated computeDistances replaces the arrays.
//
// Cells: the reference's distance tree codes cells of depth 10; a level L
// (5..9) takes the cells of depth L (code >> (30 - 3 L)). An other point
// counts by the cell of its own (transformed) position in the reference's
// cube; a position outside the cube is in no cell and never selected.
//
// Progress: both passes report through the progress part (taken from the
// reference set when it is bound) every 1000 points and stop at a cancel:
// computeDistances answers -1 with the distances measured so far,
// selectByCells answers -1 with its result vector as it was.

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_overlap_detector.h"
#include "runtime/bit_vector.h"

class IDistTree;

class Complex0D_OverlapDetector : public Complex0D_Modifier,
                                  public virtual IComplex0D_OverlapDetector {
public:
    static constexpr const char kClassName[] = "Complex0D_OverlapDetector";
    static constexpr int kMinLevel = 5;
    static constexpr int kMaxLevel = 9;

    Complex0D_OverlapDetector();
    ~Complex0D_OverlapDetector() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Binds the reference (an object answering "IComplex0D") with a tree the
    // caller keeps (not built here, not released). False when an input is
    // already bound or the object is no point set.
    virtual bool setInputSharedTree(INaxUnknown* pointSet, IDistTree* tree);

    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    int computeDistances(RealPArray* other, BitVector* points) override;
    int selectByCells(RealPArray* other, RealPArray* otherNormals, BitVector* skip,
                      BitVector* result, int level, const Matrix4* transform) override;
    void selectByDistance(double limit) override;
    void reserved4() override {}
    void reportDistances(IDistributionInfo* sink, NaxMM::Array<double>* perPointMinimum) override;

    // The distance of other point i from the last computeDistances (the
    // largest double when not measured or found); and the count measured.
    double distance(int i) const;
    int measuredCount() const { return measured_; }
    IDistTree* distTree() const { return distTree_; }

private:
    // Binds the point set; false as the setters say.
    bool bindReference(INaxUnknown* pointSet);
    void dropArrays();

    IDistTree* distTree_ = nullptr;
    IPtr<IDistTree> ownTree_;
    std::vector<double> distances_;  // 1..measured_
    std::vector<int> nearest_;       // 1..measured_, 0: none; only with reference normals
    int measured_ = 0;
    BitVector* result_ = nullptr;
    BitVector cells_;
    int otherCount_ = 0;
    RealPArray* other_ = nullptr;
};
