#pragma once
// Complex0D_CurvatureCalculator: a curvature value per live point of a host
// point set. Each point's neighbourhood at the chosen scale is fitted by the
// host's fitter (INbhd); the fitted normal is written into the octree's
// normal array, the local height field is fitted in the frame of the
// fitted plane, and the larger absolute principal curvature, capped at 1,
// is kept. Points with 3 or fewer neighbours get 0. At the end every live
// value v becomes 0.5 * log10(1 + 99 v), which spreads small curvatures
// over 0..1. The fits run on the module's thread pool, each worker over its
// own run of the working selection with its own neighbourhood and fitter;
// the values are the same on any number of threads. Registered as
// "Complex0D_CurvatureCalculator".

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_curvature_calculator.h"
#include "runtime/nax_mm_array.h"

class NaxThreadPoolWorker;

class Complex0D_CurvatureCalculator : public Complex0D_Modifier,
                                      public virtual IComplex0D_CurvatureCalculator {
public:
    static constexpr const char kClassName[] = "Complex0D_CurvatureCalculator";
    // At most this many workers.
    static constexpr int kMaxRuns = 16;

    Complex0D_CurvatureCalculator();
    ~Complex0D_CurvatureCalculator() override;

    // Answers "Complex0D_CurvatureCalculator",
    // "IComplex0D_CurvatureCalculator", then the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_CurvatureCalculator -----------------------------------
    // Also the base's writable setInput.
    bool setInput(INaxUnknown* object) override;
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    void compute(int scale) override;
    float curvature(int point) override;

    // One worker's run of the working selection: fits each point and
    // stores its raw value (before the log mapping).
    void curvaturePass(NaxThreadPoolWorker* worker);

    // The radius (octree units) compute chose; 0 before.
    int chosenRadius() const { return radius_; }

private:
    int runFirst_[kMaxRuns + 1];
    int runOrdinal_[kMaxRuns + 1];
    int radius_ = 0;
    NaxMM::Array<float> curvature_;
};
