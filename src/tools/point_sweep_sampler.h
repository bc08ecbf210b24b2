#pragma once
// PointSweepSampler: the operation class over the sweep sampler
// (IPointSweepSampler). Attach builds the sampler once over the object's
// point set: a curvature input over its live points (narrowed to the
// selection when there is one), a masking output over its deleted points,
// and a threaded SweepSampler whose sweep axis the object is told. The
// input sorts its visit order along that axis once, so repeated runs cost
// only the sweep.
//
// Undo: every effective run drops the previous run's step and hands a new
// PointUniformSampleHistory (selection, deleted bits, colours) to the
// object's history first, so the history holds only the last result. A run
// that fails or is cancelled puts the object back from that step at once;
// the step still counts as recorded, so cancel or the next run removes it.
//
// A sampling as the other samplers': the object's sample ratio follows the
// points the last run kept (the ratio at attach times the live count over
// the live count at attach), and goes back with them on cancel, reset or a
// failed run, so that a reloader knows the points left out can come back
// from the object's file.
//
// Registered as "PointSweepSampler".

#include "frame/iptr.h"
#include "modifiers/sweep_sampler.h"
#include "modifiers/sweep_sampler_point_set_input.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_sweep_sampler.h"
#include "tools/point_set_view.h"

#include <functional>
#include <memory>

class INaxPoints;
class PointUniformSampleHistory;

class PointSweepSampler : public virtual IPointSweepSampler {
public:
    static constexpr const char kClassName[] = "PointSweepSampler";
    // Runs sampleToCount makes at most, and how close it gets (in the
    // square root of the count ratio).
    static constexpr int kMaxRuns = 16;
    static constexpr double kCountTolerance = 0.005;

    PointSweepSampler();
    PointSweepSampler(const PointSweepSampler&) = delete;
    PointSweepSampler& operator=(const PointSweepSampler&) = delete;
    ~PointSweepSampler() override;

    // Answers "PointSweepSampler", "IPointSweepSampler", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object, int noAxisHint) override;
    bool attachComplex(IComplex0D* set, int noAxisHint) override;
    void reset() override;
    void invalidate() override;
    void cancel() override;
    bool sampleSource(INaxPointSource* source, int axis, int chunkSize, double spacing,
                      double curvatureWeight, double colorWeight, double unused,
                      int checkCancel) override;
    bool run(double spacing, double curvatureWeight, double colorWeight, int keepBoundary,
             int checkCancel) override;
    bool sampleToCount(int target, double* spacing, double curvatureWeight, double colorWeight,
                       int checkCancel) override;

    // Sweep runs that did work (for tests: repeated values do none).
    int runsDone() const { return runsDone_; }
    // The runs the last sampleToCount asked for.
    int searchRuns() const { return searchRuns_; }
    bool ran() const { return ran_; }
    const BitVector& boundary() const { return mask_; }
    SweepSampler* sampler() const { return sampler_.get(); }

    // The spacing the secant rule gives from the recorded (spacing, ratio)
    // pairs at ratio 1, or NaN when it gives none (fewer than two pairs, no
    // second side, a zero divisor or a result that is not finite).
    static double secantSpacing(const double* spacings, const double* ratios, int count);
    // The next spacing after a run at s gave ratio r: the secant rule over
    // the pairs, else s / r pushed on by 30 % of the step.
    static double nextSpacing(double s, double r, const double* spacings, const double* ratios,
                              int count);
    // The search for a spacing that leaves `target` points: samples at s
    // (sample(s) false: stop, a failure), counts what is left (count()),
    // stops within the tolerance, after kMaxRuns samples, when the next
    // spacing is not above 0 or exceeds `largest`, or when the progress
    // step says cancelled; progress in kMaxRuns parts weighted 1 five
    // times, then 0.08 / j (at least 0.01). Answers the samples made; *used
    // is the last spacing sampled, *failed whether a sample failed.
    static int searchSpacing(int target, double start, double largest,
                             const std::function<bool(double)>& sample,
                             const std::function<long long()>& count, double* used, bool* failed);

private:
    // The set-up shared by attach and attachComplex.
    void setUp(int noAxisHint);
    // The live count (selected count when there is a selection).
    int sampledCount();
    // The object's sample ratio for the points it holds now (above).
    void recordSampleRatio();

    INaxPoints* points_ = nullptr;  // not owned
    std::unique_ptr<PointSetView> view_;
    IComplex0D* source_ = nullptr;  // not owned
    IPtr<SweepSampler> sampler_;
    IPtr<SweepSampler_Input_Complex0D_Curvature> input_;
    IPtr<SweepSampler_Output_Complex0D_Curvature> output_;
    double lastSpacing_ = -1.0;
    double lastWeight_ = -1.0;
    double lastThird_ = -1.0;
    bool lastFlag_ = false;
    BitVector mask_;
    bool ran_ = false;
    bool boundaryDone_ = false;
    IPtr<PointUniformSampleHistory> history_;  // the last run's step (also the history's)
    int runsDone_ = 0;
    int searchRuns_ = 0;
    // The object's live count and sample ratio at attach.
    int countAtAttach_ = 0;
    double ratioAtAttach_ = 1.0;
};
