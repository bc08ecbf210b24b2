#pragma once
// GenSweepSampleCmd ("Uniform Sample", script "sample"): thins every active
// point object so that no two kept points lie closer than a spacing, with
// one sweep sampler per object. The spacing is typed in ("Absolute"),
// measured between two points picked on the model ("Define Spacing by
// Selection"), or searched so that the objects keep a target number of
// points together ("Define Spacing by Target"). Two sliders (0..10) shrink
// the spacing where the surface bends or the colour changes; "Keep
// Boundary" keeps every border point.
//
// The target search samples at most 16 times and steers the spacing by a
// secant rule until the live total is within 0.5 % (in the square root) of
// the target; it is skipped when neither the target nor "Keep Boundary"
// changed since the last one. A target above the points to thin keeps every
// point without a pass; points whose box spans no area (at one place, or
// along a line parallel to an axis) give the search no start: refused. OK
// after a sampling that failed keeps nothing and answers false, as the
// script run does.
//
// The first apply compacts every object (deleted points go for good); an
// object that had deleted points first hands its history a snapshot of
// every part, so that undo and cancel bring them back exactly.
//
// Script: `sample max_spacing=S curvature=C preserve_boundary=B [color=K]`:
// S > 0 samples at S, S = -N keeps about N points; C and K in 0..10. Objects
// of fewer than 2 points have nothing to thin: start leaves them out, and a
// script run over such objects alone succeeds changing nothing.

#include "commands/marker_pair.h"
#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

#include <vector>

class IPointSweepSampler;
class INaxMarkersWidget;

class GenSweepSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kByNumber = 0;
    static constexpr int kMaxSpacing = 1;
    static constexpr int kByTarget = 2;
    static constexpr int kTargetPoints = 3;
    static constexpr int kBySelection = 4;
    static constexpr int kFirstPoint = 5;
    static constexpr int kSecondPoint = 6;
    static constexpr int kCurvature = 7;
    static constexpr int kColor = 8;
    static constexpr int kColorLabel = 9;
    static constexpr int kColorMin = 10;
    static constexpr int kColorMax = 11;
    static constexpr int kPreserveBoundary = 12;
    // The most sampling passes a target search makes.
    static constexpr int kMaxPasses = 16;

    GenSweepSampleCmd();
    ~GenSweepSampleCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSweepSampleCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    void onToggle(int id, int state) override;
    void onIntChanged(int id, int value, int flag) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    // False, nothing run, for a max_spacing not finite or 0, a negative one
    // whose count is below 1 or beyond the int range, a curvature outside
    // 0..10 or a color outside 0..10 (other than -1, not given).
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // The sampler of object i (1-based) after the first apply.
    IPointSweepSampler* sampler(int i) { return samplers_.at(i); }
    // Sampling passes of the last target search.
    int lastPasses() const { return lastPasses_; }
    // Whether the last apply's sampling succeeded.
    bool lastApplySucceeded() const { return lastApplyOk_; }

private:
    // The live points of object i: its selected count, or its live count
    // when nothing is selected.
    int pointTotal(int i);
    void prepare();
    // One sample of every object at the spacing; false at the first failure.
    bool sampleAll(double spacing, double curvature, double color, bool boundary);
    void searchTarget(double curvature, double color, bool boundary);
    // Keeps the three ways of giving the spacing exclusive.
    void choose(int way);

    OperationList<IPointSweepSampler> samplers_;
    MarkerPair markers_;
    std::vector<char> compacted_;  // per object: a snapshot went to its history
    bool prepared_ = false;
    double estimate_ = 0.0;
    int total_ = 0;  // the points to thin when the command started
    int lastTarget_ = -1;
    bool lastBoundary_ = false;
    int lastPasses_ = 0;
    bool lastApplyOk_ = true;
};
