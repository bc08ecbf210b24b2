#pragma once
// The sweep sampler's inputs over a host point set (IComplex0D). They visit
// the set's live points (1..n less the set's exclusion set, narrowed to a
// restriction that has members) and are made directly by the sweep tool.
//
// SweepSampler_Input_Complex0D_Spacing: one spacing for every point.
//
// SweepSampler_Input_Complex0D_Curvature: a radius that shrinks where the
// surface bends or the colour changes. prepare computes, once per object
// and on the module's thread pool, a curvature value per point from the
// spread of its neighbourhood (about 60 neighbours) and a colour variation
// from its 10 nearest neighbours; the radius of point i is then
// factor x spacing with
//   f1 = 1 - 0.5^(0.02 k) x 0.7 x curvature weight (at most 1), k the
//        curvature value: (a + b + c) / (3 a) - 1 for the spread values
//        a <= b <= c; +infinity (f1 = 1, the flat limit) on an exact plane
//        (a = 0); 0 (f1 = 1 - 0.7 w) with 4 or fewer neighbours;
//   f2 = max(0, 1 - colour variation x colour weight), when the colour
//        weight is not 0; factor = min(f1, f2).

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/sweep_input_common.h"
#include "runtime/bit_vector.h"

class IComplex0D;
class NaxThreadPoolWorker;
class RealPArray;
struct LocatorSearch;

class SweepSampler_Input_Complex0D : public SweepInputCommon {
public:
    SweepSampler_Input_Complex0D();
    ~SweepSampler_Input_Complex0D() override;

    // Answers "ISweepSampler_Input" (and the subclass its class name).
    bool queryInterface(const char* name, void* context, bool flag) override;

    // Binds the set (not owned). The visit set becomes the live points,
    // intersected with the restriction when it has members. False for null
    // or when a set is bound already.
    bool setInput(IComplex0D* pointSet, const BitVector* restriction);
    // The visited points leave the set's exclusion set again (before a new
    // run).
    void restorePoints();

    bool hasColors() override;
    void point(double* out, int i) override;
    void color(float* out, int i) override;
    int indexLimit() override;
    int pointCount() override { return indexLimit(); }

    const BitVector& visitSet() const { return visit_; }
    IComplex0D* pointSet() const { return set_; }

protected:
    IComplex0D* set_ = nullptr;     // not owned
    RealPArray* points_ = nullptr;  // the set's points
    BitVector visit_;
};

class SweepSampler_Input_Complex0D_Spacing : public SweepSampler_Input_Complex0D {
public:
    static constexpr const char kClassName[] = "SweepSampler_Input_Complex0D_Spacing";
    const char* className() const override { return kClassName; }

    bool setInput(IComplex0D* pointSet, double spacing);
    double radius(int) override { return spacing_; }
    double maxRadius() override { return spacing_; }

private:
    double spacing_ = 0.0;
};

class SweepSampler_Input_Complex0D_Curvature : public SweepSampler_Input_Complex0D {
public:
    static constexpr const char kClassName[] = "SweepSampler_Input_Complex0D_Curvature";
    // Neighbours the passes' radius holds, and the points it is estimated
    // from.
    static constexpr int kRadiusCount = 60;
    static constexpr int kRadiusSamples = 500;

    SweepSampler_Input_Complex0D_Curvature();
    ~SweepSampler_Input_Complex0D_Curvature() override;
    const char* className() const override { return kClassName; }

    // Stores the spacing and the weights (each clamped to 0..1; the colour
    // weight 0 without colours) and computes what the weights need and was
    // not computed yet. False when a pass was cancelled (its values are
    // dropped; the other pass's stay).
    bool prepare(double spacing, double curvatureWeight, double colorWeight, bool checkCancel);

    double radius(int i) override;
    double maxRadius() override { return spacing_; }

    // The per-point passes, one contiguous run of indices per worker.
    void curvaturePass(NaxThreadPoolWorker* worker);
    void colorPass(NaxThreadPoolWorker* worker);

    // The stored values (empty before their pass).
    const std::vector<float>& curvatureValues() const { return curvature_; }
    const std::vector<float>& colorVariation() const { return colorVariation_; }
    double curvatureWeight() const { return curvatureWeight_; }
    double colorWeight() const { return colorWeight_; }
    // Passes run so far (0, 1 or 2 for the two values).
    int passesRun() const { return passes_; }

private:
    bool ensureModifier();
    bool runPass(void (SweepSampler_Input_Complex0D_Curvature::*pass)(NaxThreadPoolWorker*),
                 double radius, std::vector<float>& values, bool checkCancel);

    double spacing_ = 0.0;
    double curvatureWeight_ = 0.0;
    double colorWeight_ = 0.0;
    double curvatureRadius_ = 0.0;
    double colorRadius_ = 0.0;
    std::vector<float> curvature_;
    std::vector<float> colorVariation_;
    IPtr<Complex0D_Modifier> modifier_;
    std::vector<LocatorSearch>* searches_ = nullptr;  // during a pass
    std::vector<float>* values_ = nullptr;            // during a pass
    int workers_ = 1;
    int passes_ = 0;
};
