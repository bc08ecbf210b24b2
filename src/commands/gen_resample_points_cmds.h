#pragma once
// The commands that resample the scan lines of point objects.
//
// GenResamplePointsCmd, "Interpolate Scanlines" (script
// "interpolate_scanlines", parameter "spacing"): keeps one resampler
// ("IPointResampler") per active object from start to finish. Start refuses
// an object without scan lines ("No scanline data found.") and proposes a
// spacing from the lines themselves: the geometric mean of the mean point
// spacing and the mean line distance over the objects (0.0005 when none
// gives both), within [min(m x 0.00002, est / 5), max(m, est x 5)] in steps
// of est / 20, m the container's measure. Each apply with a new spacing
// resamples every object (one progress part each); the undo key (event 294)
// puts the objects back and lets the next apply resample again. OK applies
// and commits (one undo step per object), cancel restores the objects. A
// spacing too fine for an object's lines (a gap between two lines would
// take more points than a line may hold, or the fill more than memory
// holds; the resampler counts before it makes a point) leaves it as it was;
// when that is every object, OK refuses with the reason and the count (an
// error message). A spacing that leaves every line as it is (nothing to
// thin or fill) changes nothing, and OK answers true. A run the user
// cancelled stops at once, every object as it was, and OK answers false
// without a message.
//
// GenInterpolatePointsCmd, "Interpolate Points" (dialog only): on OK fills
// the gaps wider than "GapWidth" along the scan lines of every active
// object with points "Spacing" apart ("IPointLineInterpolator"). An object
// whose lines cannot take the points (a line would pass 65535, or the
// result would not fit in memory; counted before anything is made) is left
// as it was and named in a warning; when that is every object, OK refuses
// with the reason and the count (an error message) and nothing changes.

#include "data/arrays/dyn_array.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"
#include "frame/lum_wstring.h"
#include "tools/point_resampler.h"

class IPointResampler;

class GenResamplePointsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    static constexpr int kSpacing = 0;

    GenResamplePointsCmd();
    ~GenResamplePointsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenResamplePointsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    // False, nothing started, for a spacing that is not finite or not above
    // 0, and when the run cannot begin (an object without scan lines);
    // otherwise what ending the run answers.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    int resamplerCount() const { return resamplers_.count(); }
    int resampleRuns() const { return runs_; }

private:
    void releaseAll();
    // The model changed: the notice and a redraw.
    static void changed();

    DynArray<IPointResampler*> resamplers_;  // one reference each
    double lastSpacing_ = 0.0;
    int runs_ = 0;
    // The last apply: how many objects it resampled; the first object whose
    // resampler refused the spacing (empty when none did), the reason and
    // the count; whether the user cancelled the apply.
    int resampled_ = 0;
    LumWString firstRefused_;
    PointResampler::Refusal refusal_;
    bool cancelled_ = false;
};

class GenInterpolatePointsCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kSpacing = 0;
    static constexpr int kGapWidth = 1;

    GenInterpolatePointsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenInterpolatePointsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override { return true; }
    bool ok() override;
    bool cancel() override { return true; }
    void finish() override {}
};
