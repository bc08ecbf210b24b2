#pragma once
// The sweep sampler's input and output over plain point arrays.
//
// SweepSampler_Input_RealPArray: points 1..size of an array, every one with
// the same radius (the spacing). Registered as
// "SweepSampler_Input_RealPArray".
//
// SweepSampler_Output_RealPArray: appends the kept points to a target array
// (with their colours when asked for and the input has them); dropped
// points leave no trace, so a later drop cannot take a point back.
// Registered as "SweepSampler_Output_RealPArray".

#include "frame/iptr.h"
#include "modifiers/isweep_sampler_output.h"
#include "modifiers/sweep_input_common.h"

class RealPArray;

class SweepSampler_Input_RealPArray : public SweepInputCommon,
                                      public virtual ISweepSampler_Input_RealPArray {
public:
    static constexpr const char kClassName[] = "SweepSampler_Input_RealPArray";

    SweepSampler_Input_RealPArray() = default;
    ~SweepSampler_Input_RealPArray() override;

    // Answers "SweepSampler_Input_RealPArray", its interface and
    // "ISweepSampler_Input".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(IRealPArray* points, double spacing) override;
    bool hasColors() override;
    void point(double* out, int i) override;
    void color(float* out, int i) override;
    double radius(int) override { return spacing_; }
    double maxRadius() override { return spacing_; }
    int indexLimit() override;
    int pointCount() override { return indexLimit(); }

private:
    RealPArray* points_ = nullptr;  // not owned
    double spacing_ = 0.0;
};

class SweepSampler_Output_RealPArray : public virtual ISweepSampler_Output_RealPArray {
public:
    static constexpr const char kClassName[] = "SweepSampler_Output_RealPArray";

    SweepSampler_Output_RealPArray() = default;
    ~SweepSampler_Output_RealPArray() override;

    // Answers "SweepSampler_Output_RealPArray", its interface and
    // "ISweepSampler_Output".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setOutput(IRealPArray* target, bool withColors) override;
    void keepCurrent(ISweepSampler_Input* input) override;
    void dropCurrent(ISweepSampler_Input*, int) override {}
    void decide(ISweepSampler_Input* input, int i, bool kept, int representative) override;
    bool isDropped(int) override { return false; }
    void finish() override {}

private:
    void append(ISweepSampler_Input* input, const double* p, const float* rgba);

    RealPArray* target_ = nullptr;  // not owned
    bool withColors_ = false;
};
